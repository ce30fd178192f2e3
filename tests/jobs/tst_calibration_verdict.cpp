// What a finished job tells about its display's calibration reaches the list
// of displays that do not hold their calibration: by one rule, for the
// display the job spoke to, and for every job the pool reports before anyone
// else hears of it.
#include "controller/held_calibration_runs.h"
#include "controller/held_calibration_store.h"
#include "jobs/calibration_hold.h"
#include "jobs/calibration_verdict.h"
#include "jobs/job_task_type.h"
#include "shell/save_file.h"
#include "tests/jobs/fake_worker.h"
#include "tests/support/headless_controller.h"

#include <QSaveFile>
#include <QtTest>

#include <memory>

namespace {

const QString kModel = QStringLiteral("VW-5520L");

job_list_item finished_job(int position, qint32 hold)
{
    job_list_item job;
    job.job_id = position + 1;
    job.position = position;
    job.connection_key = QStringLiteral("127.0.0.%1").arg(position + 1);
    job.job_parameters.calibration_hold = hold;
    return job;
}

job_list_item calibration_job(int job_id, int position)
{
    job_list_item job = finished_job(position, kCalibrationHoldUnknown);
    job.job_id = job_id;
    job.task_list = {JOB_TASK_CALIBRATE};
    return job;
}

// A wall of two displays side by side, each with a record: WALL-0 and WALL-1.
void create_two_display_wall(headless_controller &wall)
{
    wall.create_wall(2, 1);
    for (int position = 0; position < 2; ++position)
        wall.store_record(position, CAdjustValue(), kModel, QStringLiteral("WALL-%1").arg(position));
}

// Whether the file at |path| notes the display |serial| of kModel.
bool noted_on_disk(const QString &path, const QString &serial)
{
    held_calibration_store on_disk(path);
    return on_disk.load() == 0 && on_disk.not_held(kModel, serial);
}

// Returns once every end queued on |runs| before it is written: the ends
// are written in the order they came.
void write_queued_ends(held_calibration_runs &runs, const QString &path)
{
    const QString behind = QStringLiteral("BEHIND-THE-QUEUE");
    runs.note_start(kModel, behind);
    runs.note_end(kModel, behind);
    QTRY_VERIFY(!noted_on_disk(path, behind));
}

// Which threads wrote the file at |path|, as they wrote it.
class file_writers
{
public:
    explicit file_writers(const QString &path)
    {
        set_save_file_maker([this, path](const QString &file) {
            if (file == path) {
                QMutexLocker lock(&m_mutex);
                m_threads << QThread::currentThread();
            }
            return std::make_unique<QSaveFile>(file);
        });
    }
    ~file_writers() { set_save_file_maker({}); }
    QList<QThread *> threads() const
    {
        QMutexLocker lock(&m_mutex);
        return m_threads;
    }

private:
    mutable QMutex m_mutex;
    QList<QThread *> m_threads;
};

} // namespace

class tst_calibration_verdict : public QObject
{
    Q_OBJECT

private slots:
    // Held takes the display off the list, not held puts it on; "as found"
    // and a job without such a task leave it as it was.
    void one_rule_for_every_verdict_data()
    {
        QTest::addColumn<int>("hold");
        QTest::addColumn<bool>("listed_before");
        QTest::addColumn<bool>("listed_after");
        const struct
        {
            const char *name;
            int hold;
        } verdicts[] = {{"held", kCalibrationHeld},
                        {"not held", kCalibrationNotHeld},
                        {"as found", kCalibrationAsFound},
                        {"no calibration task", kCalibrationHoldUnknown}};
        for (const auto &verdict : verdicts) {
            for (bool before : {false, true}) {
                const bool after = verdict.hold == kCalibrationHeld      ? false
                                   : verdict.hold == kCalibrationNotHeld ? true
                                                                         : before;
                QTest::addRow("%s, %s before", verdict.name, before ? "listed" : "not listed")
                    << verdict.hold << before << after;
            }
        }
    }
    void one_rule_for_every_verdict()
    {
        QFETCH(int, hold);
        QFETCH(bool, listed_before);
        QFETCH(bool, listed_after);
        headless_controller wall;
        create_two_display_wall(wall);
        held_calibration_store &list = *wall.controller().getHeldCalibrations();
        list.set_held(kModel, QStringLiteral("WALL-1"), false);
        list.set_held(kModel, QStringLiteral("WALL-0"), !listed_before);

        apply_calibration_verdict(finished_job(0, hold), wall.layout(), list);
        QCOMPARE(list.not_held(kModel, QStringLiteral("WALL-0")), listed_after);
        // No other display's word changes.
        QVERIFY(list.not_held(kModel, QStringLiteral("WALL-1")));
    }

    // The display the job read its identity from, else the one at its place.
    void the_display_the_job_spoke_to()
    {
        headless_controller wall;
        wall.create_wall(2, 1);
        wall.store_record(0, CAdjustValue(), kModel, QStringLiteral("WALL-0"));
        held_calibration_store &list = *wall.controller().getHeldCalibrations();

        apply_calibration_verdict(finished_job(0, kCalibrationNotHeld), wall.layout(), list);
        QVERIFY(list.not_held(kModel, QStringLiteral("WALL-0")));

        job_list_item moved = finished_job(0, kCalibrationNotHeld);
        moved.job_parameters.model_name = kModel;
        moved.job_parameters.serial_number = QStringLiteral("WALL-9");
        apply_calibration_verdict(moved, wall.layout(), list);
        QVERIFY(list.not_held(kModel, QStringLiteral("WALL-9")));

        // A place outside the wall, with no identity read: nothing to keep.
        apply_calibration_verdict(finished_job(5, kCalibrationNotHeld), wall.layout(), list);
        QCOMPARE(list.size(), 2);
    }

    // Every job the pool reports, whoever queued it: whoever hears of the
    // result finds the word already kept, and the file already written.
    void the_pool_applies_each_verdict_first()
    {
        headless_controller wall;
        create_two_display_wall(wall);
        held_calibration_store &list = *wall.controller().getHeldCalibrations();
        list.set_held(kModel, QStringLiteral("WALL-1"), false);

        fake_worker_gate gate;
        gate.set_outcome([](job_list_item &job) {
            job.job_parameters.calibration_hold = job.position == 0 ? kCalibrationNotHeld : kCalibrationHeld;
        });
        QueryThreadPool pool(fake_workers(gate), QueryThreadPool::kMaxRunning);
        QMap<int, bool> heard; // by place: whether the display was listed when its result was heard
        connect(&pool, &QueryThreadPool::send_job_results, this, [&](const job_list_item &job) {
            heard.insert(job.position, list.not_held(kModel, QStringLiteral("WALL-%1").arg(job.position)));
        });
        gate.release_all();
        pool.add_job(QList<job_list_item>{finished_job(0, kCalibrationHoldUnknown),
                                          finished_job(1, kCalibrationHoldUnknown)});
        QTRY_COMPARE(heard.size(), 2);
        QVERIFY(list.not_held(kModel, QStringLiteral("WALL-0")));
        QVERIFY(!list.not_held(kModel, QStringLiteral("WALL-1")));
        QCOMPARE(heard, (QMap<int, bool>{{0, true}, {1, false}}));

        held_calibration_store next_run(list.path());
        QCOMPARE(next_run.load(), 0);
        QVERIFY(next_run.not_held(kModel, QStringLiteral("WALL-0")));
        QVERIFY(!next_run.not_held(kModel, QStringLiteral("WALL-1")));
    }

    // A job that changes its display's calibration notes the display as it
    // starts and lets go of it as it ends; a display still noted at the next
    // start (the program crashed or was killed meanwhile) does not hold its
    // calibration. A job that changes no calibration notes nothing.
    void a_run_the_program_did_not_see_end_leaves_its_display_not_held()
    {
        headless_controller wall;
        create_two_display_wall(wall);
        const QString runs_path = held_calibration_store::runs_under_way_path();

        fake_worker_gate gate;
        auto pool = std::make_unique<QueryThreadPool>(fake_workers(gate), QueryThreadPool::kMaxRunning);
        job_list_item calibration = finished_job(0, kCalibrationHoldUnknown);
        calibration.task_list = {JOB_TASK_CALIBRATE};
        job_list_item check = finished_job(1, kCalibrationHoldUnknown);
        check.task_list = {JOB_TASK_CHECK_CAPABILITIES};
        pool->add_job(QList<job_list_item>{calibration, check});
        // On the disk before the job's first command.
        QTRY_COMPARE(gate.inside().size(), 2);
        held_calibration_store on_disk(runs_path);
        QCOMPARE(on_disk.load(), 0);
        QVERIFY(on_disk.not_held(kModel, QStringLiteral("WALL-0")));
        QCOMPARE(on_disk.size(), 1);
        QFile file(runs_path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray at_the_crash = file.readAll();
        file.close();

        // Ended as the program sees it: nothing left noted, nothing not held.
        gate.release_all();
        QTRY_COMPARE(pool->running_count(), 0);
        QTRY_COMPARE(wall.controller().getRunsUnderWay()->size(), 0);
        pool.reset();
        wall.restart();
        QCOMPARE(wall.controller().getHeldCalibrations()->size(), 0);

        // Ended unseen: the file as the crash left it.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(at_the_crash), qint64(at_the_crash.size()));
        file.close();
        wall.restart();
        QVERIFY(wall.controller().getHeldCalibrations()->not_held(kModel, QStringLiteral("WALL-0")));
        QVERIFY(!wall.controller().getHeldCalibrations()->not_held(kModel, QStringLiteral("WALL-1")));
        QCOMPARE(wall.controller().getRunsUnderWay()->size(), 0);
        held_calibration_store next_run(runs_path);
        QCOMPARE(next_run.load(), 0);
        QCOMPARE(next_run.size(), 0);
        held_calibration_store not_held(held_calibration_store::default_path());
        QCOMPARE(not_held.load(), 0);
        QVERIFY(not_held.not_held(kModel, QStringLiteral("WALL-0")));
    }

    // The notes are written by the jobs' threads and the list's own, never
    // by the interface thread, which runs the pool.
    void the_interface_thread_writes_no_note()
    {
        headless_controller wall;
        create_two_display_wall(wall);
        held_calibration_runs &runs = *wall.controller().getRunsUnderWay();
        const file_writers writers(held_calibration_store::runs_under_way_path());

        fake_worker_gate gate;
        gate.release_all();
        QueryThreadPool pool(fake_workers(gate), QueryThreadPool::kMaxRunning);
        pool.add_job(QList<job_list_item>{calibration_job(1, 0), calibration_job(2, 1)});
        QTRY_COMPARE(pool.running_count(), 0);
        QTRY_COMPARE(runs.size(), 0);
        const QList<QThread *> threads = writers.threads();
        QCOMPARE(threads.size(), 4); // two starts, two ends
        QVERIFY(!threads.contains(QThread::currentThread()));
    }

    // A job cancelled before it started on a display whose other job runs:
    // the running job's note stays until that job ends.
    void a_job_cancelled_before_it_started_leaves_the_running_note()
    {
        headless_controller wall;
        wall.create_wall(1, 1);
        wall.store_record(0, CAdjustValue(), kModel, QStringLiteral("WALL-0"));
        held_calibration_runs &runs = *wall.controller().getRunsUnderWay();
        const QString runs_path = held_calibration_store::runs_under_way_path();

        fake_worker_gate gate;
        QueryThreadPool pool(fake_workers(gate), QueryThreadPool::kMaxRunning);
        // One link: the second waits for the first.
        pool.add_job(QList<job_list_item>{calibration_job(1, 0), calibration_job(2, 0)});
        QTRY_COMPARE(gate.inside(), QList<int>{1});
        QCOMPARE(pool.pending_count(), 1);
        QSignalSpy cancelled(&pool, &QueryThreadPool::pending_job_cancelled);
        pool.stop_job_by_id(2);
        QCOMPARE(cancelled.count(), 1);
        write_queued_ends(runs, runs_path);
        QVERIFY(noted_on_disk(runs_path, QStringLiteral("WALL-0")));

        gate.release_all();
        QTRY_COMPARE(pool.running_count(), 0);
        QTRY_VERIFY(!noted_on_disk(runs_path, QStringLiteral("WALL-0")));
    }
};

QTEST_GUILESS_MAIN(tst_calibration_verdict)
#include "tst_calibration_verdict.moc"
