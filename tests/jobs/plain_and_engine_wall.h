#pragma once

#include "calibration/calibration_task.h"
#include "controller/MasterControl.h"
#include "jobs/job_task_type.h"
#include "tests/jobs/installed_task.h"
#include "tests/jobs/wall_task_fixture.h"
#include "tests/support/answering_displays.h"
#include "tests/support/table_calibration.h"

#include <QtTest>

#include <functional>
#include <memory>

// The wall of the tests of what a display fails to answer: a display of a
// model without the internal engine and one of the same model with it, the
// simulated instrument as the program's sensor, and the calibration task
// installed as the program installs it.
struct plain_and_engine_wall
{
    static constexpr char kPlainModel[] = "VW-5530Q";   // 768-entry table up to 1023, the corners; no engine
    static constexpr char kEngineModel[] = "VW-5540QE"; // the same, with the engine
    // A silent display is waited for this long (real time) per request.
    static constexpr qint64 kSilentFloorMs = 200;
    // A reply held for a stop is waited for.
    static constexpr qint64 kHeldReplyFloorMs = 30000;

    // In initTestCase; fails the running test when the wall does not stand.
    void start()
    {
        expect_answering_displays();
        fixture = std::make_unique<wall_task_fixture>();
        QVERIFY2(fixture->ready(), qPrintable(fixture->error()));
        plain = fixture->add_display(kPlainModel);
        engine = fixture->add_display(kEngineModel);
        QVERIFY2(engine >= 0, qPrintable(fixture->error()));
        QVERIFY(fixture->attach_sensor());
        calibration = std::make_unique<installed_task>(JOB_TASK_CALIBRATE, &calibrate_display);
    }
    void stop()
    {
        calibration.reset();
        fixture.reset();
    }
    // Before each test: each display as |state| leaves it (told whether it
    // is the one with the engine), the wall's log cleared, no records, the
    // wall tests' target, the displays answering at once.
    void reset(const std::function<void(sim_display &, bool with_engine)> &state)
    {
        for (int display : {plain, engine})
            fixture->wall().with_display(display, [&](sim_display &d) { state(d, display == engine); });
        fixture->wall().clear_log();
        fixture->controller().records().Clear();
        fixture->controller().controller().setTarget(table_calibration::d65_power_target());
        expect_answering_displays();
    }
    // After each test: a hold the task never came to would turn the next
    // test's replies.
    void release_holds()
    {
        for (int display : {plain, engine})
            fixture->wall().release_reply(display);
    }

    std::unique_ptr<wall_task_fixture> fixture;
    std::unique_ptr<installed_task> calibration;
    int plain = -1;
    int engine = -1;
};
