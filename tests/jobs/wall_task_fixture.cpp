/*
 * Runs display jobs the way the program does: a headless controller holds a pool of real display
 * workers, a simulated wall's displays listen on loopback addresses, and a simulated i1Display Pro
 * library measures their light through a temporary folder. job_recording connects to the pool's
 * progress, sub-progress, status and result signals and keeps only the reports for its own job id;
 * it is created before add_job so the first report is not lost. run_and_stop pumps the event loop
 * until the results arrive or 60 s pass, stopping the job once an optional predicate holds, and
 * stop_at_held_reply builds on it with the wall's held replies. Setup failures are stored in
 * m_error rather than thrown.
 */
#include "tests/jobs/wall_task_fixture.h"

#include "controller/MasterControl.h"
#include "display_protocol/wait_service.h"
#include "jobs/QueryThreadPool.h"
#include "sensors/CTargetSensor.h"
#include "simulator/light/light_channel.h"
#include "simulator/loopback_block.h"

#include <QJsonArray>
#include <QtTest>

namespace {

// kLan is used as the job's connection type and kI1DisplayPro as the sensor type passed to
// SetSensorType; kJobTimeoutMs is the longest run_and_stop waits for results.
constexpr int kLan = 1;
constexpr int kI1DisplayPro = 3;
constexpr int kJobTimeoutMs = 60000;
// Far more placement readings than a display the sensor can see needs.
constexpr int kPlacementReadingsGivenUp = 40;
// A sub-step whose total equals this value counts as one placement reading in
// looks_for_the_sensor_in_vain.
constexpr int kPlacementCounterSteps = 4;

} // namespace

job_recording::job_recording(QueryThreadPool &pool, int job_id) : m_job_id(job_id)
{
    // The pool sends every job's reports through the same signals, so each handler drops any
    // report whose id is not m_job_id.
    connect(&pool, &QueryThreadPool::task_progress, this, [this](int id, int step, int total, const QString &text) {
        if (id == m_job_id)
            m_events << job_event{job_event::kStep, step, total, text, {}};
    });
    connect(&pool, &QueryThreadPool::sub_task_progress, this,
            [this](int id, int step, int total, const QString &text) {
                if (id == m_job_id)
                    m_events << job_event{job_event::kSubStep, step, total, text, {}};
            });
    connect(&pool, &QueryThreadPool::update_calibration_job_status_info, this,
            [this](int id, const calibration_job_status_info_item &item) {
                if (id == m_job_id)
                    m_events << job_event{job_event::kStatus, 0, 0, QString(), item};
            });
    // Recording the result and setting m_finished is what ends run_and_stop's wait loop.
    connect(&pool, &QueryThreadPool::send_job_results, this, [this](const job_list_item &job) {
        if (job.job_id != m_job_id)
            return;
        m_result = job;
        m_finished = true;
    });
}

QStringList job_recording::step_texts() const
{
    QStringList texts;
    for (const job_event &event : m_events)
        if (event.kind == job_event::kStep)
            texts << event.text;
    return texts;
}

QList<job_event> job_recording::sub_steps() const
{
    QList<job_event> steps;
    for (const job_event &event : m_events)
        if (event.kind == job_event::kSubStep)
            steps << event;
    return steps;
}

QStringList job_recording::sub_step_texts() const
{
    QStringList texts;
    for (const job_event &event : sub_steps())
        texts << event.text;
    return texts;
}

QList<calibration_job_status_info_item> job_recording::status(int kind) const
{
    QList<calibration_job_status_info_item> items;
    for (const job_event &event : m_events)
        if (event.kind == job_event::kStatus && event.status.kind == kind)
            items << event.status;
    return items;
}

QStringList job_recording::status_lines() const
{
    QStringList lines;
    for (const job_event &event : m_events) {
        if (event.kind == job_event::kStatus)
            lines << QStringLiteral("%1:%2:%3").arg(event.status.kind).arg(event.status.value).arg(event.status.text);
    }
    return lines;
}

// Counts the sub-steps whose total is kPlacementCounterSteps; 41 such readings return true, and 40
// still return false.
bool looks_for_the_sensor_in_vain(const job_recording &run)
{
    int readings = 0;
    for (const job_event &event : run.sub_steps())
        readings += event.total == kPlacementCounterSteps ? 1 : 0;
    return readings > kPlacementReadingsGivenUp;
}

wall_task_fixture::wall_task_fixture()
{
    // Without the temporary folder nothing else is built, so every owned object stays empty and
    // ready() reports false.
    if (!m_light_folder.isValid()) {
        m_error = QStringLiteral("no temporary folder for the light channel");
        return;
    }
    m_controller = std::make_unique<headless_controller>(headless_controller::simulated_instruments);
    // The pool is handed to the controller, which owns it from then on; only the raw pointer is
    // kept here.
    m_pool = new QueryThreadPool(QueryThreadPool::display_workers(), QueryThreadPool::kMaxRunning);
    m_controller->controller().setQueryThreadPool(m_pool);
    // The light channel folder is set before the wall starts publishing light, so the wall and the
    // instrument, which gets the same path in attach_sensor, share one folder.
    light_channel::set_channel_folder(m_light_folder.path());
    m_wall = std::make_unique<simulated_wall>();
    // A time scale of 0 makes the simulated displays' waits take no time.
    m_wall->set_time_scale(0.0);
    m_wall->set_light_publishing(true);
    m_instrument = std::make_unique<simulated_instrument_control>(
        headless_controller::simulated_instrument_folder() + QStringLiteral("/libi1d3sdk.so"));
    if (!m_instrument->isLoaded())
        m_error = QStringLiteral("the simulated i1Display Pro library does not load");
}

wall_task_fixture::~wall_task_fixture()
{
    if (m_instrument)
        m_instrument->reset();
    // The pool, with its workers, goes with the controller, before the wall.
    m_controller.reset();
    m_wall.reset();
}

int wall_task_fixture::add_display(const QByteArray &model)
{
    // Addresses are numbered from 1 using the current length of m_endpoints, which is one more
    // than the highest handle so far.
    const QString address = loopback_block::address(m_endpoints.size() + 1);
    // An empty address is treated as a failed listen, without trying the wall.
    const int endpoint = address.isEmpty() ? -1 : m_wall->add_lan_endpoint(address);
    if (endpoint < 0) {
        m_error = QStringLiteral("cannot listen on %1:7142 %2").arg(address, loopback_block::claim_error());
        return -1;
    }
    const int handle = m_wall->add_display(endpoint, 'A');
    if (!model.isEmpty())
        m_wall->with_display(handle, [&model](sim_display &d) { d.apply_model(model); });
    // m_endpoints is indexed by handle, so it is padded with -1 up to the new handle before the
    // slot is set.
    while (m_endpoints.size() <= handle)
        m_endpoints << -1;
    m_endpoints[handle] = endpoint;
    return handle;
}

job_list_item wall_task_fixture::job(int handle, const QList<qint32> &tasks)
{
    job_list_item job;
    // Each job from this fixture gets a new id, starting at 1, because job_recording tells jobs
    // apart by id alone.
    job.job_id = m_next_job_id++;
    job.position = handle;
    // An unknown handle looks up endpoint -1.
    job.connection_key = m_wall->endpoint_name(m_endpoints.value(handle, -1));
    job.connection_type = kLan;
    job.monitor_id = 1;
    job.task_list = tasks;
    return job;
}

bool wall_task_fixture::attach_sensor(const QJsonObject &settings)
{
    m_instrument->reset();
    // The caller's settings are copied, and the light folder and time scale always overwrite any
    // keys of the same name.
    QJsonObject all = settings;
    all.insert(QStringLiteral("light_folder"), m_light_folder.path());
    all.insert(QStringLiteral("time_scale"), 0.0);
    if (!m_instrument->configure(all)) {
        m_error = m_instrument->lastError();
        return false;
    }
    // Succeeds only when the configuration is accepted and the controller's sensor reports 0 for
    // the i1Display Pro type.
    return m_controller->controller().getTargetSensor()->SetSensorType(kI1DisplayPro) == 0;
}

bool wall_task_fixture::place_sensor(int handle, const QList<int> &handles)
{
    // A key no display publishes: the light channel has nothing there.
    const auto key = [this](int h) { return h == kNowhere ? QStringLiteral("127.0.0.0/0") : m_wall->light_key(h); };
    // The placements keep the order of |handles|, which is the order in which the instrument
    // visits displays for later measurements.
    QJsonArray placements;
    for (int h : handles)
        placements.append(key(h));
    return m_instrument->configure(
        {{QStringLiteral("display"), key(handle)}, {QStringLiteral("placements"), placements}});
}

std::unique_ptr<job_recording> wall_task_fixture::run(const job_list_item &job)
{
    return run_and_stop(job, nullptr);
}

std::unique_ptr<job_recording> wall_task_fixture::run_and_stop(
    const job_list_item &job, const std::function<bool(const job_recording &)> &until)
{
    auto recording = std::make_unique<job_recording>(*m_pool, job.job_id);
    m_pool->add_job(job);
    QElapsedTimer clock;
    clock.start();
    // With no predicate, stopped starts out true, so until is never called.
    bool stopped = !until;
    while (!recording->finished() && clock.elapsed() < kJobTimeoutMs) {
        // Reports from worker threads arrive as queued signals, so events have to be processed
        // here for job_recording to see them.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (!stopped && until(*recording)) {
            m_pool->stop_job_by_id(job.job_id);
            stopped = true;
        }
        if (!recording->finished())
            QThread::msleep(1);
    }
    // One last pass delivers anything still queued, whether the results arrived or the 60 s ran
    // out; in the timeout case the recording comes back with finished() false.
    QCoreApplication::processEvents();
    return recording;
}

std::unique_ptr<job_recording> wall_task_fixture::stop_at_held_reply(
    const job_list_item &job, int handle, const std::function<bool(const sim_display &)> &when,
    const std::function<void()> &at_stop)
{
    // The hold is installed before the job starts, so no matching reply can go out before the
    // predicate is watching.
    m_wall->hold_reply(handle, when);
    // The predicate stops the job while the reply is still held, runs at_stop, and only then lets
    // the reply go, so the job sees the stop before it sees the reply.
    auto recording = run_and_stop(job, [this, &job, handle, &at_stop](const job_recording &) {
        if (!m_wall->reply_held(handle))
            return false;
        m_pool->stop_job_by_id(job.job_id);
        if (at_stop)
            at_stop();
        m_wall->release_reply(handle);
        return true;
    });
    // Released again in case the job finished without ever triggering the hold, so the wall is not
    // left holding replies for this display.
    m_wall->release_reply(handle);
    return recording;
}

QList<QByteArray> wall_task_fixture::frames(int handle) const
{
    QList<QByteArray> bodies;
    const int endpoint = m_endpoints.value(handle, -1);
    for (const sim_log_entry &frame : m_wall->log())
        if (frame.endpoint == endpoint)
            bodies << frame.type + frame.body;
    return bodies;
}

QList<int> wall_task_fixture::writes(int handle, int code) const
{
    // For example, code 0x2C3 gives the prefix "E02C3"; the frame "E02C30001" has exactly 4 more
    // characters and yields the value 1.
    const QByteArray prefix = 'E' + QByteArray::number(code, 16).toUpper().rightJustified(4, '0');
    QList<int> values;
    for (const QByteArray &frame : frames(handle))
        if (frame.startsWith(prefix) && frame.size() == prefix.size() + 4)
            values << frame.mid(prefix.size()).toInt(nullptr, 16);
    return values;
}

int wall_task_fixture::control(int handle, int code)
{
    // Returns -1 when the display has no control with this code.
    return m_wall->with_display(handle, [code](sim_display &d) {
        const sim_control *control = d.controls.find(static_cast<quint16>(code));
        return control ? int(control->current) : -1;
    });
}
