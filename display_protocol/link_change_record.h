#pragma once

#include "display_protocol/found_settings.h"

#include <QHash>
#include <QList>
#include <QtGlobal>

#include <functional>
#include <optional>

class basic_monitor;

// What a task changed on a display through its link, kept so that the task
// can give the display back what it held. While the record is open on a
// basic_monitor (basic_monitor::change_recording), the link notes in it the
// first write of each control with the value the control held before: the
// last value read of it while the record was open, or else (once the record
// is prepared to give back) the value of one read the link makes just before
// that write, or why that read found none. Later writes of a control only
// note what it was left at. Writes that no value gives back (lookup-table
// blocks, the commands that commit and apply a table, the start of an
// engine procedure) are noted as such, and a save of the current settings
// so that a give-back stores what it wrote.
class link_change_record
{
public:
    // From now on a control that was not read before its first write is
    // read just before it, so that give_back can write it back. Without
    // this the record only tells whether the display changed, and the link
    // sends nothing more for it.
    void prepare_give_back() { m_giving_back = true; }
    // Once prepared to give back, |keeper| receives what the record found
    // (found()) each time that grows, before the write or the save that
    // grows it goes out, and returns once that is kept where a crash does not
    // reach it.
    void keep_found_with(std::function<void(const found_settings &)> keeper) { m_keeper = std::move(keeper); }
    const found_settings &found() const { return m_found; }

    // Whether a write of |code| is recorded: the patch generators' level
    // registers and the engine's procedure commands are not.
    static bool records(int code);

    // --- what the link notes, while the record is open on it ---------------
    // Whether a write of |code| needs a read first to learn what it changes.
    bool needs_found_value(int code) const;
    void note_read(int code, int value);
    // The read made for a write of |code| found no value: it ended with
    // |status|, basic_monitor::kNotSupported where the display answered that
    // it does not support the control.
    void note_unread(int code, int status);
    // |code| was written with |value|, or may have been (the write got no
    // answer).
    void note_write(int code, int value);
    // A write of |code|, or a save, is about to go out.
    void note_coming_write(int code);
    void note_coming_save();
    void note_unrestorable_write();
    void note_save();

    // --- what a task asks ---------------------------------------------------
    // Whether the display may differ from what the record found: a control
    // or a table was written and not given back whole. A save alone stores
    // what the display shows and changes nothing.
    bool display_changed() const;
    // Whether a write that no value gives back went out (a table block, a
    // table committed or applied, an engine procedure started): a give-back
    // does not undo it.
    bool wrote_beyond_give_back() const { return m_unrestorable; }
    // Writes each changed control back to the value it was found with, the
    // last changed first, one attempt each (also after a stop), and ends
    // with a save where one was made. A patch generator found with no value
    // is switched off all the same (off needs no earlier value), and still
    // counts as not given back. A write-back of the engine switch gets
    // the switch's settle (basic_monitor::settle_engine_switch), as the
    // run's switch does. Nothing it writes is recorded. A display that
    // leaves a write-back unanswered is given nothing more:
    // each further write would only wait for its answer in vain. True when
    // the display holds again what the record found: every write-back (and
    // the save) was answered, and nothing was written that no value gives
    // back. Afterwards display_changed() is the negation of that.
    bool give_back(basic_monitor &link);
    // The first error a write-back or the save of the last give_back met,
    // for a control whose earlier value no read found
    // basic_monitor::kNotSupported where the display answered that read as
    // not supported and basic_monitor::kEarlierValueUnread where the read
    // failed otherwise, else 0 (also when it was not whole only for what no
    // value gives back).
    int give_back_status() const { return m_give_back_status; }
    // For an end that gives nothing back: switches off, one attempt each,
    // each patch generator the task left on unless it was found on (the
    // operator's own patch). Nothing it writes is recorded.
    void switch_patches_off(basic_monitor &link);

    // For a display whose task a crash cut off, before the next task changes
    // it: writes back what the cut task found (|found|, as its keeper kept
    // it), the last changed first, with the settle of the engine switch and
    // the save where the task saved, and then switches off each patch
    // generator |found| does not name: what the cut task did with it is not
    // known, and off is the display's known state, in which a sensor can be
    // found. A value is back only once the display took its write (a
    // generator switched off with no value found may also be one the
    // display answers it lacks); the first write it did not take ends the
    // give-back, one attempt each, also after a stop. Nothing it writes is
    // recorded.
    static constexpr int kSaveControl = -1;
    struct cut_give_back
    {
        int status = 0;    // 0, or the status of the write the display did not take
        int control = 0;   // that write's control, kSaveControl for the save
        found_settings left; // what is not yet back on the display
    };
    static cut_give_back give_back_cut_run(basic_monitor &link, const found_settings &found);

private:
    struct change
    {
        int code;
        std::optional<int> found; // none: unread, so it cannot be given back
        int unread;               // what the give-back says of it when found is none
        int left;                 // the value last written
    };

    // The index in m_changes of |code|'s change; -1 while it is unwritten.
    int written_at(int code) const;
    // What a first write of |code| would change: the value last read, else
    // why none was found.
    found_settings::control found_before(int code) const;
    void note_give_back_status(int status);
    // give_back's writes; after one the display left unanswered, no more.
    void write_back(basic_monitor &link);
    // One write of give_back_cut_run: 0 once the display holds |value| (off
    // for none) in |code|, else the write's status.
    static int write_found(basic_monitor &link, int code, std::optional<int> value);

    QHash<int, int> m_read;   // the last value read of each control not yet written
    QHash<int, int> m_unread; // why the last read found none, of each control not yet written
    QList<change> m_changes;  // in the order of their first writes
    bool m_unrestorable = false;
    bool m_saved = false;
    bool m_lost = false; // a give-back was not whole
    bool m_giving_back = false;
    int m_give_back_status = 0;
    found_settings m_found; // what the changes found, as the keeper has it
    std::function<void(const found_settings &)> m_keeper;
};
