// What a task that writes to a display leaves there, as the progress dialog
// hands it to the wall.
#include "display_protocol/control_codes.h"
#include "display_protocol/link_change_record.h"
#include "jobs/calibration_hold.h"
#include "jobs/job_task_type.h"

#include <QtTest>

// Registers calibration_word with Qt's meta-type system so what_the_wall_is_told_data can declare
// a column of that type and QFETCH can read it back.
Q_DECLARE_METATYPE(calibration_word)

class tst_calibration_hold : public QObject
{
    Q_OBJECT

    // What a task's record holds as it ends.
    enum changed_kind { kNothing, kSettings, kTable, kProcedure };

private slots:
    // Each row gives a task type, the status it ended with, what its change record holds, the
    // job's follow-up table flag and the hold calibration_hold_after must give. The task type
    // counts as well as the record: the same kTable record gives held for a table update, made
    // anew for the engine initialization and not held for the special table.
    void after_a_task_data()
    {
        QTest::addColumn<int>("task");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("changed");
        QTest::addColumn<int>("follow_up");
        QTest::addColumn<int>("hold");
        // stopped is the stop status. failed is only a status that is neither 0 nor a stop, so
        // these rows test the failure paths apart from the stop path.
        const int stopped = JOB_RESULT_STOPPED;
        const int failed = -5001;
        // This row and the next differ only in follow_up. It reaches calibration_hold_after
        // through job.job_parameters.follow_up_lut_update and turns made anew into made anew with
        // a table to follow.
        QTest::newRow("calibrated, table to follow") << int(JOB_TASK_CALIBRATE) << 0 << int(kSettings) << 1
                                                     << int(kCalibrationMadeAnewTableToFollow);
        QTest::newRow("calibrated in the gains") << int(JOB_TASK_CALIBRATE) << 0 << int(kSettings) << 0
                                                 << int(kCalibrationMadeAnew);
        // A stopped calibration gives as found when its record is empty, and not held once one
        // setting was written (next row).
        QTest::newRow("calibration stopped, put back") << int(JOB_TASK_CALIBRATE) << stopped << int(kNothing) << 0
                                                       << int(kCalibrationAsFound);
        QTest::newRow("calibration stopped, changed") << int(JOB_TASK_CALIBRATE) << stopped << int(kSettings) << 0
                                                      << int(kCalibrationNotHeld);
        // A table update ends held when it was written whole. The same unrestorable write cut
        // short by a stop gives not held.
        QTest::newRow("table written") << int(JOB_TASK_UPDATE_LUTS) << 0 << int(kTable) << 0
                                       << int(kCalibrationHeld);
        QTest::newRow("table stopped half written") << int(JOB_TASK_UPDATE_LUTS) << stopped << int(kTable) << 0
                                                    << int(kCalibrationNotHeld);
        QTest::newRow("table job failed before a write") << int(JOB_TASK_UPDATE_LUTS) << failed << int(kNothing) << 0
                                                         << int(kCalibrationAsFound);
        QTest::newRow("restored") << int(JOB_TASK_RESTORE_CALIBRATION_SETTINGS) << 0 << int(kTable) << 0
                                  << int(kCalibrationHeld);
        // The record holds the same kTable write as the table update's row, but this task gives
        // made anew, not held.
        QTest::newRow("engine without sensor set up") << int(JOB_TASK_INITIALIZE_DISPLAY_ENGINE) << 0 << int(kTable)
                                                      << 0 << int(kCalibrationMadeAnew);
        QTest::newRow("engine without sensor stopped") << int(JOB_TASK_INITIALIZE_DISPLAY_ENGINE) << stopped
                                                       << int(kSettings) << 0 << int(kCalibrationNotHeld);
        QTest::newRow("initialized, nothing to change") << int(JOB_TASK_INITIALIZE_DISPLAY) << 0 << int(kNothing)
                                                        << 0 << int(kCalibrationAsFound);
        // This task ends well with its table written, yet gives not held.
        QTest::newRow("special table written") << int(JOB_TASK_INITIALIZE_AND_UPDATE_LUTS) << 0 << int(kTable) << 0
                                               << int(kCalibrationNotHeld);
        // A measurement of primaries that gave back every setting leaves as found, and one that
        // left a setting changed leaves not held.
        QTest::newRow("primaries measured, given back") << int(JOB_TASK_MEASURE_PRIMARIES) << 0 << int(kNothing)
                                                        << 0 << int(kCalibrationAsFound);
        QTest::newRow("primaries measured, not given back") << int(JOB_TASK_MEASURE_PRIMARIES) << 0 << int(kSettings)
                                                            << 0 << int(kCalibrationNotHeld);
        // The engine's procedures that change its colour reference: once
        // started, whatever came after; before, as any other writes.
        for (int task : {int(JOB_TASK_UPDATE_CALIBRATION), int(JOB_TASK_RESET_SETTINGS)}) {
            // The name is held per task so each procedure's five rows get names of their own, such
            // as "update ended well" and "reset ended well".
            const QByteArray name = task == JOB_TASK_UPDATE_CALIBRATION ? "update" : "reset";
            QTest::newRow(name + " ended well") << task << 0 << int(kProcedure) << 0
                                                << int(kCalibrationReferenceChanged);
            QTest::newRow(name + " stopped once started") << task << stopped << int(kProcedure) << 0
                                                          << int(kCalibrationReferenceChanged);
            QTest::newRow(name + " failed once started") << task << failed << int(kProcedure) << 0
                                                         << int(kCalibrationReferenceChanged);
            QTest::newRow(name + " failed before a write") << task << failed << int(kNothing) << 0
                                                           << int(kCalibrationAsFound);
            QTest::newRow(name + " failed, a setting not given back") << task << failed << int(kSettings) << 0
                                                                      << int(kCalibrationNotHeld);
        }
        // The calibration copied to further inputs.
        QTest::newRow("copied to the inputs") << int(JOB_TASK_INPUT_PICTURE_SETTINGS) << 0 << int(kSettings) << 0
                                              << int(kCalibrationAsFound);
        // A copy that ran to the end is as found even though it wrote settings, while one stopped
        // halfway through the same writes is not held.
        QTest::newRow("copy stopped halfway") << int(JOB_TASK_INPUT_PICTURE_SETTINGS) << stopped << int(kSettings)
                                              << 0 << int(kCalibrationNotHeld);
        QTest::newRow("copy failed before a write") << int(JOB_TASK_INPUT_PICTURE_SETTINGS) << failed
                                                    << int(kNothing) << 0 << int(kCalibrationAsFound);
    }
    // Builds the inputs from one row and compares the hold calibration_hold_after derives from
    // task, status, record and job.
    void after_a_task()
    {
        QFETCH(int, task);
        QFETCH(int, status);
        QFETCH(int, changed);
        QFETCH(int, follow_up);
        QFETCH(int, hold);
        // Every task in the table must be one writes_calibration counts. Otherwise a row would
        // test a task that never gets a hold.
        QVERIFY(writes_calibration(task));
        link_change_record changes;
        // Each changed kind becomes one note on the record. kSettings is a brightness write,
        // kTable an unrestorable write and kProcedure a write to the engine state control.
        // kNothing leaves the record empty.
        if (changed == kSettings)
            changes.note_write(control_code::kBrightness, 1);
        if (changed == kTable)
            changes.note_unrestorable_write();
        if (changed == kProcedure)
            changes.note_write(control_code::kEngineState, 1);
        job_list_item job;
        // The job carries only the task under test, so the result depends on that task alone.
        job.task_list = {task};
        job.job_parameters.follow_up_lut_update = follow_up;
        QCOMPARE(int(calibration_hold_after(task, status, changes, job)), hold);
    }

    // A later task that left the display as it found it keeps what the
    // tasks before it left; one that tells held or not held decides, but
    // for a changed colour reference, which only a calibration made anew
    // replaces, and a calibration the job made anew, which a later task
    // that leaves it held keeps.
    void a_job_of_several_tasks_data()
    {
        // before is the hold the job's earlier tasks added up to, after is the latest task's own
        // hold, and told is what calibration_hold_then combines them into.
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("after");
        QTest::addColumn<int>("told");
        // With kCalibrationHoldUnknown before (no earlier task), the latest task's hold passes
        // through unchanged.
        QTest::newRow("first task") << int(kCalibrationHoldUnknown) << int(kCalibrationAsFound)
                                    << int(kCalibrationAsFound);
        QTest::newRow("as found after not held") << int(kCalibrationNotHeld) << int(kCalibrationAsFound)
                                                 << int(kCalibrationNotHeld);
        QTest::newRow("as found after held") << int(kCalibrationHeld) << int(kCalibrationAsFound)
                                             << int(kCalibrationHeld);
        QTest::newRow("held after not held") << int(kCalibrationNotHeld) << int(kCalibrationHeld)
                                             << int(kCalibrationHeld);
        QTest::newRow("not held after held") << int(kCalibrationHeld) << int(kCalibrationNotHeld)
                                             << int(kCalibrationNotHeld);
        // A changed reference outlasts held, not held and as found. Only the two made-anew holds
        // replace it, and a changed reference also replaces held.
        const int changed = kCalibrationReferenceChanged;
        QTest::newRow("held after a changed reference") << changed << int(kCalibrationHeld) << changed;
        QTest::newRow("not held after a changed reference") << changed << int(kCalibrationNotHeld) << changed;
        QTest::newRow("as found after a changed reference") << changed << int(kCalibrationAsFound) << changed;
        QTest::newRow("a changed reference after held") << int(kCalibrationHeld) << changed << changed;
        QTest::newRow("calibrated after a changed reference") << changed << int(kCalibrationMadeAnew)
                                                              << int(kCalibrationMadeAnew);
        QTest::newRow("calibrated, table to follow, after a changed reference")
            << changed << int(kCalibrationMadeAnewTableToFollow) << int(kCalibrationMadeAnewTableToFollow);
        QTest::newRow("calibrated after not held") << int(kCalibrationNotHeld) << int(kCalibrationMadeAnew)
                                                   << int(kCalibrationMadeAnew);
        // After made anew, held keeps made anew. After made anew with a table to follow, held
        // gives plain made anew, since the table was then written. Not held after made anew gives
        // not held.
        QTest::newRow("held after calibrated") << int(kCalibrationMadeAnew) << int(kCalibrationHeld)
                                               << int(kCalibrationMadeAnew);
        QTest::newRow("its table written after calibrated")
            << int(kCalibrationMadeAnewTableToFollow) << int(kCalibrationHeld) << int(kCalibrationMadeAnew);
        QTest::newRow("not held after calibrated") << int(kCalibrationMadeAnew) << int(kCalibrationNotHeld)
                                                   << int(kCalibrationNotHeld);
    }
    void a_job_of_several_tasks()
    {
        QFETCH(int, before);
        QFETCH(int, after);
        QFETCH(int, told);
        // before goes in as an int and after as the enum, matching how the two are passed to
        // calibration_hold_then.
        QCOMPARE(int(calibration_hold_then(before, static_cast<calibration_hold>(after))), told);
    }

    // Maps each hold to the word the wall is told. Unknown and as found both give untold, and each
    // of the other five holds has a word of its own.
    void what_the_wall_is_told_data()
    {
        QTest::addColumn<int>("hold");
        QTest::addColumn<calibration_word>("told");
        QTest::newRow("no such task ran") << int(kCalibrationHoldUnknown) << calibration_word::untold;
        QTest::newRow("as found") << int(kCalibrationAsFound) << calibration_word::untold;
        QTest::newRow("held") << int(kCalibrationHeld) << calibration_word::held;
        QTest::newRow("not held") << int(kCalibrationNotHeld) << calibration_word::not_held;
        QTest::newRow("calibrated") << int(kCalibrationMadeAnew) << calibration_word::calibrated;
        QTest::newRow("reference changed") << int(kCalibrationReferenceChanged)
                                           << calibration_word::reference_changed;
        QTest::newRow("calibrated, table to follow") << int(kCalibrationMadeAnewTableToFollow)
                                                     << calibration_word::calibrated_table_to_follow;
    }
    void what_the_wall_is_told()
    {
        QFETCH(int, hold);
        QFETCH(calibration_word, told);
        // Apart from the hold in its parameters the job is default-built, so
        // calibration_word_after here has only the hold to go by.
        job_list_item job;
        job.job_parameters.calibration_hold = hold;
        QCOMPARE(calibration_word_after(job), told);
    }
};

// QTEST_MAIN provides main() and runs each private slot once per row of its _data table.
QTEST_MAIN(tst_calibration_hold)
#include "tst_calibration_hold.moc"
