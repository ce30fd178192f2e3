// Opening a project on a real (virtual) X screen of a laptop's size: the
// wall view and the docks keep their room whether the project opens or not.
// A failed open once left the new, empty view squeezed between docks grown
// wide, and every later open kept that arrangement.
#include "main_window_fixture.h"
#include "window_on_screen.h"
#include "tests/support/modal_box_answerer.h"
#include "tests/support/rect_text.h"
#include "tests/support/special_files.h"

#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QGuiApplication>
#include <QtTest>

namespace {

// Where the wall view and the docks stand.
QStringList arrangement(Tessaline &window)
{
    QStringList places{rect_text(window.centralWidget()->geometry())};
    for (main_window_dock dock : {kActionsDock, kConnectionDock})
        places << rect_text(window.dock(dock)->geometry());
    return places;
}

} // namespace

class tst_open_keeps_the_docks : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"),
                 "runs on an X server (xvfb-run), where windows take real screen geometry");
    }
    void a_failed_open_keeps_the_arrangement_data();
    void a_failed_open_keeps_the_arrangement();
};

void tst_open_keeps_the_docks::a_failed_open_keeps_the_arrangement_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("a damaged file") << -1;
    QTest::newRow("a named pipe") << int(special_file::named_pipe);
    QTest::newRow("a folder") << int(special_file::folder);
}

void tst_open_keeps_the_docks::a_failed_open_keeps_the_arrangement()
{
    QFETCH(int, kind);
    main_window_fixture fixture;
    const QString project = fixture.projects_folder() + QStringLiteral("wall.tslw");
    QVERIFY(show_saved_wall(fixture, project));
    Tessaline &window = fixture.window();
    const QString bad = fixture.projects_folder() + QStringLiteral("bad.tslw");
    if (kind < 0) {
        QFile damaged(bad);
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        QVERIFY(damaged.write("not a project") > 0);
    } else {
        QVERIFY(make_special_file(special_file(kind), bad));
    }
    QCOMPARE(window.open_project_file(project), 0);
    settle_window();
    const QStringList before = arrangement(window);

    modal_box_answerer boxes({QMessageBox::Ok});
    QVERIFY(window.open_project_file(bad) != 0);
    settle_window();
    QCOMPARE(boxes.seen().size(), 1);
    QCOMPARE(arrangement(window), before);

    QCOMPARE(window.open_project_file(project), 0);
    settle_window();
    QCOMPARE(arrangement(window), before);
}

QTEST_MAIN(tst_open_keeps_the_docks)
#include "tst_open_keeps_the_docks.moc"
