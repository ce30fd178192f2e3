// Where the main window opens on a real (virtual) X screen of a laptop's or a
// desktop's size: with nothing stored, large enough to work in and inside the
// screen's free area, the docks in view on the right whole; with a stored
// window, as it was kept, brought inside the screen when it was kept on a
// larger one, and its docks as the user arranged them. The Layout Wizard it
// opens lies inside the screen's free area on every page, buttons in view.
#include "tests/app/e2e/docks_in_view.h"
#include "tests/app/window/main_window_fixture.h"
#include "tests/layout_setup/layout_wizard_driver.h"
#include "tests/support/rect_text.h"

#include <QAction>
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

// What is wrong with the wizard's page shown now: the wizard leaves the
// screen's free area, or its way on (Next or Finish) or Cancel is out of view.
QString wizard_page_fault(QWizard &wizard)
{
    QTest::qWait(50);
    // The wizard's answers from a busy X server, in before they are read.
    QGuiApplication::sync();
    QCoreApplication::processEvents();
    const QRect available = wizard.screen()->availableGeometry();
    const QRect frame = wizard.frameGeometry();
    const QString where = QStringLiteral("page %1 \"%2\" at %3 on %4")
                              .arg(wizard.currentId())
                              .arg(wizard.currentPage()->title(), rect_text(frame), rect_text(available));
    if (!available.contains(frame))
        return where + QStringLiteral(" leaves the free area");
    for (QWizard::WizardButton which : {QWizard::NextButton, QWizard::FinishButton, QWizard::CancelButton}) {
        QAbstractButton *button = wizard.button(which);
        if (!button->isVisible())
            continue;
        const QRect shown(button->mapToGlobal(QPoint()), button->size());
        if (!frame.contains(shown))
            return QStringLiteral("%1: \"%2\" at %3 is out of view").arg(where, button->text(), rect_text(shown));
    }
    return QString();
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
    void layout_wizard_fits_on_every_page_data();
    void layout_wizard_fits_on_every_page();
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

// Each road through the wizard passes its own pages: the cabling pages of
// LAN and RS-232, the address page, and the corner and order pages that a
// single display skips.
void tst_first_window::layout_wizard_fits_on_every_page_data()
{
    using namespace layout_wizard_driver;
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("link");
    QTest::addColumn<QString>("pages");
    QTest::newRow("LAN, one by one") << 2 << 2 << int(separate_lan) << QStringLiteral("0-1-2-3-4-7-8-9-10-11-12");
    QTest::newRow("LAN daisy chain") << 3 << 2 << int(lan_chain_translated)
                                     << QStringLiteral("0-1-2-3-4-5-7-8-9-10-11-12");
    QTest::newRow("LAN, then RS-232 daisy chain") << 2 << 2 << int(lan_then_rs232_chain)
                                                  << QStringLiteral("0-1-2-3-4-7-8-9-10-11-12");
    QTest::newRow("RS-232 daisy chain") << 2 << 3 << int(rs232_chain) << QStringLiteral("0-1-2-3-6-8-9-10-11-12");
    QTest::newRow("RS-232, then LAN daisy chain") << 2 << 2 << int(rs232_then_lan_chain)
                                                  << QStringLiteral("0-1-2-3-6-9-10-11-12");
    QTest::newRow("one display, LAN") << 1 << 1 << int(separate_lan) << QStringLiteral("0-1-2-3-7-8-11-12");
    QTest::newRow("one display, RS-232") << 1 << 1 << int(rs232_chain) << QStringLiteral("0-1-2-3-8-11-12");
}

void tst_first_window::layout_wizard_fits_on_every_page()
{
    using namespace layout_wizard_driver;
    QFETCH(int, columns);
    QFETCH(int, rows);
    QFETCH(int, link);
    QFETCH(QString, pages);
    wall_description wall;
    wall.columns = columns;
    wall.rows = rows;
    wall.link = link_kind(link);
    main_window_fixture fixture;
    Tessaline &window = fixture.window();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QStringList visited;
    QStringList faults;
    bool opened = false;
    when_wizard_opens([&](display_layout_wizard_advanced &wizard) {
        opened = QTest::qWaitForWindowExposed(&wizard);
        for (int guard = 0; opened && guard < kLayoutWizardPageCount; ++guard) {
            visited << QString::number(wizard.currentId());
            faults << wizard_page_fault(wizard);
            if (wizard.currentId() == kSummaryPage)
                break;
            answer_page(wizard, wall);
            if (!next(wizard))
                break;
        }
    });
    window.findChild<QAction *>(QStringLiteral("actionLayout"))->trigger();
    QVERIFY2(opened, "the wizard did not show");
    QCOMPARE(visited.join(QLatin1Char('-')), pages);
    faults.removeAll(QString());
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
}

QTEST_MAIN(tst_first_window)
#include "tst_first_window.moc"
