/*
 * Tests CMonitorTracker, a store of per-display adjustment records keyed by the exact pair of
 * model name and serial number and kept in the order first stored. The helpers build records from
 * seeded or stamped values, write stream images byte by byte so that headers and counts can
 * disagree with the records, and check a store's contents index by index. The cases cover lookup
 * by copy and in place, replacement, the modified flag and the data_changed signal, the stream
 * round trip and its error codes, and many threads storing and reading at once.
 */
#include "colour/CMonitorTracker.h"
#include "colour/stream_record.h"
#include "record_fixtures.h"

#include <QSignalSpy>
#include <QtTest>

#include <atomic>
#include <thread>
#include <vector>

using namespace record_fixtures;

namespace {

// Builds a keyed record whose adjustment part comes from populated_adjust_value(seed), so records
// with different seeds can be told apart by compare_record.
monitor_tracker_item item(const QString &model, const QString &serial, int seed)
{
    monitor_tracker_item result(model, serial);
    // Assigning through the CAdjustValue base replaces only the inherited fields, so the model and
    // serial number set by the constructor stay.
    static_cast<CAdjustValue &>(result) = populated_adjust_value(seed);
    return result;
}

// Lays out the stream that CMonitorTracker::Write must produce: the magic, version and count as
// qint32, then each record's model name and serial number followed by its own Write. The count is
// passed apart from the list so that a test can write a count that disagrees with the records that
// follow.
QByteArray store_stream(qint32 magic, qint32 version, qint32 count,
                        const QList<monitor_tracker_item> &items)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    stream_record::prepare(out);
    out << magic << version << count;
    for (const monitor_tracker_item &i : items) {
        out << i.model_name << i.serial_number;
        i.Write(out);
    }
    return bytes;
}

QList<monitor_tracker_item> three_items()
{
    return {item("M652", "1A", 1), item("M652", "2B", 2), item("P404", "1A", 3)};
}

void fill(CMonitorTracker &tracker, const QList<monitor_tracker_item> &items)
{
    for (const monitor_tracker_item &i : items)
        tracker.SetAdjustValue(i);
}

// Checks that the store holds exactly these items, each at its list index: GetAdjustValue returns
// that index, keeps the keys in the record it fills and copies the stored fields into it.
void compare_contents(const CMonitorTracker &tracker, const QList<monitor_tracker_item> &items)
{
    QCOMPARE(tracker.GetCount(), items.size());
    for (int index = 0; index < items.size(); ++index) {
        monitor_tracker_item found(items[index].model_name, items[index].serial_number);
        QCOMPARE(tracker.GetAdjustValue(found), index);
        QCOMPARE(found.model_name, items[index].model_name);
        QCOMPARE(found.serial_number, items[index].serial_number);
        compare_record(found, items[index]);
    }
}

// A record whose fields all derive from one stamp, so that a copy mixed from
// two writes shows.
monitor_tracker_item stamped(const QString &model, const QString &serial, int stamp)
{
    monitor_tracker_item result(model, serial);
    result.backlight_setting = quint16(stamp);
    result.gain = {{double(stamp), stamp + 0.25, stamp + 0.5}};
    result.sensor_name = QString::number(stamp);
    result.software_build = stamp;
    result.measurements.uncorrected_greyscale = QVector<CCIEXYZ>(stamp % 7 + 1,
                                                                 CCIEXYZ(stamp, stamp, stamp));
    return result;
}

// True when every checked field still agrees with the software_build stamp; a record torn between
// two writes fails because its fields come from different stamps. gain[1] is not checked.
bool consistent(const monitor_tracker_item &record)
{
    const int stamp = record.software_build;
    return record.backlight_setting == quint16(stamp) && record.gain[0] == stamp
        && record.gain[2] == stamp + 0.5 && record.sensor_name == QString::number(stamp)
        && record.measurements.uncorrected_greyscale.size() == stamp % 7 + 1
        && record.measurements.uncorrected_greyscale.last().Z == stamp;
}

} // namespace

class tst_monitor_tracker : public QObject
{
    Q_OBJECT

private slots:
    void missing_display_gives_the_default_record()
    {
        CMonitorTracker tracker;
        fill(tracker, three_items());
        monitor_tracker_item query = item("M652", "9Z", 5);
        // A missing key returns -1 and resets the whole query, keys included, so the seed-5 values
        // from item() must be gone.
        QCOMPARE(tracker.GetAdjustValue(query), -1);
        QVERIFY(query.model_name.isEmpty());
        QVERIFY(query.serial_number.isEmpty());
        // Copied by assignment, which gives curves without a kind the Catmull-Rom kind.
        CAdjustValue expected;
        expected = CAdjustValue();
        compare_record(query, expected);
    }

    void keys_are_exact_and_case_sensitive()
    {
        CMonitorTracker tracker;
        fill(tracker, three_items());
        QCOMPARE(tracker.GetCount(), 3); // same serial, different models: two records
        // Lower-case "m652" misses the stored "M652": the key is not case folded.
        monitor_tracker_item query("m652", "1A");
        QCOMPARE(tracker.GetAdjustValue(query), -1);
        // Assigning a fresh keyed item drops the previous query's fields, so the build checked
        // below can only come from the store.
        query = monitor_tracker_item("P404", "1A");
        QCOMPARE(tracker.GetAdjustValue(query), 2);
        QCOMPARE(query.software_build, populated_adjust_value(3).software_build);
    }

    void a_record_is_read_in_place()
    {
        CMonitorTracker tracker;
        fill(tracker, three_items());
        qint32 build = 0;
        // ReadAdjustValue hands the stored record to the callback instead of filling a copy, and
        // returns whether the key was found.
        QVERIFY(tracker.ReadAdjustValue(QStringLiteral("P404"), QStringLiteral("1A"),
                                        [&build](const CAdjustValue &record) { build = record.software_build; }));
        QCOMPARE(build, populated_adjust_value(3).software_build);
        bool called = false;
        QVERIFY(!tracker.ReadAdjustValue(QStringLiteral("p404"), QStringLiteral("1A"),
                                         [&called](const CAdjustValue &) { called = true; }));
        // On a miss the callback is not run at all.
        QVERIFY(!called);
    }

    void storing_a_key_again_replaces_its_record()
    {
        CMonitorTracker tracker;
        // The spy is attached before the three first stores, so it counts them as well.
        QSignalSpy changed(&tracker, &CMonitorTracker::data_changed);
        fill(tracker, three_items());
        QVERIFY(tracker.IsModified());
        const monitor_tracker_item second = item("M652", "2B", 9);
        // Replacing returns 0, a success code and not the record's index; the record keeps its
        // place at index 1.
        QCOMPARE(tracker.SetAdjustValue(second), 0);
        // Three first stores plus the replacement: each store that changes data emits once.
        QCOMPARE(changed.count(), 4);
        QList<monitor_tracker_item> expected = three_items();
        expected[1] = second;
        compare_contents(tracker, expected);
    }

    // A check that stores a record back as it found it leaves nothing to save.
    void only_a_changed_record_marks_the_store_modified()
    {
        CMonitorTracker tracker;
        fill(tracker, three_items());
        tracker.SetModified(false);
        monitor_tracker_item copy("M652", "2B");
        tracker.GetAdjustValue(copy);
        // Storing back the exact copy that was fetched leaves the flag clear.
        tracker.SetAdjustValue(copy);
        QVERIFY(!tracker.IsModified());
        // One differing field is enough to count as a change.
        copy.software_build += 1;
        tracker.SetAdjustValue(copy);
        QVERIFY(tracker.IsModified());
        tracker.SetModified(false);
        // A key not yet stored marks the store modified.
        tracker.SetAdjustValue(item("Q100", "7C", 4));
        QVERIFY(tracker.IsModified());
    }

    void clear_empties_the_store()
    {
        CMonitorTracker tracker;
        fill(tracker, three_items());
        QSignalSpy changed(&tracker, &CMonitorTracker::data_changed);
        // Clear returns 0, empties the store, clears the modified flag and emits data_changed
        // once.
        QCOMPARE(tracker.Clear(), 0);
        QCOMPARE(tracker.GetCount(), 0);
        QVERIFY(!tracker.IsModified());
        QCOMPARE(changed.count(), 1);
    }

    void round_trip_keeps_records_and_order()
    {
        CMonitorTracker source;
        fill(source, three_items());
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            stream_record::prepare(out);
            QCOMPARE(source.Write(out), 0);
        }
        // Write must match the hand-built layout byte for byte: magic 43962, version 100, count 3,
        // then the records in insertion order.
        QCOMPARE(bytes, store_stream(43962, 100, 3, three_items()));

        CMonitorTracker copy;
        // The read must drop this earlier record, since compare_contents checks for exactly three
        // records.
        copy.SetAdjustValue(item("OLD", "0", 7));
        QSignalSpy changed(&copy, &CMonitorTracker::data_changed);
        QCOMPARE(read_into(copy, bytes), 0);
        QCOMPARE(changed.count(), 1);
        // A freshly read store counts as unmodified, and its records are flagged as loaded.
        QVERIFY(!copy.IsModified());
        compare_contents(copy, three_items());
        monitor_tracker_item query("M652", "2B");
        copy.GetAdjustValue(query);
        QVERIFY(query.loaded);
    }

    void header_errors_leave_the_store_data()
    {
        // Versions 99 and 101 on either side of 100 give -1501, a different magic gives -1502, and
        // a header cut to 6 of its 12 bytes gives -1503.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("code");
        QTest::newRow("version 101") << store_stream(43962, 101, 0, {}) << -1501;
        QTest::newRow("version 99") << store_stream(43962, 99, 0, {}) << -1501;
        QTest::newRow("wrong magic") << store_stream(43963, 100, 0, {}) << -1502;
        QTest::newRow("cut header") << store_stream(43962, 100, 0, {}).left(6) << -1503;
    }

    void header_errors_leave_the_store()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, code);
        CMonitorTracker tracker;
        fill(tracker, three_items());
        QSignalSpy changed(&tracker, &CMonitorTracker::data_changed);
        // A header error is found before anything changes: there is no signal, and the earlier
        // modified flag and all three records stay.
        QCOMPARE(read_into(tracker, bytes), code);
        QCOMPARE(changed.count(), 0);
        QVERIFY(tracker.IsModified());
        compare_contents(tracker, three_items());
    }

    void damaged_records_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("kept");
        const QByteArray good = store_stream(43962, 100, 3, three_items());
        // The byte size of the header plus the first record alone, so offsets past it fall inside
        // the second record.
        const int firstRecordEnd = store_stream(43962, 100, 1, three_items().mid(0, 1)).size();
        // Count errors give -1503: a negative or impossible count keeps nothing, while a count of
        // 4 over three records keeps the three read before the stream runs out.
        QTest::newRow("negative count") << store_stream(43962, 100, -1, {}) << -1503 << 0;
        QTest::newRow("impossible count") << store_stream(43962, 100, 0x10000000, three_items())
                                          << -1503 << 0;
        QTest::newRow("count above the records") << store_stream(43962, 100, 4, three_items())
                                                 << -1503 << 3;
        // 200 bytes are the 12 of the header and 188 of the first record, which must be longer
        // than that for the cut to fall inside it.
        QTest::newRow("cut in the first record") << good.left(200) << -1503 << 0;
        QTest::newRow("cut in the second record") << good.left(firstRecordEnd + 300) << -1503 << 1;
        QByteArray magic = good;
        // QDataStream writes a QString as a 32-bit byte length followed by UTF-16 data, so "M652"
        // takes 4 + 8 = 12 bytes and "2B" takes 4 + 4 = 8; firstRecordEnd + 20 is the start of the
        // second record's body, and the + 1 overwrites its second byte.
        magic[firstRecordEnd + 12 + 8 + 1] = 'X'; // behind the keys "M652" and "2B"
        QTest::newRow("second record's magic") << magic << -1502 << 1;
    }

    void damaged_records()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, code);
        QFETCH(int, kept);
        CMonitorTracker tracker;
        // The "OLD" record shows that a read empties the store before reading the records: even
        // when kept is 0, it must be gone.
        tracker.SetAdjustValue(item("OLD", "0", 7));
        QSignalSpy changed(&tracker, &CMonitorTracker::data_changed);
        // Past a good header, the records read before the damage stay in order.
        QCOMPARE(read_into(tracker, bytes), code);
        // The records before the damage stay; the store reports no change
        // so that a half-read project is not taken for a loaded one.
        compare_contents(tracker, three_items().mid(0, kept));
        QCOMPARE(changed.count(), 0);
    }

    void repeated_keys_in_a_stream_keep_one_record()
    {
        const QList<monitor_tracker_item> stored = {item("M652", "1A", 1), item("M652", "2B", 2),
                                                    item("M652", "1A", 3)};
        CMonitorTracker tracker;
        // Within a stream, a repeated key replaces the earlier record in place: the third record
        // takes index 0 and the count drops to two.
        QCOMPARE(read_into(tracker, store_stream(43962, 100, 3, stored)), 0);
        compare_contents(tracker, {stored[2], stored[1]});
    }

    void write_failure_is_reported()
    {
        QBuffer closed; // never opened: every write fails
        QDataStream out(&closed);
        CMonitorTracker empty;
        // An empty store still writes its header, so a device that cannot be written gives -1504;
        // the full store only has to report some negative code.
        QCOMPARE(empty.Write(out), -1504);
        CMonitorTracker full;
        fill(full, three_items());
        QVERIFY(full.Write(out) < 0);
    }

    void contention_keeps_records_whole()
    {
        // Writers on many threads, each on its own display and all on one
        // shared display, while readers copy records out. data_changed is
        // handled on the emitting thread and looks the record up again, which
        // would deadlock if the signal were emitted under the store's mutex.
        constexpr int kThreads = 24;
        // 24 threads of 500 rounds each; the stamp t * 500 + round is different for every thread
        // and round.
        constexpr int kRounds = 500;
        CMonitorTracker tracker;
        std::atomic<int> notifications{0};
        std::atomic<int> torn{0};
        // A direct connection runs the lambda on the storing thread right after each store, while
        // other threads may be writing the shared record.
        connect(&tracker, &CMonitorTracker::data_changed, &tracker, [&] {
            monitor_tracker_item shared("SHARED", "0");
            if (tracker.GetAdjustValue(shared) >= 0 && !consistent(shared))
                ++torn;
            ++notifications;
        }, Qt::DirectConnection);

        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&tracker, &torn, t] {
                const QString own = QString::number(t);
                for (int round = 0; round < kRounds; ++round) {
                    const int stamp = t * kRounds + round;
                    // Both stores of a round carry a stamp no earlier store used, so every call is
                    // a change and emits data_changed.
                    tracker.SetAdjustValue(stamped("OWN", own, stamp));
                    tracker.SetAdjustValue(stamped("SHARED", "0", stamp));
                    monitor_tracker_item mine("OWN", own);
                    // Only this thread writes its own display, so the copy read back must carry
                    // this round's stamp.
                    if (tracker.GetAdjustValue(mine) < 0 || !consistent(mine)
                        || mine.software_build != stamp)
                        ++torn;
                }
            });
        }
        for (std::thread &thread : threads)
            thread.join();

        QCOMPARE(torn.load(), 0);
        // Two stores per round for each thread: 2 × 24 × 500 = 24000 signals.
        QCOMPARE(notifications.load(), 2 * kThreads * kRounds);
        // The 24 own displays plus the shared one.
        QCOMPARE(tracker.GetCount(), kThreads + 1);
        for (int t = 0; t < kThreads; ++t) {
            monitor_tracker_item mine("OWN", QString::number(t));
            QVERIFY(tracker.GetAdjustValue(mine) >= 0);
            QCOMPARE(mine.software_build, t * kRounds + kRounds - 1);
        }
        monitor_tracker_item shared("SHARED", "0");
        QVERIFY(tracker.GetAdjustValue(shared) >= 0);
        QVERIFY(consistent(shared));
        // Each thread's last round has the stamp t * 500 + 499, so whichever thread wrote the
        // shared record last, its stamp modulo 500 is 499.
        QCOMPARE(shared.software_build % kRounds, kRounds - 1);
    }
};

// QTEST_APPLESS_MAIN runs the slots without an application object; the direct connection above
// needs no event loop.
QTEST_APPLESS_MAIN(tst_monitor_tracker)
#include "tst_monitor_tracker.moc"
