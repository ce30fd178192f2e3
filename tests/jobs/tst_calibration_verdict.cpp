// What a finished job tells about its display's calibration reaches the list
// of displays that do not hold their calibration: by one rule, for the
// display the job spoke to, and for every job the pool reports before anyone
// else hears of it.
#include "controller/held_calibration_runs.h"
#include "controller/held_calibration_store.h"
#include "controller/held_calibration_writer.h"
#include "jobs/calibration_hold.h"
#include "jobs/calibration_verdict.h"
#include "jobs/job_task_type.h"
#include "shell/own_file.h"
#include "shell/save_file.h"
#include "tests/jobs/fake_worker.h"
#include "tests/support/headless_controller.h"

#include <QtTest>

#include <cerrno>
#include <cstring>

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

// Returns once every end queued on |runs| is written.
void write_queued_ends(held_calibration_runs &runs)
{
    QCOMPARE(runs.wait_for_file(), 0);
}

// Which threads wrote the files of the lists, as they wrote them, by path.
class file_writers
{
public:
    file_writers()
    {
        set_own_file_check([this](const QString &file) {
            QMutexLocker lock(&m_mutex);
            m_threads[file] << QThread::currentThread();
            return 0;
        });
    }
    ~file_writers() { set_own_file_check({}); }
    QList<QThread *> threads(const QString &path) const
    {
        QMutexLocker lock(&m_mutex);
        return m_threads.value(path);
    }

private:
    mutable QMutex m_mutex;
    QHash<QString, QList<QThread *>> m_threads;
};

// The lists' folder is full while it stands.
class full_disk
{
public:
    full_disk()
    {
        set_own_file_check([](const QString &) { return ENOSPC; });
    }
    ~full_disk() { set_own_file_check({}); }
};

} // namespace

Q_DECLARE_METATYPE(not_applied_word)

class tst_calibration_verdict : public QObject
{
    Q_OBJECT

private slots:
    // What each verdict leaves of the word the display had: held clears a
    // word a restore clears, not held gives one unless the display has the
    // word only a calibration clears, a changed reference gives that word, a
    // calibration clears every word (or, with its table to follow, leaves
    // one a restore clears); "as found" and a job without such a task leave
    // it as it was.
    void one_rule_for_every_verdict_data()
    {
        QTest::addColumn<int>("hold");
        QTest::addColumn<not_applied_word>("before");
        QTest::addColumn<not_applied_word>("after");
        const not_applied_word none = not_applied_word::none;
        const not_applied_word restorable = not_applied_word::restorable;
        const not_applied_word reference = not_applied_word::reference_changed;
        const struct
        {
            const char *name;
            int hold;
            not_applied_word after[3]; // from none, restorable, reference
        } verdicts[] = {
            {"held", kCalibrationHeld, {none, none, reference}},
            {"not held", kCalibrationNotHeld, {restorable, restorable, reference}},
            {"reference changed", kCalibrationReferenceChanged, {reference, reference, reference}},
            {"calibrated", kCalibrationMadeAnew, {none, none, none}},
            {"calibrated, table to follow", kCalibrationMadeAnewTableToFollow, {restorable, restorable, restorable}},
            {"as found", kCalibrationAsFound, {none, restorable, reference}},
            {"no calibration task", kCalibrationHoldUnknown, {none, restorable, reference}},
        };
        const struct
        {
            const char *name;
            not_applied_word word;
        } befores[] = {{"held before", none}, {"restorable before", restorable}, {"reference before", reference}};
        for (const auto &verdict : verdicts)
            for (int before = 0; before < 3; ++before)
                QTest::addRow("%s, %s", verdict.name, befores[before].name)
                    << verdict.hold << befores[before].word << verdict.after[before];
    }
    void one_rule_for_every_verdict()
    {
        QFETCH(int, hold);
        QFETCH(not_applied_word, before);
        QFETCH(not_applied_word, after);
        headless_controller wall;
        create_two_display_wall(wall);
        held_calibration_store &list = *wall.controller().getHeldCalibrations();
        list.set_word(kModel, QStringLiteral("WALL-1"), not_applied_word::restorable);
        list.set_word(kModel, QStringLiteral("WALL-0"), before);

        apply_calibration_verdict(finished_job(0, hold), wall.layout(), list);
        QCOMPARE(list.word(kModel, QStringLiteral("WALL-0")), after);
        // No other display's word changes.
        QCOMPARE(list.word(kModel, QStringLiteral("WALL-1")), not_applied_word::restorable);
        // The next run reads the same word.
        wall.restart();
        QCOMPARE(wall.controller().getHeldCalibrations()->word(kModel, QStringLiteral("WALL-0")), after);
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
        list.set_word(kModel, QStringLiteral("WALL-1"), not_applied_word::restorable);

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

        QCOMPARE(list.wait_for_file(), 0);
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
        // Cut off until its next job gives back what the cut one found.
        QVERIFY(wall.controller().getRunsUnderWay()->cut_run(kModel, QStringLiteral("WALL-0")));
        QCOMPARE(wall.controller().getRunsUnderWay()->wait_for_file(), 0);
        held_calibration_store next_run(runs_path);
        QCOMPARE(next_run.load(), 0);
        QCOMPARE(next_run.size(), 1);
        QCOMPARE(wall.controller().getHeldCalibrations()->wait_for_file(), 0);
        held_calibration_store not_held(held_calibration_store::default_path());
        QCOMPARE(not_held.load(), 0);
        QVERIFY(not_held.not_held(kModel, QStringLiteral("WALL-0")));
    }

    // Both lists are written by their writer's thread, never by the
    // interface thread, which runs the pool and takes in the verdicts; the
    // list the window reads changes at once.
    void the_interface_thread_writes_no_list()
    {
        headless_controller wall;
        create_two_display_wall(wall);
        held_calibration_runs &runs = *wall.controller().getRunsUnderWay();
        held_calibration_store &not_held = *wall.controller().getHeldCalibrations();
        const file_writers writers;

        fake_worker_gate gate;
        gate.set_outcome([](job_list_item &job) { job.job_parameters.calibration_hold = kCalibrationNotHeld; });
        gate.release_all();
        QueryThreadPool pool(fake_workers(gate), QueryThreadPool::kMaxRunning);
        pool.add_job(QList<job_list_item>{calibration_job(1, 0), calibration_job(2, 1)});
        QTRY_COMPARE(pool.running_count(), 0);
        QVERIFY(not_held.not_held(kModel, QStringLiteral("WALL-0")));
        QVERIFY(not_held.not_held(kModel, QStringLiteral("WALL-1")));
        // Said by hand, too.
        not_held.set_word(kModel, QStringLiteral("WALL-9"), not_applied_word::reference_changed);
        QCOMPARE(not_held.word(kModel, QStringLiteral("WALL-9")), not_applied_word::reference_changed);
        QCOMPARE(runs.size(), 0);
        write_queued_ends(runs);
        QCOMPARE(not_held.wait_for_file(), 0);

        const QList<QThread *> note_writers = writers.threads(held_calibration_store::runs_under_way_path());
        QCOMPARE(note_writers.size(), 4); // two starts, two ends
        QVERIFY(!note_writers.contains(QThread::currentThread()));
        const QList<QThread *> word_writers = writers.threads(not_held.path());
        QCOMPARE(word_writers.size(), 3); // two verdicts, one by hand
        QVERIFY(!word_writers.contains(QThread::currentThread()));
    }

    // A full disk in the lists' folder ends no run: each job ends, its
    // display's word is in the list the window reads, and the writer tells
    // which file could not be written and why.
    void a_full_disk_ends_no_run()
    {
        headless_controller wall;
        create_two_display_wall(wall);
        held_calibration_writer &writer = *wall.controller().getHeldCalibrationWriter();
        held_calibration_store &not_held = *wall.controller().getHeldCalibrations();
        QSignalSpy failed(&writer, &held_calibration_writer::write_failed);
        const full_disk disk;

        fake_worker_gate gate;
        gate.set_outcome([](job_list_item &job) { job.job_parameters.calibration_hold = kCalibrationNotHeld; });
        gate.release_all();
        QueryThreadPool pool(fake_workers(gate), QueryThreadPool::kMaxRunning);
        QSignalSpy results(&pool, &QueryThreadPool::send_job_results);
        pool.add_job(QList<job_list_item>{calibration_job(1, 0), calibration_job(2, 1)});
        QTRY_COMPARE(results.count(), 2);
        QTRY_COMPARE(pool.running_count(), 0);
        QVERIFY(not_held.not_held(kModel, QStringLiteral("WALL-0")));
        QVERIFY(not_held.not_held(kModel, QStringLiteral("WALL-1")));
        QCOMPARE(wall.controller().getRunsUnderWay()->wait_for_file(), int(kSaveFileWriteFailed));
        QCOMPARE(not_held.wait_for_file(), int(kSaveFileWriteFailed));
        const QString reason = QString::fromLocal8Bit(std::strerror(ENOSPC));
        QCOMPARE(writer.unwritten(),
                 (QHash<QString, QString>{{not_held.path(), reason},
                                          {held_calibration_store::runs_under_way_path(), reason}}));
        QCOMPARE(failed.count(), 6); // two verdicts, two starts, two ends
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
        write_queued_ends(runs);
        QVERIFY(noted_on_disk(runs_path, QStringLiteral("WALL-0")));

        gate.release_all();
        QTRY_COMPARE(pool.running_count(), 0);
        QTRY_VERIFY(!noted_on_disk(runs_path, QStringLiteral("WALL-0")));
    }
};

QTEST_GUILESS_MAIN(tst_calibration_verdict)
#include "tst_calibration_verdict.moc"
