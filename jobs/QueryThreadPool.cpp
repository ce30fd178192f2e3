/*
 * Queues jobs by priority and runs up to m_max_running of them at once, each on its own QThread
 * with a worker from the factory. m_threads, m_workers, m_running_ids and m_busy are parallel
 * lists: one index names one running job, and they change together under m_queue_mutex. A pending
 * job waits while a running job has its connection key, or while both it and a running job are
 * exclusive. Worker signals are relayed to the pool's receivers. When a thread finishes, its
 * thread and worker move to m_ending and are deleted by a polling timer once the thread has truly
 * ended. The destructor stops every job and waits for it.
 */
#include "jobs/QueryThreadPool.h"

#include "display_protocol/wait_service.h"
#include "jobs/CPDLANConnectionObject.h"
#include "jobs/calibration_verdict.h"
#include "jobs/job_meta_types.h"
#include "jobs/job_task_type.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMutexLocker>
#include <QThread>
#include <QtGlobal>

namespace {

// At shutdown each thread is waited for in 50 steps of 200 scaled ms, about ten seconds unscaled.
constexpr int kShutdownWaitStepMs = 200;
constexpr int kShutdownWaitSteps = 50;
// A thread's own end, not a display's pace: not time-scaled.
constexpr int kEndingCheckMs = 10;

// A thread emits finished() before it has ended; deleting it before then
// would wait for it. Asked with a deadline already past, this never waits.
bool has_ended(QThread *thread)
{
    return thread->wait(QDeadlineTimer(0));
}

} // namespace

QueryThreadPool::worker_factory QueryThreadPool::display_workers()
{
    // Each call makes a fresh display worker; the pool deletes it once its thread has ended.
    return [] { return new CPDLANConnectionObject(); };
}

QueryThreadPool::QueryThreadPool(QObject *parent) : QueryThreadPool(display_workers(), kMaxRunning, parent) {}

// A limit of 0 or below becomes 1, so at least one job can always run.
QueryThreadPool::QueryThreadPool(worker_factory factory, int max_running, QObject *parent)
    : QObject(parent), m_max_running(qMax(1, max_running)), m_factory(std::move(factory))
{
    register_job_meta_types();
    m_ending_check.setInterval(kEndingCheckMs);
    connect(&m_ending_check, &QTimer::timeout, this, &QueryThreadPool::delete_ended_threads);
    // First of all receivers: whoever hears of a result finds its display's
    // word on its calibration already in place.
    connect(this, &QueryThreadPool::send_job_results, this, &apply_program_calibration_verdict);
}

QueryThreadPool::~QueryThreadPool()
{
    QList<QThread *> threads;
    QList<CConnectionObject *> workers;
    {
        QMutexLocker lock(&m_queue_mutex);
        // From here on, add_job reports new jobs as cancelled instead of queueing them. The
        // pending jobs are dropped without reports.
        m_closing = true;
        m_pending.clear();
        threads.swap(m_threads);
        workers.swap(m_workers);
        m_running_ids.clear();
        m_busy.clear();
    }
    m_ending_check.stop();
    // Threads of finished jobs that were still ending are waited for too.
    for (const ending_job &ending : qAsConst(m_ending)) {
        threads << ending.thread;
        workers << ending.worker;
    }
    m_ending.clear();
    // Nothing reaches the pool from its jobs any more; the workers only stop.
    for (int i = 0; i < threads.size(); ++i) {
        // Cut off first, so no result, progress or finished signal reaches a pool being destroyed.
        disconnect(threads.at(i), nullptr, this, nullptr);
        disconnect(workers.at(i), nullptr, this, nullptr);
    }
    // Directly connected, so every worker's stop flags are raised before its thread is asked to
    // quit.
    emit stop_job();
    for (QThread *thread : threads)
        thread->quit();
    for (int i = 0; i < threads.size(); ++i) {
        QThread *thread = threads.at(i);
        if (wait_for_thread(thread)) {
            delete thread;
            delete workers.at(i);
            continue;
        }
        // Deleting a running thread would abort the program: leave it, and
        // its worker, to end on their own.
        qWarning("QueryThreadPool: a job thread did not end; it is left running");
        thread->setParent(nullptr);
    }
    emit num_pending_jobs(0);
    emit num_jobs_running(0);
}

bool QueryThreadPool::wait_for_thread(QThread *thread)
{
    // At least 1 ms per step, even when time scaling brings the step to 0.
    const unsigned long step = static_cast<unsigned long>(qMax<qint64>(1, wait_service::scaled_ms(kShutdownWaitStepMs)));
    for (int i = 0; i < kShutdownWaitSteps; ++i) {
        if (thread->wait(step))
            return true;
        // Events are processed between steps, so work queued on this thread is not held up.
        QCoreApplication::processEvents();
    }
    return thread->isFinished();
}

int QueryThreadPool::running_count() const
{
    QMutexLocker lock(&m_queue_mutex);
    return m_threads.size();
}

int QueryThreadPool::pending_count() const
{
    QMutexLocker lock(&m_queue_mutex);
    return m_pending.size();
}

void QueryThreadPool::add_job(const QList<job_list_item> &jobs)
{
    for (const job_list_item &job : jobs)
        add_job(job);
}

void QueryThreadPool::add_job(const job_list_item &job)
{
    job_list_item queued = job;
    // Counted on every add, including a job that is added again.
    ++queued.queued_count;
    start_pass pass;
    {
        QMutexLocker lock(&m_queue_mutex);
        if (m_closing) {
            pass.duplicates << queued;
        } else {
            int at = 0;
            // Inserted after every job of equal or higher priority: higher priorities run first,
            // and equal ones keep their order. For example, with priorities [5, 5, 3], a new 5
            // goes in at index 2.
            while (at < m_pending.size() && m_pending.at(at).priority >= queued.priority)
                ++at;
            m_pending.insert(at, queued);
            start_pending_jobs(pass);
        }
    }
    // Signals are emitted outside the lock, so receivers that call back into the pool do not run
    // while the queue is held.
    announce(pass);
}

void QueryThreadPool::start_pending_jobs(start_pass &pass)
{
    QMutexLocker lock(&m_start_mutex);
    // Free slots, capped by the queue length. For example, a limit of 4 with 1 running and 5
    // pending gives 3.
    int n = qMin(m_max_running - m_threads.size(), m_pending.size());
    int i = 0;
    while (n > 0 && i < m_pending.size()) {
        // A blocked job stays queued in its place; later jobs can pass it.
        if (is_busy(m_pending.at(i))) {
            ++i;
            continue;
        }
        const job_list_item job = m_pending.takeAt(i);
        // A job whose id is already running is taken out and reported cancelled. It uses no slot,
        // and i stays where it is because takeAt shifted the list.
        if (m_running_ids.contains(job.job_id)) {
            pass.duplicates << job;
            continue;
        }
        start_job(job);
        pass.started << job.job_id;
        --n;
    }
}

bool QueryThreadPool::is_busy(const job_list_item &job) const
{
    for (const busy_entry &entry : m_busy) {
        // Keys are compared without regard to case.
        if (entry.connection_key.compare(job.connection_key, Qt::CaseInsensitive) == 0)
            return true;
        if (entry.exclusive != 0 && job.exclusive != 0)
            return true;
    }
    return false;
}

void QueryThreadPool::start_job(const job_list_item &job)
{
    // The thread is a child of the pool, while the worker has no parent, which moveToThread
    // requires.
    auto *thread = new QThread(this);
    CConnectionObject *worker = m_factory();
    m_threads << thread;
    m_running_ids << job.job_id;
    const calibration_run_note note = program_calibration_run_note(job);
    // Appended in the same order as m_threads and m_workers, so job_finished can take all four
    // entries at one index.
    m_busy << busy_entry{job.connection_key, job.monitor_id, job.connection_type, job.exclusive, note};
    m_workers << worker;
    worker->moveToThread(thread);

    connect(worker, &CConnectionObject::output_job_results, this, &QueryThreadPool::received_job_results);
    connect(worker, &CConnectionObject::task_progress, this, &QueryThreadPool::task_progress);
    connect(worker, &CConnectionObject::sub_task_progress, this, &QueryThreadPool::sub_task_progress);
    connect(worker, &CConnectionObject::update_calibration_job_status_info, this,
            &QueryThreadPool::update_calibration_job_status_info);
    // Runs on the emitting thread; the worker's stop_job only raises flags and calls its hook.
    connect(this, &QueryThreadPool::stop_job, worker, &CConnectionObject::stop_job, Qt::DirectConnection);
    // On the job's thread, first: the interface thread does not wait for the disk.
    connect(thread, &QThread::started, worker, [note] { write_calibration_run_note(note); });
    // Connected after the note writer, so both run on the job's thread with the note written
    // first.
    connect(thread, &QThread::started, worker, &CConnectionObject::run);
    const int id = job.job_id;
    connect(thread, &QThread::finished, this, [this, id] { job_finished(id); });
    // Quits the job's event loop from the job thread itself, without waiting
    // for the user-interface thread.
    connect(worker, &CConnectionObject::done, thread, &QThread::quit, Qt::DirectConnection);

    // Set directly from this thread, before the job's thread starts and before run can read them.
    worker->set_job(job);
    worker->set_run_note(note);
    thread->start();
}

void QueryThreadPool::job_finished(const int &job_id)
{
    QThread *thread = nullptr;
    CConnectionObject *worker = nullptr;
    calibration_run_note note;
    start_pass pass;
    {
        QMutexLocker lock(&m_queue_mutex);
        // If no entry matches, nothing is removed; pending jobs are still offered the slot.
        const int index = m_running_ids.indexOf(job_id);
        if (index >= 0) {
            thread = m_threads.takeAt(index);
            worker = m_workers.takeAt(index);
            m_running_ids.removeAt(index);
            note = m_busy.takeAt(index).note;
        }
        if (!m_pending.isEmpty())
            start_pending_jobs(pass);
    }
    // The job's results, and so its verdict, came before its thread ended.
    clear_calibration_run_note(note);
    if (thread) {
        // Deleting now would wait for the ending thread on this thread, so the thread and worker
        // wait in m_ending instead.
        m_ending << ending_job{thread, worker};
        delete_ended_threads();
    }
    announce(pass);
}

void QueryThreadPool::delete_ended_threads()
{
    for (int i = 0; i < m_ending.size();) {
        const ending_job ending = m_ending.at(i);
        if (!has_ended(ending.thread)) {
            ++i;
            continue;
        }
        m_ending.removeAt(i);
        delete ending.thread;
        delete ending.worker;
    }
    // The 10 ms timer runs only while some thread is still ending.
    if (m_ending.isEmpty())
        m_ending_check.stop();
    else if (!m_ending_check.isActive())
        m_ending_check.start();
}

void QueryThreadPool::announce(const start_pass &pass)
{
    for (int id : pass.started)
        emit job_started(id);
    report_cancelled(pass.duplicates);
    emit_counts();
}

void QueryThreadPool::emit_counts()
{
    int running = 0, pending = 0;
    {
        QMutexLocker lock(&m_queue_mutex);
        running = m_threads.size();
        pending = m_pending.size();
    }
    emit num_jobs_running(running);
    emit num_pending_jobs(pending);
}

void QueryThreadPool::report_cancelled(const QList<job_list_item> &jobs)
{
    for (job_list_item job : jobs) {
        // Each cancelled job is also sent as a result with JOB_RESULT_CANCELLED, so it passes the
        // verdict receiver like any other result.
        emit pending_job_cancelled(job.job_id);
        job.result = JOB_RESULT_CANCELLED;
        emit send_job_results(job);
    }
}

void QueryThreadPool::received_job_results(job_list_item job)
{
    // The other jobs are stopped before this result is passed on. The forced stop also reaches
    // this job's own worker, whose results are already out.
    if (job.job_parameters.stop_all_on_result != 0)
        stop_all_jobs(true);
    emit send_job_results(job);
    emit database_updated();
}

void QueryThreadPool::stop_all_jobs(bool force)
{
    QList<job_list_item> cancelled;
    {
        QMutexLocker lock(&m_queue_mutex);
        // The queue is emptied under the lock, but cancellations are reported outside it.
        cancelled.swap(m_pending);
    }
    emit num_pending_jobs(0);
    report_cancelled(cancelled);
    if (force)
        emit stop_job();
}

void QueryThreadPool::stop_job_by_id(int job_id)
{
    QList<job_list_item> cancelled;
    {
        QMutexLocker lock(&m_queue_mutex);
        // A running job is stopped directly through its worker, on this thread and under the lock;
        // it is not cancelled. The counts are left to job_finished.
        if (m_running_ids.contains(job_id)) {
            for (int i = 0; i < m_running_ids.size(); ++i)
                if (m_running_ids.at(i) == job_id)
                    m_workers.at(i)->stop_job();
            return;
        }
        // Every queued copy with this id is removed.
        for (int i = 0; i < m_pending.size();) {
            if (m_pending.at(i).job_id == job_id)
                cancelled << m_pending.takeAt(i);
            else
                ++i;
        }
    }
    report_cancelled(cancelled);
    emit num_pending_jobs(pending_count());
}
