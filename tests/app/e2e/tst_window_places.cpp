// The main window on a laptop's (virtual) X screen, without a window manager
// and under one (openbox): each start in an unchanged layout puts the window
// exactly where the last one left it, frame and inside.
#include "tests/app/window/main_window_fixture.h"
#include "tests/support/rect_text.h"

#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest>

namespace {

constexpr int kWindowManagerPatienceMs = 20000;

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
    void cleanupTestCase() { stop_window_manager(); }

    // In this order, the rows without a window manager first: once started, it stays.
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
                                    .arg(rect_text(next.frameGeometry()), rect_text(next.geometry()),
                                         rect_text(frame), rect_text(inside))));
        QVERIFY(next.close());
    }
}

QTEST_MAIN(tst_window_places)
#include "tst_window_places.moc"
