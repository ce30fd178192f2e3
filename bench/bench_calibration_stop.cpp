// How soon a stopped calibration ends: one simulated display calibrated on
// each path (table, gains, engine), then calibrated again and stopped at each
// step of that calibration, as its report arrives; and a display calibrated
// through its engine, calibrated again without it and stopped while it
// switches the engine off. For each stop: the nominal waits from the stop to
// the job's end (what they take at time scale 1), the commands the display
// received after the stop (the write-backs and the command under way), the
// real time at the chosen scale, and whether the display holds what it held.
//
//   bench_calibration_stop [--time-scale S] [--path table|gains|engine|all]
//
// Prints one row per stop and the longest per path; it never fails on the
// figures.

#include "calibration/calibration_task.h"
#include "colour/CTargetValue.h"
#include "display_protocol/wait_service.h"
#include "jobs/calibration_hold.h"
#include "jobs/job_task_type.h"
#include "jobs/lookup_table_tasks.h"
#include "jobs/operation_progress_rules.h"
#include "jobs/worker_task_table.h"
#include "shell/preferences.h"
#include "tests/calibration/calibration_moments.h"
#include "tests/jobs/wall_task_fixture.h"
#include "tests/support/display_settings.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

namespace {

constexpr double kLuminance = 200.0;

struct path_case
{
    const char *name;
    QByteArray model;
    int method;
    bool engine;
};

const path_case kPaths[] = {
    {"table", "VW-5530Q", 0, false},
    {"gains", "VW-5520L", 1, false},
    {"engine", "VW-5540QE", 0, true},
};

// What a stop cost from its request to the job's end.
struct stop_figures
{
    qint64 nominal_ms = 0;
    int commands = 0;
    qint64 real_ms = 0;
};

class stop_bench
{
public:
    explicit stop_bench(wall_task_fixture &f) : m_f(f) {}

    void prefer(const path_case &p)
    {
        CPreferences &preferences = *m_f.controller().controller().getPreferences();
        preferences.SetCalibrationMethod(p.method);
        preferences.SetUseQuillonEngine(p.engine);
    }

    // A display of |p| calibrated once (with its table); its handle or -1.
    int calibrated_display(const path_case &p, std::unique_ptr<job_recording> *first)
    {
        const int display = m_f.add_display(p.model);
        if (display < 0 || !m_f.place_sensor(display))
            return -1;
        prefer(p);
        *first = m_f.run(m_f.job(display, {JOB_TASK_CALIBRATE}));
        job_list_item follow_up;
        if ((*first)->error_code() != 0)
            return -1;
        if (make_follow_up_lut_job((*first)->result(), 100000 + display, follow_up)
            && m_f.run(follow_up)->error_code() != 0)
            return -1;
        return display;
    }

    // Prints one row for a calibration of |display| stopped as |stop_now|
    // first holds (called as reports arrive), or at the held reply when
    // |held| is given; its figures.
    stop_figures stop_and_print(const char *path, const QString &moment, int display,
                                const std::function<bool(const job_recording &)> &stop_now,
                                const std::function<bool(const sim_display &)> &held = nullptr)
    {
        const QMap<int, int> before = held_by(display);
        m_f.wall().clear_log();
        qint64 nominal_at_stop = 0;
        int frames_at_stop = 0;
        QElapsedTimer since_stop;
        const auto at_stop = [&] {
            nominal_at_stop = wait_service::nominal_ms_waited();
            frames_at_stop = m_f.frames(display).size();
            since_stop.start();
        };
        const job_list_item job = m_f.job(display, {JOB_TASK_CALIBRATE});
        std::unique_ptr<job_recording> run;
        if (held) {
            run = m_f.stop_at_held_reply(job, display, held, at_stop);
        } else {
            run = m_f.run_and_stop(job, [&](const job_recording &r) {
                if (!stop_now(r))
                    return false;
                at_stop();
                return true;
            });
        }
        stop_figures figures;
        figures.real_ms = since_stop.isValid() ? since_stop.elapsed() : -1;
        figures.nominal_ms = wait_service::nominal_ms_waited() - nominal_at_stop;
        figures.commands = m_f.frames(display).size() - frames_at_stop;
        const bool as_before = held_by(display) == before;
        std::printf("%-7s %-42s %6d %5d %9lld %9d %8lld  %s\n", path, qPrintable(moment), run->error_code(),
                    run->result().job_parameters.calibration_hold, static_cast<long long>(figures.nominal_ms),
                    figures.commands, static_cast<long long>(figures.real_ms), as_before ? "yes" : "NO");
        return figures;
    }

private:
    QMap<int, int> held_by(int display)
    {
        return m_f.wall().with_display(display, [](sim_display &d) { return display_settings::held_by(d); });
    }

    wall_task_fixture &m_f;
};

void print_longest(const char *path, const QList<stop_figures> &all)
{
    stop_figures longest;
    for (const stop_figures &figures : all) {
        longest.nominal_ms = std::max(longest.nominal_ms, figures.nominal_ms);
        longest.commands = std::max(longest.commands, figures.commands);
        longest.real_ms = std::max(longest.real_ms, figures.real_ms);
    }
    std::printf("%-7s longest of %d stops: nominal waits %lld ms, %d commands, %lld ms real\n\n", path, int(all.size()),
                static_cast<long long>(longest.nominal_ms), longest.commands, static_cast<long long>(longest.real_ms));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({"time-scale", "Wait service time scale.", "S", "0.002"});
    parser.addOption({"path", "table, gains, engine or all.", "PATH", "all"});
    parser.process(app);
    const double scale = parser.value("time-scale").toDouble();
    const QString only = parser.value("path");

    wall_task_fixture f;
    if (!f.ready() || !f.attach_sensor()) {
        std::fprintf(stderr, "no simulated wall: %s\n", qPrintable(f.error()));
        return 1;
    }
    install_calibration_task();
    install_worker_task(JOB_TASK_UPDATE_LUTS, &update_luts);
    CTargetValue target;
    target.SetWhitePoint(CColorTemperature(CIExy{0.3127, 0.3290}));
    target.SetIntensityMode(CTargetValue::kIntensitySpecified);
    target.SetSpecifiedLuminance(kLuminance);
    target.SetGammaType(CTargetValue::kGammaPower);
    target.SetGamma(2.2);
    f.controller().controller().setTarget(target);
    wait_service::set_time_scale(scale);
    std::printf("time scale %g; hold %d not held, %d as found\n", scale, int(kCalibrationNotHeld),
                int(kCalibrationAsFound));
    std::printf(
        "path    stopped at                                 result  hold nominal ms  commands  real ms  as before\n");

    stop_bench bench(f);
    for (const path_case &p : kPaths) {
        if (only != QLatin1String("all") && only != QLatin1String(p.name))
            continue;
        std::unique_ptr<job_recording> first;
        const int display = bench.calibrated_display(p, &first);
        if (display < 0) {
            std::fprintf(stderr, "%s: the first calibration failed: %s\n", p.name, qPrintable(f.error()));
            return 1;
        }
        QList<stop_figures> all;
        for (const calibration_moment &moment : calibration_moments(*first))
            all << bench.stop_and_print(p.name, moment.name(), display,
                                        [&moment](const job_recording &r) { return moment.reached(r); });
        if (p.engine) {
            // The engine display calibrated again without its engine, stopped
            // as the display answers the switch-off.
            bench.prefer(kPaths[0]);
            all << bench.stop_and_print(p.name, QStringLiteral("engine switched off (0x1147 = 1)"), display, nullptr,
                                        [](const sim_display &d) { return d.last_request == "E11470001"; });
        }
        print_longest(p.name, all);
    }
    return 0;
}
