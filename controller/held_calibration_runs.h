#pragma once

#include "controller/held_calibration_store.h"

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QPair>
#include <QString>
#include <QThread>

#include <atomic>

// The displays whose calibration a job is changing now, kept in a file
// (held_calibration_store::runs_under_way_path) so that a display whose job
// never ended, because the program crashed or was killed, is known at the
// next start. A job's start is written on the job's own thread, which waits
// for it before its first command; a job's end is written on a thread of
// this list's own, in the order the ends came. So the interface thread
// never waits for the disk, and the file always holds every display whose
// job has started and whose end has not yet been written. Thread-safe, but
// for load_into.
class held_calibration_runs : public QObject
{
    Q_OBJECT

public:
    explicit held_calibration_runs(const QString &path, QObject *parent = nullptr);
    // Writes the ends still queued, then ends the list's thread.
    ~held_calibration_runs() override;

    // At start, before any job: reads the file the last run left and puts
    // each display still on it on |not_held|. 0, or the load's code.
    int load_into(held_calibration_store &not_held);
    // The file as that load found it: its path, result and kept copy.
    const held_calibration_store &last_run() const { return m_list; }

    // A job's start, on its own thread: returns once the file holds the
    // display. 0, or the file's code (told through save_failed).
    int note_start(const QString &model_name, const QString &serial_number);
    // A job's end, once its verdict is kept: queued, never waits. Only an
    // end of a noted start takes a display off.
    void note_end(const QString &model_name, const QString &serial_number);
    // The displays on the list now; one whose end is queued but not yet
    // written still counts.
    int size() const { return m_size.load(); }

signals:
    // From the thread that wrote; |reason| is the system's.
    void save_failed(const QString &path, const QString &reason);

private:
    using display_key = QPair<QString, QString>; // model name, serial number

    void end_now(const display_key &display);

    QMutex m_mutex; // the list, its file and the count of runs
    held_calibration_store m_list;
    QHash<display_key, int> m_runs; // jobs under way on each display
    std::atomic<int> m_size{0};
    QThread m_writer;
    QObject m_inbox; // lives on m_writer: the ends queue up in its events
};
