/*
 * Checks that QLabelAutoDPI, given a resource picture name, shows the double-size picture only
 * when the label's pixel ratio is above 1 and such a picture exists, and that showing the label
 * keeps the picture it loaded. Resources are registered once before any label reads a ":/images"
 * path. The picture test takes its rows from the data function: each gives a picture's logical
 * size and whether it has a double-size file.
 */
#include "resources/tessaline_resources.h"
#include "shell/ui/qlabel_auto_dpi.h"

#include <QApplication>
#include <QtTest>

// Runs once at the screen's own ratio and once with the screen scaled by 2
// (QT_SCALE_FACTOR), where the double-size pictures must be chosen.
class tst_qlabel_auto_dpi : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void picks_the_picture_for_the_screen_data();
    void picks_the_picture_for_the_screen();
    void keeps_its_picture_when_shown();
};

void tst_qlabel_auto_dpi::initTestCase()
{
    // Must run before any test, or the ":/images" names passed to setPixmapByFileName do not
    // resolve.
    tessaline_init_resources();
    if (qgetenv("QT_SCALE_FACTOR") == "2")
        QCOMPARE(qApp->devicePixelRatio(), 2.0);
}

void tst_qlabel_auto_dpi::picks_the_picture_for_the_screen_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("logicalSize");
    QTest::addColumn<bool>("hasDoubleSize");
    QTest::newRow("icon with double size") << QStringLiteral(":/images/Resources/varkel icon.png") << QSize(32, 32)
                                           << true;
    QTest::newRow("splash without") << QStringLiteral(":/images/Resources/splashkq.png") << QSize(400, 120)
                                    << false;
}

void tst_qlabel_auto_dpi::picks_the_picture_for_the_screen()
{
    QFETCH(QString, name);
    QFETCH(QSize, logicalSize);
    QFETCH(bool, hasDoubleSize);
    QLabelAutoDPI label;
    label.setPixmapByFileName(name);
    const int ratio = label.devicePixelRatio();
    // At ratio 2 the icon row expects 64x64 pixels at pixmap ratio 2. The splash row stays 400x120
    // at ratio 1 because it has no double-size file.
    const int scale = ratio > 1 && hasDoubleSize ? 2 : 1;
    const QPixmap shown = label.pixmap(Qt::ReturnByValue);
    QCOMPARE(shown.size(), logicalSize * scale);
    QCOMPARE(shown.devicePixelRatio(), qreal(scale));
}

void tst_qlabel_auto_dpi::keeps_its_picture_when_shown()
{
    QLabelAutoDPI label;
    label.setPixmapByFileName(QStringLiteral(":/images/Resources/control ball.png"));
    const QPixmap before = label.pixmap(Qt::ReturnByValue);
    label.show();
    // Waits for exposure so the second pixmap is read after the label is placed on its screen.
    QVERIFY(QTest::qWaitForWindowExposed(&label));
    const QPixmap after = label.pixmap(Qt::ReturnByValue);
    QCOMPARE(after.size(), before.size());
    QCOMPARE(after.devicePixelRatio(), before.devicePixelRatio());
    // The control ball is 16x16 logical, so at a ratio above 1 it must be 32x32 pixels.
    QCOMPARE(after.size(), QSize(16, 16) * (label.devicePixelRatio() > 1 ? 2 : 1));
}

QTEST_MAIN(tst_qlabel_auto_dpi)
#include "tst_qlabel_auto_dpi.moc"
