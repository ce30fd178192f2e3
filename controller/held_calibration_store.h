#pragma once

#include <QObject>
#include <QPair>
#include <QSet>
#include <QString>

class QDataStream;

// The displays that do not hold the calibration their records keep, found
// by model name and serial number like their records. A display is on the
// list from a job that left it without its calibration until a job ends
// with the display holding it. The list is kept in a file of its own, beside
// the preferences and apart from any project, so that it holds across
// opening a project again, a restart and a crash: a project file read back
// is the same whatever the displays hold. The file is replaced in one step
// at every change, always by a file of its own: a link in its place is set
// aside, never written through. One thread at a time.
class held_calibration_store : public QObject
{
    Q_OBJECT

public:
    static constexpr qint32 kMagic = 0x484F4C44; // "HOLD"
    static constexpr qint32 kVersion = 100;
    // Far more displays than any wall has had over many projects.
    static constexpr qint32 kMaxDisplays = 100000;

    explicit held_calibration_store(const QString &path, QObject *parent = nullptr);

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

    bool not_held(const QString &model_name, const QString &serial_number) const;
    int size() const { return m_displays.size(); }

    // What a finished job left: the display holds its calibration or not.
    // The list changes at once; the file follows when the list changed.
    // 0, or the save_file code with the system's reason in last_save_error()
    // (the list keeps the change for this run). A display without model
    // name and serial number has no record and is not kept.
    int set_held(const QString &model_name, const QString &serial_number, bool held);
    QString last_save_error() const { return m_saveError; }
    // Puts every display of this list on |not_held| and empties this list:
    // 0, or the first save_file code.
    int move_all_to(held_calibration_store &not_held);

    // The list's stream form: magic, version, count, then per display its
    // model name and serial number. Reading checks every part and replaces
    // the list only when all of it reads: 0, -1501, -1502 or -1503.
    int read(QDataStream &stream);
    int write(QDataStream &stream) const;

signals:
    // The list changed.
    void changed();
    // The file could not be written; |reason| is the system's.
    void save_failed(const QString &path, const QString &reason);

private:
    using display_key = QPair<QString, QString>; // model name, serial number

    int save();
    int readFile();
    int keepRefusedFileAside();
    // 0, or the system's error number.
    int keepLinkAside() const;

    QString m_path;
    QSet<display_key> m_displays;
    int m_loadResult = 0;
    bool m_refusedFileInPlace = false;
    QString m_loadError;
    QString m_keptPath;
    QString m_keepError;
    QString m_saveError;
};
