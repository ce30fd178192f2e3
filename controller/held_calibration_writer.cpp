/*
 * Runs one worker thread that writes whole files in the order they were queued. queue() appends a
 * shared record and wakes the thread; run() writes the front record with the mutex released, then
 * marks it done under the mutex and wakes every waiter, which is how wait_for() learns its status.
 * Each write makes the folder, sets aside a refused file or a link standing at the path, then
 * saves the bytes. report() keeps the failed paths and emits the outcome from the worker thread.
 */
#include "controller/held_calibration_writer.h"

#include "colour/stream_record.h"
#include "shell/folders.h"
#include "shell/own_file.h"
#include "shell/save_file.h"

#include <QFileInfo>
#include <QMutexLocker>

// Shared by the queue and every ticket holder; done and status change only under the writer's
// mutex, after the disk work has ended.
struct held_calibration_writer::queued_write
{
    QString path;
    QByteArray bytes;
    bool done = false;
    int status = 0;
};

held_calibration_writer::held_calibration_writer(QObject *parent)
    : QObject(parent), m_thread(QThread::create([this] { run(); }))
{
    qRegisterMetaType<aside_entry_kind>();
    m_thread->setObjectName(QStringLiteral("calibration lists"));
    m_thread->start();
}

held_calibration_writer::~held_calibration_writer()
{
    {
        QMutexLocker lock(&m_mutex);
        // Set and woken under the mutex, so run cannot check the flag, miss the wake and then
        // sleep for ever.
        m_closing = true;
        m_queued.wakeAll();
    }
    // run returns only once the queue is empty, so this blocks until every queued write has ended.
    m_thread->wait();
}

void held_calibration_writer::keep_aside_first(const QString &path, int refusal)
{
    QMutexLocker lock(&m_mutex);
    m_refusedInPlace.insert(path, refusal);
}

held_calibration_writer::ticket held_calibration_writer::queue(const QString &path, const QByteArray &bytes)
{
    auto write = std::make_shared<queued_write>();
    write->path = path;
    write->bytes = bytes;
    QMutexLocker lock(&m_mutex);
    m_queue.push_back(write);
    m_queued.wakeAll();
    return write;
}

int held_calibration_writer::wait_for(const ticket &ticket)
{
    if (!ticket)
        return 0;
    QMutexLocker lock(&m_mutex);
    // m_done is woken after every write, not just this one, so each waiter loops until its own
    // record is done.
    while (!ticket->done)
        m_done.wait(&m_mutex);
    return ticket->status;
}

QHash<QString, QString> held_calibration_writer::unwritten() const
{
    QMutexLocker lock(&m_mutex);
    return m_unwritten;
}

void held_calibration_writer::run()
{
    QMutexLocker lock(&m_mutex);
    for (;;) {
        while (m_queue.empty() && !m_closing)
            m_queued.wait(&m_mutex);
        // Closing ends the thread only once nothing queued is left unwritten.
        if (m_queue.empty())
            return;
        const ticket next = m_queue.front();
        // The disk work runs unlocked, so queue and wait_for are not held up by it; the record is
        // popped only afterwards.
        lock.unlock();
        const int status = write(*next);
        lock.relock();
        m_queue.pop_front();
        next->status = status;
        next->done = true;
        m_done.wakeAll();
    }
}

int held_calibration_writer::write(const queued_write &write)
{
    // A fresh account has no application folder yet.
    QString reason;
    int status = 0;
    // Each later step runs only while status is still 0, so the first failure skips the rest and
    // is the one reported.
    if (const int error = make_folders(QFileInfo(write.path).absolutePath())) {
        reason = qt_error_string(error);
        status = kSaveFileCannotOpen;
    }
    if (status == 0)
        status = set_aside_refused_file(write.path, &reason);
    if (status == 0)
        status = set_aside_link(write.path, &reason);
    if (status == 0)
        status = save_own_file(write.path, write.bytes, &reason);
    report(write.path, status, reason);
    return status;
}

int held_calibration_writer::set_aside_refused_file(const QString &path, QString *reason)
{
    int refusal = 0;
    {
        QMutexLocker lock(&m_mutex);
        const auto refused = m_refusedInPlace.constFind(path);
        if (refused == m_refusedInPlace.constEnd())
            return 0;
        refusal = refused.value();
    }
    const int status = set_aside_entry(path, refusal, aside_entry_kind::refused_at_start, reason);
    // The entry stays when setting aside failed, so it is tried again before the next write to
    // that path.
    if (status == 0) {
        QMutexLocker lock(&m_mutex);
        m_refusedInPlace.remove(path);
    }
    return status;
}

int held_calibration_writer::set_aside_link(const QString &path, QString *reason)
{
    // The rename below would replace a link without following it; the link
    // is kept all the same, as what someone put there.
    if (!QFileInfo(path).isSymLink())
        return 0;
    // A link is set aside with stream_record's bad-magic code as its refusal.
    return set_aside_entry(path, stream_record::kErrMagic, aside_entry_kind::found_in_place, reason);
}

int held_calibration_writer::set_aside_entry(const QString &path, int refusal, aside_entry_kind kind_of_file,
                                             QString *reason)
{
    std::optional<aside_entry> aside;
    const int status = set_aside_before_write(path, refusal, kind_of_file, aside, reason);
    if (aside)
        emit set_aside(path, aside->kept_path, aside->kind, aside->link_target);
    return status;
}

void held_calibration_writer::report(const QString &path, int status, const QString &reason)
{
    {
        QMutexLocker lock(&m_mutex);
        if (status != 0)
            m_unwritten.insert(path, reason);
        else
            m_unwritten.remove(path);
    }
    // Signals go out after the lock is released, so a directly connected slot may call unwritten
    // without blocking on the same mutex.
    if (status != 0)
        emit write_failed(path, reason);
    else
        emit written(path);
}
