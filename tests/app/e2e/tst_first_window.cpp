// Where the main window opens on a real (virtual) X screen of a laptop's or a
// desktop's size: with nothing stored, large enough to work in and inside the
// screen's free area, the docks in view on the right whole; with a stored
// window, as it was kept, brought inside the screen when it was kept on a
// larger one, and its docks as the user arranged them.
#include "tests/app/e2e/docks_in_view.h"
#include "tests/app/window/main_window_fixture.h"
#include "tests/support/rect_text.h"

#include <QDockWidget>
#include <QGuiApplication>
#include <QScreen>
#include <QtTest>

namespace {

// The window's form size, below which it is not made.
constexpr QSize kSmallest(600, 400);

QByteArray stored_geometry(const QRect &placement)
{
    QWidget kept;
    kept.move(placement.topLeft());
    kept.resize(placement.size());
    return kept.saveGeometry();
}

} // namespace

class tst_first_window : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"),
                 "runs on an X server (xvfb-run), where windows take real screen geometry");
    }
    void opens_inside_the_screen_data();
    void opens_inside_the_screen();
    void keeps_the_docks_as_arranged();
};

void tst_first_window::opens_inside_the_screen_data()
{
    QTest::addColumn<QRect>("stored"); // frame position and size inside; null: nothing stored
    QTest::addColumn<bool>("kept");    // the stored window fits: it opens as it was
    QTest::newRow("first start") << QRect() << false;
    QTest::newRow("stored, fits every screen") << QRect(100, 80, 900, 600) << true;
    QTest::newRow("stored on a larger screen") << QRect(40, 30, 2400, 1300) << false;
}

void tst_first_window::opens_inside_the_screen()
{
    QFETCH(QRect, stored);
    QFETCH(bool, kept);
    main_window_fixture fixture;
    if (!stored.isNull())
        fixture.preferences().SetMainWindowGeometry(stored_geometry(stored));
    Tessaline &window = fixture.window();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The placement's answers from a busy X server, in before they are read.
    QGuiApplication::sync();

    const QRect available = window.screen()->availableGeometry();
    const QRect frame = window.frameGeometry();
    QVERIFY2(available.contains(frame),
             qPrintable(QStringLiteral("the window %1 leaves the free area %2").arg(rect_text(frame), rect_text(available))));
    if (stored.isNull()) {
        // Most of the screen, with the wall view taking most of the window.
        QVERIFY2(frame.width() * 5 >= available.width() * 4 && frame.height() * 5 >= available.height() * 4,
                 qPrintable(rect_text(frame)));
        const int wall = window.centralWidget()->width();
        QVERIFY2(2 * wall >= window.width(),
                 qPrintable(QStringLiteral("the wall view is %1 of %2").arg(wall).arg(window.width())));
        // Where a wall is first connected: shown (nearly) whole, even where
        // the docks below it must scroll. The dock area adds a few pixels of
        // its own, which it takes from what it was asked for.
        const auto *connection = window.findChild<QDockWidget *>(QStringLiteral("Connection"));
        QVERIFY(connection);
        const int asked = connection->sizeHint().height();
        QTRY_VERIFY2(connection->height() * 20 >= asked * 19,
                     qPrintable(QStringLiteral("the Connection dock is %1 of %2").arg(connection->height()).arg(asked)));
        // Where the column cannot hold every dock, those below are tabbed.
        QTRY_VERIFY2(docks_shown_short(window, Qt::RightDockWidgetArea).isEmpty(),
                     qPrintable(docks_shown_short(window, Qt::RightDockWidgetArea).join(", ")));
    } else if (kept) {
        QCOMPARE(QRect(window.pos(), window.size()), stored);
    } else {
        QVERIFY(window.width() < stored.width() && window.height() < stored.height());
        QVERIFY(window.width() >= kSmallest.width() && window.height() >= kSmallest.height());
    }
}

// Docks the user took out of their tabs stay out at the next start, on a
// screen where a first start tabs them.
void tst_first_window::keeps_the_docks_as_arranged()
{
    main_window_fixture fixture;
    Tessaline &first = fixture.window();
    first.show();
    QVERIFY(QTest::qWaitForWindowExposed(&first));
    QDockWidget *colorimeter = first.dock(kColorimeterDock);
    QTRY_VERIFY(!first.tabifiedDockWidgets(colorimeter).isEmpty());
    first.addDockWidget(Qt::RightDockWidgetArea, colorimeter);
    QVERIFY(first.tabifiedDockWidgets(colorimeter).isEmpty());
    QVERIFY(first.close());

    Tessaline &second = fixture.new_window();
    second.show();
    QVERIFY(QTest::qWaitForWindowExposed(&second));
    // The turn of the event loop in which a first start tabs the docks.
    QCoreApplication::processEvents();
    QCOMPARE(second.dockWidgetArea(second.dock(kColorimeterDock)), Qt::RightDockWidgetArea);
    QVERIFY(second.tabifiedDockWidgets(second.dock(kColorimeterDock)).isEmpty());
}

QTEST_MAIN(tst_first_window)
#include "tst_first_window.moc"
