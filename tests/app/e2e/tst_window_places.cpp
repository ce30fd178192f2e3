// The main window and the dialogs of its menus on a laptop's (virtual) X
// screen, without a window manager and under one (openbox): the dialogs open
// centred over the window, and each start in an unchanged layout puts the
// window exactly where the last one left it, frame and inside.
#include "tests/app/window/main_window_fixture.h"
#include "tests/dialogs/modal_answer.h"
#include "tests/support/rect_text.h"

#include <QAction>
#include <QDialog>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest>

namespace {

// Away from the screen's centre, so that a dialog centred on the screen
// does not pass for one centred over the window.
const QRect kWindowPlace(420, 110, 900, 600);
// QDialog centres a dialog's frame by a frame it guesses (up to 10 by 40
// pixels) where the window system has drawn none.
constexpr int kCentreSlack = 50;
constexpr int kWindowManagerPatienceMs = 20000;

struct opened_dialog
{
    QString name;
    QWidget *parent = nullptr;
    QRect frame;
};

// Runs |action| of |window| and notes the modal dialog it opens, then
// closes it unanswered.
opened_dialog open_and_close(Tessaline &window, const QString &action)
{
    opened_dialog seen;
    when_modal_shows<QDialog>([&seen](QDialog *dialog) {
        // The X server's answers to the dialog's placement, in before it is measured.
        if (QTest::qWaitForWindowExposed(dialog))
            QGuiApplication::sync();
        seen = {QString::fromLatin1(dialog->metaObject()->className()), dialog->parentWidget(),
                dialog->frameGeometry()};
        dialog->reject();
    });
    window.findChild<QAction *>(action)->trigger();
    return seen;
}

} // namespace

class tst_window_places : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"),
                 "runs on an X server (xvfb-run), where windows take real screen geometry");
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty(),
                 "needs the window manager openbox (scripts/install-deps.sh installs it)");
    }
    void cleanup() { cancel_pending_modal_answers(); }
    void cleanupTestCase() { stop_window_manager(); }

    // In this order, the rows without a window manager first: once started, it stays.
    void dialogs_open_over_the_window_data();
    void dialogs_open_over_the_window();
    void opens_where_it_was_closed_data();
    void opens_where_it_was_closed();

private:
    void start_window_manager();
    void stop_window_manager();

    QTemporaryDir m_home;
    QProcess m_windowManager;
};

void tst_window_places::start_window_manager()
{
    if (m_windowManager.state() != QProcess::NotRunning)
        return;
    QVERIFY(m_home.isValid());
    // Its settings and log in a home of its own; it says when it manages windows.
    const QString ready = m_home.filePath(QStringLiteral("ready"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *variable : {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"})
        environment.insert(QString::fromLatin1(variable), m_home.path());
    m_windowManager.setProcessEnvironment(environment);
    m_windowManager.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_windowManager.setStandardOutputFile(QProcess::nullDevice());
    m_windowManager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable"), QStringLiteral("--startup"),
                                                      QStringLiteral("touch '%1'").arg(ready)});
    QVERIFY2(m_windowManager.waitForStarted(), qPrintable(m_windowManager.errorString()));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(ready), kWindowManagerPatienceMs);
}

void tst_window_places::stop_window_manager()
{
    if (m_windowManager.state() == QProcess::NotRunning)
        return;
    m_windowManager.terminate();
    if (!m_windowManager.waitForFinished())
        m_windowManager.kill();
    m_windowManager.waitForFinished();
}

// The Layout Wizard and the Calibration Order centre themselves on the screen.
void tst_window_places::dialogs_open_over_the_window_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("Preferences") << QStringLiteral("actionPreferences");
    QTest::newRow("Tile Matrix Wizard") << QStringLiteral("actionTile_Matrix_Wizard");
    QTest::newRow("Calibration Target") << QStringLiteral("actionTarget");
    QTest::newRow("About") << QStringLiteral("actionAbout");
}

void tst_window_places::dialogs_open_over_the_window()
{
    QFETCH(QString, action);
    main_window_fixture fixture;
    fixture.wall().create_wall(2, 2); // for the Tile Matrix Wizard
    Tessaline &window = fixture.window();
    window.setGeometry(kWindowPlace);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QGuiApplication::sync();

    const opened_dialog dialog = open_and_close(window, action);
    QVERIFY2(!dialog.frame.isNull(), "no dialog opened");
    QVERIFY2(dialog.parent == &window, qPrintable(dialog.name + QStringLiteral(" belongs to no window")));
    const QPoint off = dialog.frame.center() - window.frameGeometry().center();
    QVERIFY2(qAbs(off.x()) <= kCentreSlack && qAbs(off.y()) <= kCentreSlack,
             qPrintable(QStringLiteral("%1 opens at %2, the window is at %3")
                            .arg(dialog.name, rect_text(dialog.frame), rect_text(window.frameGeometry()))));
}

void tst_window_places::opens_where_it_was_closed_data()
{
    QTest::addColumn<bool>("managed");
    QTest::addColumn<bool>("moved"); // to the screen's top-left corner, else where it first opened
    QTest::newRow("no window manager") << false << false;
    QTest::newRow("no window manager, in the corner") << false << true;
    QTest::newRow("window manager") << true << false;
    QTest::newRow("window manager, in the corner") << true << true;
}

void tst_window_places::opens_where_it_was_closed()
{
    QFETCH(bool, managed);
    QFETCH(bool, moved);
    if (managed)
        start_window_manager();
    if (QTest::currentTestFailed())
        return;
    main_window_fixture fixture;
    Tessaline &first = fixture.window();
    first.show();
    QVERIFY(QTest::qWaitForWindowExposed(&first));
    if (managed)
        QTRY_VERIFY(!first.windowHandle()->frameMargins().isNull());
    if (moved) {
        first.move(first.screen()->availableGeometry().topLeft());
        QTRY_COMPARE(first.frameGeometry().topLeft(), first.screen()->availableGeometry().topLeft());
    }
    QGuiApplication::sync();
    const QRect inside = first.geometry();
    const QRect frame = first.frameGeometry();
    QVERIFY(first.close());

    for (int start = 2; start <= 4; ++start) {
        Tessaline &next = fixture.new_window();
        next.show();
        QVERIFY(QTest::qWaitForWindowExposed(&next));
        QGuiApplication::sync();
        QTRY_VERIFY2(next.geometry() == inside && next.frameGeometry() == frame,
                     qPrintable(QStringLiteral("start %1: the window is at %2 inside %3, was at %4 inside %5")
                                    .arg(start)
                                    .arg(rect_text(next.frameGeometry()), rect_text(next.geometry()), rect_text(frame),
                                         rect_text(inside))));
        QVERIFY(next.close());
    }
}

QTEST_MAIN(tst_window_places)
#include "tst_window_places.moc"
