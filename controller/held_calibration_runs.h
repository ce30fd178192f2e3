#pragma once

#include "controller/held_calibration_store.h"

#include <QHash>
#include <QMutex>
#include <QPair>
#include <QSet>
#include <QString>

#include <optional>

// The displays whose calibration a job is changing now, kept in a file
// (held_calibration_store::runs_under_way_path) so that a display whose job
// never ended, because the program crashed or was killed, is known at the
// next start. The list's file is written by the writer of both lists
// (held_calibration_writer), in the order of the changes: a job's start
// waits on the job's own thread until the file holds the display, before
// its first command; a job's end never waits. So the interface thread never
// waits for the disk, and the file holds every display whose job has
// started and whose end has not yet been written.
//
// With each display the file keeps what its running task found on it before
// changing it (found_settings), on the disk before the change goes out. A
// display a crash cut off stays on the list, with what its cut task found,
// until a later job on it has given that back: what the crash left on it
// (a patch in front of the picture, a dark backlight) is not what that job
// should find. Thread-safe, but for load_into.
class held_calibration_runs
{
public:
    // Written by |writer|, else by a writer of its own.
    explicit held_calibration_runs(const QString &path, held_calibration_writer *writer = nullptr);

    // At start, before any job: reads the file the last run left and puts
    // each display still on it on |not_held|; such a display is cut off
    // (cut_run) until given back. 0, or the load's code.
    int load_into(held_calibration_store &not_held);
    // The file as that load found it: its path, result and kept copy.
    const held_calibration_store &last_run() const { return m_list; }

    // A job's start, on its own thread: returns once the file holds the
    // display. 0, or the code of the file's write (the writer tells it).
    int note_start(const QString &model_name, const QString &serial_number);
    // A job's end, once its verdict is kept: the list lets go of the display
    // at once and its file follows; never waits. Only the end of the last
    // noted start of a display lets go of it, and a display cut off stays
    // until given back.
    void note_end(const QString &model_name, const QString &serial_number);

    // What the task a crash cut off found on the display (possibly
    // nothing); none when no crash cut a task on it off, or it was given
    // back since.
    std::optional<found_settings> cut_run(const QString &model_name, const QString &serial_number) const;
    // The cut task's settings are back on the display: what it found goes,
    // and with it the display, unless a job on it is under way (its end
    // lets go of it).
    void note_given_back(const QString &model_name, const QString &serial_number);
    // A give-back the display did not take whole: |left| is what is not yet
    // back on it, kept until a later job gives it back.
    void note_left_to_give_back(const QString &model_name, const QString &serial_number, const found_settings &left);
    // What the running task on a noted display found so far (empty once the
    // task is over); returns once the file holds it, before the change that
    // grew it goes out. 0, or the code of the file's write.
    int keep_found(const QString &model_name, const QString &serial_number, const found_settings &found);

    // The displays on the list now.
    int size() const;
    // Returns once the file holds every change so far: 0, or the code of
    // that last write. For a thread that may wait for the disk.
    int wait_for_file();

private:
    using display_key = QPair<QString, QString>; // model name, serial number

    mutable QMutex m_mutex; // all below
    held_calibration_store m_list;
    QHash<display_key, int> m_runs; // jobs under way on each display
    QSet<display_key> m_cut;        // displays a crash cut off, not yet given back
};
