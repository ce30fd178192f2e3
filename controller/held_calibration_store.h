#pragma once

#include "controller/held_calibration.h"
#include "controller/held_calibration_writer.h"
#include "display_protocol/found_settings.h"

#include <QHash>
#include <QObject>
#include <QPair>
#include <QString>

#include <memory>

class QDataStream;

// The displays that do not hold the calibration their records keep, found
// by model name and serial number like their records, each with its word
// (not_applied_word: what clears it). A display is on the list from a job
// that left it without its calibration until a job clears its word. The
// list is kept in a file of its own, beside the preferences and apart from
// any project, so that it holds across opening a project again, a restart
// and a crash: a project file read back is the same whatever the displays
// hold. The list changes at once; its file follows at every change, replaced
// in one step by the list's writer (held_calibration_writer) on the writer's
// thread, never through a link. One thread at a time.
class held_calibration_store : public QObject
{
    Q_OBJECT

public:
    static constexpr qint32 kMagic = 0x484F4C44; // "HOLD"
    // 102 keeps what a run found on each display (found_settings), and is
    // written only while some display has such; 101 keeps each display's
    // word; 100 knew only the words a restore clears.
    static constexpr qint32 kVersion = 102;
    static constexpr qint32 kWordsVersion = 101;
    static constexpr qint32 kFirstVersion = 100;
    // Far more displays than any wall has had over many projects.
    static constexpr qint32 kMaxDisplays = 100000;
    // Far more controls than any display has.
    static constexpr qint32 kMaxFoundControls = 4096;

    // Written by |writer|, else by a writer of its own.
    explicit held_calibration_store(const QString &path, held_calibration_writer *writer = nullptr,
                                    QObject *parent = nullptr);

    // <application data folder>/calibration-not-applied.dat
    static QString default_path();
    // <application data folder>/calibration-runs-under-way.dat: the same
    // form, for the displays whose calibration a job is changing now. A
    // display left on it when the program ended (a crash, a kill) may have
    // been left half changed.
    static QString runs_under_way_path();
    QString path() const { return m_path; }

    // Reads the file, when there is one, in place of the list. A file that
    // cannot be opened (-1500), is not such a list (-1502; a link to another
    // file too), is of a newer version (-1501) or is damaged (-1503) leaves
    // the list empty and is kept aside at once under a name that says why
    // (kept_copy.h), never read again nor written over. 0, or that code.
    int load();
    // The result of the last load, the system's reason when the file could
    // not be opened, where its refused file went and, when it could not be
    // moved, the system's reason.
    int load_result() const { return m_loadResult; }
    QString load_error() const { return m_loadError; }
    QString kept_path() const { return m_keptPath; }
    QString keep_error() const { return m_keepError; }

    // The display's word; none when it holds its calibration.
    not_applied_word word(const QString &model_name, const QString &serial_number) const;
    bool not_held(const QString &model_name, const QString &serial_number) const;
    int size() const { return m_displays.size(); }
    // Model name and serial number of each display on the list.
    QList<QPair<QString, QString>> displays() const { return m_displays.keys(); }

    // Gives the display |word|. The list changes at once; its file follows
    // when the list changed. A display without model name and serial number
    // has no record and is not kept.
    void set_word(const QString &model_name, const QString &serial_number, not_applied_word word);
    // Puts every display of this list on |not_held| with a word a restore
    // clears (one with a word only a calibration clears keeps it).
    void put_all_on(held_calibration_store &not_held) const;

    // What a run found on a listed display before it changed it; kept with
    // the display until it leaves the list. Empty for a display not listed.
    found_settings found(const QString &model_name, const QString &serial_number) const;
    // The list changes at once, its file follows; nothing for a display not
    // listed.
    void set_found(const QString &model_name, const QString &serial_number, const found_settings &found);

    // The write of the file as the list is now, once queued; null when the
    // list never changed.
    held_calibration_writer::ticket pending_write() const { return m_lastWrite; }
    // Returns once |write| of this list is done: 0, or its code (0 for
    // none). For a thread that may wait for the disk.
    int wait_for(const held_calibration_writer::ticket &write) const;
    // Returns once the file holds every change so far.
    int wait_for_file() const { return wait_for(m_lastWrite); }

    // The list's stream form: magic, version, count, then per display its
    // model name, serial number and word, and from version 102 what a run
    // found on it: the count of controls, then per control its code, whether
    // its value was found, the value and why it was not, and last whether
    // the settings were saved. Reading checks every part and replaces the
    // list only when all of it reads: 0, -1501, -1502 or -1503. A file of
    // version 100 has no word: each display has one a restore clears.
    int read(QDataStream &stream);
    int write(QDataStream &stream) const;

signals:
    // The list changed.
    void changed();

private:
    using display_key = QPair<QString, QString>; // model name, serial number

    held_calibration_writer &writer();
    void queue_save();
    int readFile();
    int keepRefusedFileAside();

    QString m_path;
    held_calibration_writer *m_writer;
    std::unique_ptr<held_calibration_writer> m_ownWriter;
    QHash<display_key, not_applied_word> m_displays;
    QHash<display_key, found_settings> m_found; // only non-empty ones, of listed displays
    held_calibration_writer::ticket m_lastWrite;
    int m_loadResult = 0;
    QString m_loadError;
    QString m_keptPath;
    QString m_keepError;
};
