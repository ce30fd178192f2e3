/*
 * Decides what a display's calibration is called and builds the texts the operator reads about it
 * and about the two list files. calibration_state_of reduces a record and a listing to one of
 * three states. Every text goes through QCoreApplication::translate under one context; the file
 * texts take each list's name and meaning from a table indexed by held_calibration_list, and show
 * paths with the platform's separators.
 */
#include "controller/held_calibration.h"

#include "colour/CAdjustValue.h"
#include "controller/display_layout_item.h"
#include "controller/held_calibration_store.h"

#include <QCoreApplication>
#include <QDir>

namespace {

// The translation context for every text here; the QT_TRANSLATE_NOOP entries below spell it out
// literally and must stay in step with it.
const char kContext[] = "held_calibration";

} // namespace

calibration_state calibration_state_of(const CAdjustValue *record, bool listed_not_held)
{
    // A record without a calibration date counts as no calibration, so uncalibrated wins over
    // not_applied: the listing matters only once a dated calibration exists.
    if (!record || record->GetCalibrationDateTime().isNull())
        return calibration_state::uncalibrated;
    return listed_not_held ? calibration_state::not_applied : calibration_state::held;
}

calibration_state calibration_state_of(const display_layout_item &item, const CAdjustValue *record,
                                       const held_calibration_store *not_held)
{
    // A null store means nothing is listed, so a display with a dated calibration then reads held.
    return calibration_state_of(record, not_held && not_held->not_held(item.model_name, item.serial_number));
}

QString calibration_not_held_text()
{
    return QCoreApplication::translate(kContext, "Calibration\nnot applied");
}

QString calibration_not_held_advice()
{
    return QCoreApplication::translate(
        kContext, "The display does not hold its calibration. After an operation that was cancelled or "
                  "failed, a Black or White LUT (control panel), Initialize or Update Uniformity, Restore "
                  "Calibration (Reset/Restore dock) writes it again, or calibrate the display again (after a Black "
                  "or White LUT, Normal LUT also puts the table back). After Update Calibration or Reset to Factory "
                  "Calibration only a new calibration of the display clears this.");
}

QString calibration_not_held_advice(not_applied_word word)
{
    // Only reference_changed has advice of its own; none and restorable get the general text.
    if (word != not_applied_word::reference_changed)
        return calibration_not_held_advice();
    return QCoreApplication::translate(
        kContext, "The display does not hold its calibration: its colour reference was changed (Update "
                  "Calibration or Reset to Factory Calibration), and the calibration kept for it was found through "
                  "the former reference. Restore Calibration writes it again, but it no longer brings the display "
                  "to the target, so the display reads \"Calibration not applied\" until a calibration of it ends "
                  "well: calibrate it again.");
}

namespace {

// What each list's file means to the operator when it could not be read or
// could not be written, for a crash meanwhile; in the order of
// held_calibration_list.
struct list_texts
{
    const char *name;
    const char *unread;
    const char *unwritten;
};

// Indexed by the held_calibration_list value: not_applied first, runs_under_way second, so a
// member added to that enum needs a row at the same place. QT_TRANSLATE_NOOP only marks the
// strings for extraction; translated() looks them up when a text is built.
const list_texts kListTexts[] = {
    {QT_TRANSLATE_NOOP("held_calibration", "The list of displays that do not hold their calibration"),
     QT_TRANSLATE_NOOP("held_calibration", "A display that was on it reads \"Calibrated\" although it may not hold "
                                           "its calibration: calibrate it again or restore its calibration."),
     QT_TRANSLATE_NOOP("held_calibration", "Until it is written, a display that does not hold its calibration reads "
                                           "\"Calibration not applied\" only while the program runs: after a crash "
                                           "or a restart it would read \"Calibrated\".")},
    {QT_TRANSLATE_NOOP("held_calibration", "The list of displays whose calibration a job was changing"),
     QT_TRANSLATE_NOOP("held_calibration", "If the program ended in the middle of a calibration, a measurement, a "
                                           "table upload, a restore or an engine set-up, the display it was changing may have been "
                                           "left half changed, yet reads \"Calibrated\" and is not given back the "
                                           "settings it held before: look on the wall for a test patch or a dark "
                                           "display, verify the displays (Verify All) and restore the calibration "
                                           "(Restore Calibration) of any display that does not look as calibrated, "
                                           "or calibrate it again."),
     QT_TRANSLATE_NOOP("held_calibration", "Until it is written, the next start would not know which displays the "
                                           "jobs were changing, nor what each held before: after a crash, a display "
                                           "left half changed would read \"Calibrated\" and not be given its "
                                           "earlier settings back; a test patch or a dark backlight a job left "
                                           "would stay on it until set back by hand. The "
                                           "changes still go out to the displays.")},
};

const list_texts &texts_of(held_calibration_list list)
{
    // The list value is the index as it stands, so it must be one of the enum's two members.
    return kListTexts[static_cast<int>(list)];
}

QString translated(const char *text)
{
    return QCoreApplication::translate(kContext, text);
}

} // namespace

QString held_calibration_file_refused_text(held_calibration_list list, const held_calibration_store &store)
{
    // A load result of 0 gives an empty text, so a caller shows the text only when it is
    // non-empty.
    if (store.load_result() == 0)
        return QString();
    const list_texts &texts = texts_of(list);
    // The system's reason follows a colon only when the store has one; otherwise %3 is empty and
    // the sentence reads straight on.
    const QString why = store.load_error().isEmpty() ? QString() : QStringLiteral(": ") + store.load_error();
    // An empty keep_error means the set-aside worked, so the kept path is named; otherwise the
    // set-aside's own failure is told in its place.
    const QString where =
        store.keep_error().isEmpty()
            ? QCoreApplication::translate(kContext, "It is kept as \"%1\".")
                  .arg(QDir::toNativeSeparators(store.kept_path()))
            : QCoreApplication::translate(kContext, "It could not be set aside: %1.").arg(store.keep_error());
    // For a refused runs file with no load error and a kept copy, this reads: the list's name, its
    // path in quotes, "could not be read", the sentence with the kept path, then what that means
    // for the displays.
    return QCoreApplication::translate(kContext, "%1 (\"%2\") could not be read%3. %4 %5")
        .arg(translated(texts.name), QDir::toNativeSeparators(store.path()), why, where, translated(texts.unread));
}

QString held_calibration_file_unwritten_text(held_calibration_list list, const QString &path,
                                             const QString &reason)
{
    const list_texts &texts = texts_of(list);
    // The meaning used is the unwritten one: what a crash before the next successful write would
    // cost.
    return QCoreApplication::translate(kContext, "%1 could not be written to \"%2\": %3. %4")
        .arg(translated(texts.name), QDir::toNativeSeparators(path), reason, translated(texts.unwritten));
}

QString held_calibration_file_written_again_text(held_calibration_list list, const QString &path)
{
    return QCoreApplication::translate(kContext, "%1 (\"%2\") is written again.")
        .arg(translated(texts_of(list).name), QDir::toNativeSeparators(path));
}

QString held_calibration_file_set_aside_text(held_calibration_list list, const QString &path, const QString &kept_path,
                                             aside_entry_kind kind, const QString &link_target)
{
    const QString name = translated(texts_of(list).name);
    const QString place = QDir::toNativeSeparators(path);
    const QString kept = QDir::toNativeSeparators(kept_path);
    // found_in_place breaks out to the shared text after the switch, so any kind not returned
    // above also gets that text.
    switch (kind) {
    case aside_entry_kind::link:
        return QCoreApplication::translate(kContext, "%1 (\"%2\") was a symbolic link to \"%3\": the link is kept as "
                                                     "\"%4\", the file it leads to is left as it was, and the list "
                                                     "is written to a file of its own.")
            .arg(name, place, QDir::toNativeSeparators(link_target), kept);
    case aside_entry_kind::refused_at_start:
        return QCoreApplication::translate(kContext, "%1 (\"%2\"), which could not be read at start, is kept as "
                                                     "\"%3\"; the list is written to a file of its own.")
            .arg(name, place, kept);
    case aside_entry_kind::found_in_place:
        break;
    }
    return QCoreApplication::translate(kContext, "%1 (\"%2\"): a file put in its place while the program ran is "
                                                 "kept as \"%3\"; the list is written to a file of its own.")
        .arg(name, place, kept);
}
