// Where a kept main window comes back: its inside exactly where it was while
// the frame the window system drew around it still lies inside the screen's
// free area, and brought inside that area otherwise; and what the kept bytes
// tell of the inside and the frame.
#include "app/window/window_placement.h"

#include <QWidget>
#include <QtTest>

Q_DECLARE_METATYPE(QMargins)

namespace {

// A laptop's screen, and one with a task bar along its top.
const QRect kLaptop(0, 0, 1366, 768);
const QRect kBelowTaskBar(0, 30, 1366, 738);
// A window manager's title bar and borders; none without a window manager.
constexpr QMargins kTitleBar(1, 20, 1, 5);
constexpr QMargins kNoFrame(0, 0, 0, 0);

} // namespace

class tst_window_placement : public QObject
{
    Q_OBJECT

private slots:
    void keeps_the_window_where_it_fits_data();
    void keeps_the_window_where_it_fits();
    void reads_the_inside_and_the_frame();
};

void tst_window_placement::keeps_the_window_where_it_fits_data()
{
    QTest::addColumn<QRect>("inside");
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QRect>("placed");
    // Kept as they are: the frame lies inside the free area.
    QTest::newRow("first start's place, window manager")
        << QRect(43, 44, 1274, 676) << kTitleBar << kLaptop << QRect(43, 44, 1274, 676);
    QTest::newRow("frame down to the bottom edge")
        << QRect(43, 87, 1274, 676) << kTitleBar << kLaptop << QRect(43, 87, 1274, 676);
    QTest::newRow("frame in the top-left corner")
        << QRect(1, 20, 900, 600) << kTitleBar << kLaptop << QRect(1, 20, 900, 600);
    QTest::newRow("filling the screen, no window manager")
        << QRect(0, 0, 1366, 768) << kNoFrame << kLaptop << QRect(0, 0, 1366, 768);
    QTest::newRow("small, below a task bar")
        << QRect(200, 80, 500, 300) << kTitleBar << kBelowTaskBar << QRect(200, 80, 500, 300);
    // Brought inside: the frame leaves the free area.
    QTest::newRow("frame below the bottom edge")
        << QRect(43, 100, 1274, 676) << kTitleBar << kLaptop << QRect(43, 87, 1274, 676);
    QTest::newRow("title bar under a task bar")
        << QRect(43, 44, 1274, 600) << kTitleBar << kBelowTaskBar << QRect(43, 50, 1274, 600);
    QTest::newRow("left of the screen") << QRect(-300, 50, 800, 600) << kTitleBar << kLaptop << QRect(1, 50, 800, 600);
    QTest::newRow("kept on a larger screen")
        << QRect(40, 30, 2400, 1300) << kTitleBar << kLaptop << QRect(1, 20, 1364, 743);
}

void tst_window_placement::keeps_the_window_where_it_fits()
{
    QFETCH(QRect, inside);
    QFETCH(QMargins, frame);
    QFETCH(QRect, available);
    QFETCH(QRect, placed);
    QCOMPARE(placement_inside({inside, frame}, available), placed);
}

void tst_window_placement::reads_the_inside_and_the_frame()
{
    QWidget window;
    window.setGeometry(120, 90, 640, 480);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QRect frame = window.frameGeometry();
    const QRect inside = window.geometry();
    const kept_window_placement kept = read_kept_placement(window.saveGeometry(), QRect());
    QCOMPARE(kept.inside, inside);
    QCOMPARE(kept.inside.marginsAdded(kept.frame), frame);

    // Bytes of no window: what the restore made of them, in an assumed frame.
    const QRect restored(10, 20, 700, 500);
    for (const QByteArray &bytes : {QByteArray(), QByteArray("not a window"), window.saveGeometry().left(20)}) {
        const kept_window_placement unread = read_kept_placement(bytes, restored);
        QCOMPARE(unread.inside, restored);
        QVERIFY(!unread.frame.isNull());
    }
}

QTEST_MAIN(tst_window_placement)
#include "tst_window_placement.moc"
