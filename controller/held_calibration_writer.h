#pragma once

#include "controller/held_calibration.h"

#include <QHash>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QThread>
#include <QWaitCondition>

#include <deque>
#include <memory>

// Writes the files of the lists kept beside the preferences
// (held_calibration_store), on a thread of its own and in the order the
// writes were queued: a list written after another is on the disk after it.
// So no other thread waits for the disk but one that asks to (a job's
// thread before its first command), and a file is always whole. Each file is
// written as one of the program's own (save_own_file): a link found in its
// place is set aside, and the file it leads to is never touched; a file that
// its load refused and could not set aside is set aside before the first
// write, never written over. What became of each write is told through the
// signals, from the writer's thread. Thread-safe.
class held_calibration_writer : public QObject
{
    Q_OBJECT

public:
    struct queued_write;
    using ticket = std::shared_ptr<queued_write>;

    explicit held_calibration_writer(QObject *parent = nullptr);
    // Writes everything still queued, then ends its thread.
    ~held_calibration_writer() override;

    // The file at |path| is one its load refused with |refusal| and could
    // not set aside: it goes aside before the first write to |path|.
    void keep_aside_first(const QString &path, int refusal);

    // Queues |bytes| to replace the file at |path|; never waits.
    ticket queue(const QString &path, const QByteArray &bytes);
    // Returns once |ticket|'s write is done: 0, or its save_file code (0 for
    // no ticket).
    int wait_for(const ticket &ticket);

    // The files whose last write failed, each with the system's reason.
    QHash<QString, QString> unwritten() const;

signals:
    void write_failed(const QString &path, const QString &reason);
    void written(const QString &path);
    // What stood at |path| went aside to |kept_path| before a write: |kind|,
    // with a link's |link_target| (empty for a file).
    void set_aside(const QString &path, const QString &kept_path, aside_entry_kind kind,
                   const QString &link_target);

private:
    void run();
    int write(const queued_write &write);
    int set_aside_link(const QString &path, QString *reason);
    int set_aside_refused_file(const QString &path, QString *reason);
    // set_aside_before_write, with what went aside said (set_aside).
    int set_aside_entry(const QString &path, int refusal, aside_entry_kind kind_of_file, QString *reason);
    void report(const QString &path, int status, const QString &reason);

    mutable QMutex m_mutex; // all below
    QWaitCondition m_queued;
    QWaitCondition m_done;
    std::deque<ticket> m_queue;
    bool m_closing = false;
    QHash<QString, int> m_refusedInPlace; // path, refusal
    QHash<QString, QString> m_unwritten;  // path, reason
    std::unique_ptr<QThread> m_thread;
};
