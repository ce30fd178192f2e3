/*
 * Runs one display job on the job's own thread. run sets the working status, plans the step count,
 * opens the display link and, if the plan asks, identifies the display. It then gives back what a
 * crashed run left and runs the task list, each task through the dispatch table. Tasks that write
 * calibration run with a fresh link_change_record attached to the link, and their give-back, patch
 * and hold handling follows. finish fills the job's result fields and emits the job by value, then
 * done. The slots at the end turn a running calibration's callbacks into progress and status
 * signals, and stop_job reaches the link and any stoppable_scope hook from the user-interface
 * thread.
 */
#include "jobs/CPDLANConnectionObject.h"

#include "controller/held_calibration_runs.h"
#include "display_protocol/basic_monitor.h"
#include "display_protocol/wait_service.h"
#include "jobs/calibration_hold.h"
#include "jobs/calibration_status_kind.h"
#include "jobs/cut_run_words.h"
#include "jobs/job_step_plan.h"
#include "jobs/job_task_type.h"
#include "jobs/worker_task_table.h"
#include "shell/error_code_table.h"
#include "shell/preferences.h"
#include "shell/shell_registry.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QMutexLocker>
#include <QThread>

namespace {

// Passed to set_retry_count on every run, before the link is opened.
constexpr int kLinkAttempts = 3;
constexpr int kNullLink = 2;
// How long "Complete" stays up before the progress is cleared to 0 of 0.
constexpr int kCompletePauseMs = 50;
// One second: the unit of wait reports, ready polls and link pauses below.
constexpr int kStatusIntervalMs = 1000;
// At one poll per second, wait_until_ready gives up after about 20 unscaled seconds.
constexpr int kReadyPolls = 20;
// A stop is noticed within one slice of a nap.
constexpr int kNapSliceMs = 10;

// Codes that mean the display link itself failed.
bool means_connection_lost(int result)
{
    // Only these codes set connection_lost in finish; any other failure leaves that field as the
    // job brought it.
    return result == -1026 || result == -1008 || result == -1003 || result == -1000;
}

} // namespace

CPDLANConnectionObject::CPDLANConnectionObject(const task_table &tasks)
    : m_tasks(tasks), m_link(new basic_monitor(this))
{
    // The link's own read progress is shown as sub-step progress of the current step.
    connect(m_link, &basic_monitor::set_get_vcp_progess, this, &CPDLANConnectionObject::set_get_vcp_progess);
}

CPDLANConnectionObject::~CPDLANConnectionObject() = default;

// --- the job -----------------------------------------------------------------

void CPDLANConnectionObject::run()
{
    m_status.store(1);
    m_link->set_retry_count(kLinkAttempts);
    // Cleared before any task, so a value carried in by the incoming job never survives; failures
    // below and the tasks set it again.
    m_job.job_parameters.verify_status = -1;
    const CPreferences *preferences = shell_registry::preferences();
    // Without preferences the plan is made as if measuring after calibration were off.
    const job_step_plan plan =
        plan_job_steps(m_job, preferences && preferences->GetMeasureDisplaysAfterCalibration());
    m_step_total = plan.total;
    m_step = 1;
    // Step 0 while connecting; report_step starts at m_step 1.
    emit task_progress(m_job.job_id, 0, m_step_total, tr("Connecting..."));
    const int result = connect_and_run(plan.identify);
    // The link is released on every path, success, failure or stop, before the results go out.
    release_link();
    finish(result);
}

int CPDLANConnectionObject::connect_and_run(bool identify)
{
    job_parameters_block &out = m_job.job_parameters;
    // On an open failure nothing else runs: the code goes into m_job.result and the error text,
    // and verify_status becomes 2 only for a job that checks capabilities.
    const int opened = m_link->open_link(m_job.connection_key, m_job.connection_type);
    if (opened != 0) {
        m_job.result = opened;
        out.error_text = error_code_text(opened);
        if (m_job.has_task(JOB_TASK_CHECK_CAPABILITIES))
            out.verify_status = 2;
        return opened;
    }
    // The job's monitor number is offset by kMonitorIdBase and sent as one byte.
    m_link->set_monitor_id(static_cast<quint8>(m_job.monitor_id + basic_monitor::kMonitorIdBase));
    if (identify) {
        if (const int status = identify_display()) {
            out.verify_status = 2;
            return status;
        }
    }
    // A stop during identification ends the job before anything is written to the display.
    if (stop_requested())
        return JOB_RESULT_STOPPED;
    // What a crash left on the display is not what any task should find,
    // nor give back.
    if (const int status = give_back_cut_run())
        return status;
    return run_task_list();
}

int CPDLANConnectionObject::run_task_list()
{
    // Tasks run in list order; the first non-zero status ends the list, and the tasks after it do
    // not run.
    for (const qint32 task : m_job.task_list) {
        if (stop_requested())
            return JOB_RESULT_STOPPED;
        if (is_passed_over_task(task))
            continue;
        const worker_task_operation operation = worker_task(task);
        // A task with no operation in the dispatch table ends the job, with its name and number in
        // the error text.
        if (!operation) {
            m_job.job_parameters.error_text =
                tr("The task \"%1\" (%2) is not available.").arg(worker_task_name(task)).arg(task);
            return JOB_RESULT_TASK_NOT_AVAILABLE;
        }
        const int status =
            writes_calibration(task, m_tasks) ? run_calibration_writer(task, operation) : operation(*this);
        if (status != 0)
            return status;
    }
    return 0;
}

int CPDLANConnectionObject::run_calibration_writer(qint32 task, worker_task_operation operation)
{
    // Each calibration-writing task starts from an empty record, so only its own changes are given
    // back.
    m_changes = link_change_record();
    const give_back_moment back = gives_back(task, m_tasks);
    if (back != give_back_moment::never) {
        // The record is prepared for give-back only for tasks that ever give back. Found settings
        // are kept on disk only when this run is noted.
        m_changes.prepare_give_back();
        if (m_run_note.notes_run())
            m_changes.keep_found_with([this](const found_settings &found) { keep_found(found); });
    }
    int status = 0;
    {
        // The record is attached to the link only while the operation runs; the scope detaches it
        // even on an early return.
        const basic_monitor::change_recording recording(*m_link, &m_changes);
        status = operation(*this);
    }
    // Whatever ended the task, what it changed only for its own time goes back.
    if (back == give_back_moment::always || (back == give_back_moment::on_failure && status != 0)) {
        // A task that did its work but could not put the display back has
        // not ended well: the display shows what the task left on it.
        if (!m_changes.give_back(*m_link) && status == 0)
            status = m_changes.give_back_status();
    } else {
        // No end leaves the task's patch in front of the picture.
        m_changes.switch_patches_off(*m_link);
    }
    // The task is over: what it found is no longer what a crash would cut.
    if (m_run_note.notes_run() && !m_changes.found().empty())
        keep_found(found_settings());
    job_parameters_block &out = m_job.job_parameters;
    const calibration_hold left = calibration_hold_after(task, status, m_changes, m_job, m_tasks);
    // The hold left by this task is combined with what earlier tasks of the job left.
    out.calibration_hold = calibration_hold_then(out.calibration_hold, left);
    return status;
}

int CPDLANConnectionObject::give_back_cut_run()
{
    const calibration_run_note &note = m_run_note;
    // Without a run list there is nothing to look up.
    if (!note.runs)
        return 0;
    // The display the job found at its link, once it asked; else the one
    // its note names.
    const QString model_name = m_identified ? m_job.job_parameters.model_name : note.model_name;
    const QString serial_number = m_identified ? m_job.job_parameters.serial_number : note.serial_number;
    const std::optional<found_settings> cut = note.runs->cut_run(model_name, serial_number);
    if (!cut)
        return 0;
    // On success the cut run is marked given back. Otherwise what the display did not take is kept
    // for the next job, and its status ends this one.
    const link_change_record::cut_give_back back = link_change_record::give_back_cut_run(*m_link, *cut);
    if (back.status == 0) {
        note.runs->note_given_back(model_name, serial_number);
        return 0;
    }
    note.runs->note_left_to_give_back(model_name, serial_number, back.left);
    m_job.job_parameters.error_text = cut_run_not_given_back_text(back.control, back.status);
    return back.status;
}

void CPDLANConnectionObject::keep_found(const found_settings &found)
{
    // A note that cannot be written is told by the lists' writer; the task
    // goes on, as it does when its start could not be noted.
    m_run_note.runs->keep_found(m_run_note.model_name, m_run_note.serial_number, found);
}

void CPDLANConnectionObject::release_link()
{
    // The link is reopened on an empty key with kNullLink rather than closed.
    m_link->open_link(QString(), kNullLink);
}

void CPDLANConnectionObject::finish(int result)
{
    job_parameters_block &out = m_job.job_parameters;
    // A task's own error text is kept; only a failure without one gets the table's text for its
    // code.
    if (result != 0 && out.error_text.isEmpty())
        out.error_text = error_code_text(result);
    // Only a stop overwrites m_job.result; other outcomes keep what the tasks or the failed open
    // put there.
    if (result == JOB_RESULT_STOPPED) {
        m_job.result = result;
        // What a stopped job had concluded about its display rests on reads
        // the stop refused: it gives no verdict.
        out.verify_status = -1;
    }
    if (means_connection_lost(result))
        out.connection_lost = 1;
    out.error_code = result;
    // Only success shows "Complete", which advances the step counter like any step, and then
    // clears the progress display.
    if (result == 0) {
        report_step(tr("Complete"));
        wait_service::sleep_ms(kCompletePauseMs);
        emit task_progress(m_job.job_id, 0, 0, QString());
    }
    // The status reads 0 before the results are emitted, so whoever receives them finds the worker
    // no longer running.
    m_status.store(0);
    out.finish_time = QDateTime::currentDateTime();
    // Results go before done, because done quits the job's thread.
    emit output_job_results(m_job);
    emit done(m_job.job_id);
}

void CPDLANConnectionObject::stop_job()
{
    // The flags are raised first, then the link is stopped, and only then is the hook called.
    // stoppable_scope relies on that order when it sets the hook and reads the flag together.
    CConnectionObject::stop_job();
    m_link->stop_job();
    QMutexLocker lock(&m_mutex);
    if (m_stop_hook)
        m_stop_hook();
}

// --- task interface -------------------------------------------------------------

int CPDLANConnectionObject::identify_display()
{
    job_parameters_block &out = m_job.job_parameters;
    report_step(tr("Identifying display"));
    // Sub-steps 0, 1 and 2 of 2. A failed model-name read returns without reading the serial
    // number.
    report_sub_step(0, 2, tr("Reading Model Name."));
    if (const int status = m_link->get_model_name(out.model_name))
        return status;
    report_sub_step(1, 2, tr("Reading Serial Number."));
    const int status = m_link->get_serial_number(out.serial_number);
    if (status == 0) {
        // Identification counts only once both reads succeeded; a failure lets
        // ensure_display_identified try again later.
        m_identified = true;
        report_sub_step(2, 2, QStringLiteral(" "));
    }
    return status;
}

int CPDLANConnectionObject::ensure_display_identified()
{
    if (m_identified)
        return 0;
    const int status = identify_display();
    if (status != 0)
        m_job.job_parameters.verify_status = 2;
    return status;
}

void CPDLANConnectionObject::report_step(const QString &text)
{
    // Reports the current step and then advances. For example, with m_step at 3, it emits 3 and
    // leaves 4 for the next step.
    emit task_progress(m_job.job_id, m_step, m_step_total, text);
    ++m_step;
}

void CPDLANConnectionObject::report_task_progress(int step, int total_steps, const QString &text)
{
    emit task_progress(m_job.job_id, step, total_steps, text);
}

void CPDLANConnectionObject::report_sub_step(int step, int total_steps, const QString &text)
{
    emit sub_task_progress(m_job.job_id, step, total_steps, text);
}

void CPDLANConnectionObject::report_status(qint32 kind, qint32 value, double d1, double d2, double d3,
                                           const QString &text)
{
    calibration_job_status_info_item item;
    item.kind = kind;
    // Every status report carries the job's position, so a receiver can tell displays apart.
    item.position = m_job.position;
    item.value = value;
    item.d1 = d1;
    item.d2 = d2;
    item.d3 = d3;
    item.text = text;
    emit update_calibration_job_status_info(m_job.job_id, item);
}

void CPDLANConnectionObject::nap(int ms)
{
    // The wait is measured against the clock, so oversleeping a slice shortens the rest. For
    // example, 25 scaled ms sleeps about 10, 10 and 5.
    const qint64 real_ms = wait_service::scaled_ms(ms);
    QElapsedTimer clock;
    clock.start();
    for (qint64 left = real_ms; left > 0 && !stop_requested(); left = real_ms - clock.elapsed())
        QThread::msleep(static_cast<unsigned long>(qMin<qint64>(left, kNapSliceMs)));
}

int CPDLANConnectionObject::sleep_with_status(int ms)
{
    while (ms > 0) {
        // For example, 2500 ms reports 2500, 1500 and 500, naps 1000, 1000 and 500, and stops when
        // ms falls to -500. A stop is checked after each nap.
        report_status(CAL_STATUS_WAIT, ms);
        nap(qMin(ms, kStatusIntervalMs));
        ms -= kStatusIntervalMs;
        if (stop_requested())
            return JOB_RESULT_STOPPED;
    }
    return 0;
}

int CPDLANConnectionObject::wait_until_ready()
{
    for (int pass = 0; pass < kReadyPolls; ++pass) {
        int value = 0, max = 0;
        const int status = m_link->get_vcp_1018(value, max);
        // Only a successful read of value 0 or 3 ends the wait. A failed read before any stop is
        // polled again like a busy display.
        if (status == 0 && (value == 0 || value == 3))
            return 0;
        // After a stop a read makes one attempt (putting the display back) or
        // none: a display that did not answer it is not polled again.
        if (status != 0 && stop_requested())
            return -1;
        report_status(CAL_STATUS_WAIT, kStatusIntervalMs);
        // The wait uses sleep_ms rather than nap, so a stop does not shorten it.
        wait_service::sleep_ms(kStatusIntervalMs);
    }
    return -1;
}

int CPDLANConnectionObject::pause_with_progress(int ms)
{
    // Integer division: 2500 ms gives a total of 2 and sub-steps 0, 1 and 2, with pauses of 1000,
    // 1000 and 500. 500 ms gives one sub-step, 0 of 0. No stop ends it early.
    const int total = ms / kStatusIntervalMs;
    int step = 0;
    for (int left = ms; left > 0; left -= kStatusIntervalMs, ++step) {
        report_sub_step(step, total, QString());
        m_link->pause(static_cast<uint>(qMin(left, kStatusIntervalMs)));
    }
    return 0;
}

CPDLANConnectionObject::stoppable_scope::stoppable_scope(CPDLANConnectionObject &worker,
                                                         std::function<void()> stop)
    : m_worker(worker)
{
    bool stopped = false;
    {
        QMutexLocker lock(&m_worker.m_mutex);
        // The hook is set and the flag read under one lock, and stop_job raises the flag before it
        // takes that lock. So either stop_job finds the hook or this finds the flag, and |stop|
        // can run on both threads.
        m_worker.m_stop_hook = stop;
        stopped = m_worker.stop_requested();
    }
    // Called after the lock is released, so |stop| never runs with m_mutex held.
    if (stopped && stop)
        stop();
}

CPDLANConnectionObject::stoppable_scope::~stoppable_scope()
{
    QMutexLocker lock(&m_worker.m_mutex);
    // Once cleared under the lock, a later stop_job can no longer reach the object this scope
    // guarded.
    m_worker.m_stop_hook = nullptr;
}

// --- reports of a running calibration ---------------------------------------------

void CPDLANConnectionObject::set_get_vcp_progess(int step, int total_steps)
{
    report_sub_step(step, total_steps, QString());
}

void CPDLANConnectionObject::calibration_task_progress(QString text)
{
    // Advances the counter first and then reports the new value, the reverse of report_step.
    ++m_step;
    emit task_progress(m_job.job_id, m_step, m_step_total, text);
}

void CPDLANConnectionObject::calibration_sub_task_progress(int step, int total_steps, QString text)
{
    report_sub_step(step, total_steps, text);
}

void CPDLANConnectionObject::StartingDefinedTask(int task)
{
    report_status(CAL_STATUS_TASK, task);
}

void CPDLANConnectionObject::StartingDefinedSubTask(int task)
{
    // Reported with the same kind as a task, so receivers cannot tell a sub-task from a task.
    report_status(CAL_STATUS_TASK, task);
}

void CPDLANConnectionObject::SetInstructionMessageString(QString text)
{
    report_status(CAL_STATUS_INSTRUCTION, 0, 0.0, 0.0, 0.0, text);
}

void CPDLANConnectionObject::play_audio_message(int message, QString message_string)
{
    report_status(CAL_STATUS_AUDIO, message, 0.0, 0.0, 0.0, message_string);
}

void CPDLANConnectionObject::sleepTime(int time_ms)
{
    // The slot's wait is forwarded as a status report; the inherited sleepTime signal is not
    // emitted here.
    report_status(CAL_STATUS_WAIT, time_ms);
}

void CPDLANConnectionObject::misc_status(int value)
{
    report_status(CAL_STATUS_MISC, value);
}

void CPDLANConnectionObject::SetWhitePointTargetxy(double x, double y)
{
    report_status(CAL_STATUS_WHITE_POINT_TARGET, 0, x, y);
}

void CPDLANConnectionObject::SetWhitePointMeasuredValue(double x, double y, double Y)
{
    report_status(CAL_STATUS_WHITE_POINT_MEASURED, 0, x, y, Y);
}

void CPDLANConnectionObject::SetWhiteLevelTarget(double value)
{
    report_status(CAL_STATUS_WHITE_LEVEL_TARGET, 0, value);
}

void CPDLANConnectionObject::SetWhiteLevelTargetMinMax(double min, double max)
{
    report_status(CAL_STATUS_WHITE_LEVEL_TARGET_MIN_MAX, 0, min, max);
}

void CPDLANConnectionObject::ShowWhiteLevelTarget(bool show)
{
    report_status(CAL_STATUS_SHOW_WHITE_LEVEL_TARGET, show ? 1 : 0);
}

void CPDLANConnectionObject::SetBlackLevelMeasuredValue(double value)
{
    report_status(CAL_STATUS_BLACK_LEVEL_MEASURED, 0, value);
}

void CPDLANConnectionObject::SetBlackLevelTargetMinMax(double min, double max)
{
    report_status(CAL_STATUS_BLACK_LEVEL_TARGET_MIN_MAX, 0, min, max);
}
