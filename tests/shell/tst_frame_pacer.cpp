#include "shell/frame_pacer.h"

#include <QtTest>

namespace {

// Time that moves only when the test moves it, so that how long the lines
// between take does not matter.
struct test_clock
{
    qint64 ms = 0;
    frame_pacer::clock reader()
    {
        return [this] { return ms; };
    }
};

} // namespace

class tst_frame_pacer : public QObject
{
    Q_OBJECT

private slots:
    // A lone change shows at once; the changes that follow within the frame
    // show once, at its end and not before; another key is not held by the first.
    void a_burst_reaches_the_screen_once_a_frame()
    {
        test_clock time;
        QList<int> delivered;
        frame_pacer pacer([&delivered](int key) { delivered << key; }, time.reader());
        pacer.request(1);
        QCOMPARE(delivered, QList<int>{1});
        time.ms = 10;
        for (int i = 0; i < 50; ++i)
            pacer.request(1);
        pacer.request(2);
        QCOMPARE(delivered, (QList<int>{1, 2}));
        time.ms = frame_pacer::kFrameMs - 1;
        QTest::qWait(3 * frame_pacer::kFrameMs);
        QCOMPARE(delivered, (QList<int>{1, 2}));
        time.ms = frame_pacer::kFrameMs;
        QTRY_COMPARE(delivered, (QList<int>{1, 2, 1}));
        time.ms = 4 * frame_pacer::kFrameMs;
        QTest::qWait(3 * frame_pacer::kFrameMs);
        QCOMPARE(delivered, (QList<int>{1, 2, 1}));
        // A frame after the last, a change shows at once again.
        pacer.request(1);
        QCOMPARE(delivered, (QList<int>{1, 2, 1, 1}));
    }

    // The end of a job passes its key's held change on at once, and only a held one.
    void a_flush_passes_a_held_change_on_now()
    {
        test_clock time;
        QList<int> delivered;
        frame_pacer pacer([&delivered](int key) { delivered << key; }, time.reader());
        pacer.flush(3);
        QVERIFY(delivered.isEmpty());
        pacer.request(3);
        pacer.request(3);
        pacer.request(4);
        pacer.request(4);
        pacer.flush(3);
        QCOMPARE(delivered, (QList<int>{3, 4, 3}));
        time.ms = frame_pacer::kFrameMs;
        QTRY_COMPARE(delivered, (QList<int>{3, 4, 3, 4}));
        time.ms = 4 * frame_pacer::kFrameMs;
        QTest::qWait(3 * frame_pacer::kFrameMs);
        QCOMPARE(delivered.size(), 4);
    }
};

QTEST_MAIN(tst_frame_pacer)
#include "tst_frame_pacer.moc"
