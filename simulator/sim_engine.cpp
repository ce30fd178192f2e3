/*
 * Runs a simulated calibration procedure as a list of steps. build_steps() builds the list from
 * the procedure's shape, and each step is left on a poll, a resume command or a measurement.
 * select() chooses the procedure, and command_written() starts, resumes or stops the run. poll()
 * and measurement() move it on, and reaching the end of the list calls finish(). The current step
 * gives the state and progress the display reports.
 */
#include "simulator/sim_engine.h"

namespace {

// The stage numbers and stage counts each procedure reports in its progress.
struct procedure_shape
{
    quint16 procedure;
    quint8 stage_count;
    quint8 first_busy_stage, measure_stage, last_busy_stage;
    bool waits_for_resume_first;    // reset: waits to be resumed after preparing
    bool resume_after_measurement;  // update: each measurement is followed by a resume
};

// Example: the update calibration has four stages, is busy in stage 1, measures in stage 2 and
// finishes in stage 3. The reset has no measure stage (0) and waits for a resume in stage 1.
const procedure_shape kShapes[] = {
    {sim_engine::kUpdateCalibration, 4, 1, 2, 3, false, true},
    {sim_engine::kMeasurement, 3, 1, 2, 2, false, false},
    {sim_engine::kResetSettings, 2, 1, 0, 2, true, false},
};

const procedure_shape *shape_of(quint16 procedure)
{
    for (const procedure_shape &s : kShapes) {
        if (s.procedure == procedure)
            return &s;
    }
    return nullptr;
}

} // namespace

bool sim_engine::select(quint16 value)
{
    if (running())
        return false;
    // kNoProcedure is accepted and clears any finished or stopped run.
    if (value != kNoProcedure && !shape_of(value))
        return false;
    m_procedure = value;
    if (value == kNoProcedure) {
        m_state = kIdle;
        m_run = kNotRunning;
        m_steps.clear();
        m_step = -1;
    }
    return true;
}

// Example, with the defaults (busy 2, positions 3) for the update calibration: 2 busy steps, then
// for each position a wanted step and a resume step, followed by 2 busy steps after positions 1
// and 2 only, then 2 busy steps and the finished step. That makes 2 + 4 + 4 + 2 + 2 + 1 = 15
// steps.
void sim_engine::build_steps()
{
    m_steps.clear();
    const procedure_shape *shape = shape_of(m_procedure);
    if (!shape)
        return;
    m_stage_count = shape->stage_count;
    const int busy = qMax(1, config.busy_polls);
    for (int i = 0; i < busy; ++i)
        m_steps.append({kBusy, shape->first_busy_stage, 0, kOnPoll});
    if (shape->waits_for_resume_first)
        m_steps.append({kWaitingForResume, shape->first_busy_stage, 0, kOnResume});
    if (shape->measure_stage) {
        for (int p = 1; p <= config.positions; ++p) {
            m_steps.append({kMeasurementWanted, shape->measure_stage, static_cast<quint8>(p), kOnMeasurement});
            if (!shape->resume_after_measurement)
                continue;
            m_steps.append({kWaitingForResume, shape->measure_stage, static_cast<quint8>(p), kOnResume});
            // The update works on each reading before it asks for the next.
            for (int i = 0; p < config.positions && i < busy; ++i)
                m_steps.append({kBusy, shape->measure_stage, static_cast<quint8>(p), kOnPoll});
        }
    }
    for (int i = 0; i < busy; ++i)
        m_steps.append({kBusy, shape->last_busy_stage, 0, kOnPoll});
    // The final step waits for a resume; that resume calls enter() past the end, and enter() calls
    // finish().
    m_steps.append({kMeasuringFinished, shape->last_busy_stage, 0, kOnResume});
}

void sim_engine::enter(int index)
{
    m_step = index;
    if (m_step >= m_steps.size()) {
        finish();
        return;
    }
    m_state = m_steps.at(m_step).state;
}

void sim_engine::finish()
{
    m_state = kIdle;
    m_run = kNotRunning;
    m_finished = true;
    m_step = -1;
    m_steps.clear();
    ++finished_runs;
    last_finished = m_procedure;
    // Only a completed update calibration copies in the current panel; a stopped run never reaches
    // finish().
    if (m_procedure == kUpdateCalibration && panel)
        m_known = *panel;
}

void sim_engine::command_written(quint16 value)
{
    if (value == kStop) {
        if (running()) {
            m_state = kStopped;
            m_run = kAborted;
            m_starting = false;
            m_steps.clear();
            m_step = -1;
        }
        return;
    }
    if (value != kStartOrResume || m_procedure == kNoProcedure)
        return;
    // A start goes to the first step at once, but the run status reads "running" only after
    // start_polls polls. Until then, m_starting still counts as running().
    if (!running()) {
        build_steps();
        m_starting = true;
        m_start_polls_left = qMax(0, config.start_polls);
        m_run = kNotRunning;
        m_finished = false;
        enter(0);
        if (m_start_polls_left == 0) {
            m_starting = false;
            m_run = kRunning;
        }
        return;
    }
    // A resume that arrives while the step waits on a poll or a measurement is ignored.
    if (m_step >= 0 && m_step < m_steps.size() && m_steps.at(m_step).until == kOnResume)
        enter(m_step + 1);
}

void sim_engine::poll()
{
    // The poll that ends the start delay can also advance a kOnPoll step in the same call.
    if (m_starting && --m_start_polls_left <= 0) {
        m_starting = false;
        m_run = kRunning;
    }
    if (m_step < 0 || m_step >= m_steps.size() || m_steps.at(m_step).until != kOnPoll)
        return;
    // With never_finishes, the run stays on its first busy step for ever.
    if (!config.never_finishes)
        enter(m_step + 1);
}

bool sim_engine::measurement(const std::array<quint32, 3> &xyz)
{
    if (m_step < 0 || m_step >= m_steps.size() || m_steps.at(m_step).until != kOnMeasurement)
        return false;
    measurements.append(xyz);
    enter(m_step + 1);
    return true;
}

quint16 sim_engine::progress_current() const
{
    // Once a run has completed, it reports its last stage with position 0. Before any run, and
    // after a stop, it reports 0.
    if (m_step < 0 || m_step >= m_steps.size())
        return m_finished ? static_cast<quint16>(m_stage_count << 8) : 0;
    const step &s = m_steps.at(m_step);
    // Example: stage 2 at position 3 gives 0x0203.
    return static_cast<quint16>(s.stage << 8 | s.position);
}

quint16 sim_engine::progress_max() const
{
    // Example: the update calibration with three positions gives 4 << 8 | 3 = 0x0403.
    return static_cast<quint16>(m_stage_count << 8 | qBound(0, config.positions, 0xFF));
}
