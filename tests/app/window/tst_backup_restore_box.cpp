// The message after an unclean shutdown on a real (virtual) X screen of a
// laptop's size: however many damaged copies came before the one restored,
// the box stays inside the screen's free area with its OK button in view.
#include "controller/layout_manager.h"
#include "main_window_fixture.h"
#include "project_parts.h"
#include "tests/support/rect_text.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

class tst_backup_restore_box : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"),
                 "runs on an X server (xvfb-run), where windows take real screen geometry");
    }
    void many_damaged_copies_fit_the_screen();
};

void tst_backup_restore_box::many_damaged_copies_fit_the_screen()
{
    constexpr int kDamaged = 10;
    main_window_fixture fixture;
    const QString folder = fixture.backups_folder();
    QVERIFY(QDir().mkpath(folder));
    // The oldest copy reads; each newer one is cut short.
    for (int i = 0; i <= kDamaged; ++i) {
        const QString path = folder + QStringLiteral("~tslw_backup_wall_2024-05-01T1010%1.tslw").arg(i, 2, 10, QLatin1Char('0'));
        project_parts project;
        project.create_wall(3, 1);
        QCOMPARE(project.write(path), 0);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        if (i > 0)
            QVERIFY(file.resize(file.size() - 4));
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(i - 3600), QFileDevice::FileModificationTime));
    }
    shutdown_marker::write(true);
    Tessaline &window = fixture.window();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QRect available;
    QRect frame;
    QRect okButton;
    modal_box_answerer boxes({QMessageBox::Ok});
    boxes.set_before_answer([&](int) {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !QTest::qWaitForWindowExposed(box))
            return;
        // The X server's answers to the box's placement, in before it is measured.
        QGuiApplication::sync();
        available = box->screen()->availableGeometry();
        frame = box->frameGeometry();
        if (const QAbstractButton *ok = box->button(QMessageBox::Ok); ok && ok->isVisible())
            okButton = QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size());
    });
    window.showNewFeatures();

    QCOMPARE(boxes.seen().size(), 1);
    QVERIFY2(!frame.isNull() && available.contains(frame),
             qPrintable(QStringLiteral("the box %1 leaves the free area %2").arg(rect_text(frame), rect_text(available))));
    QVERIFY2(!okButton.isNull() && available.contains(okButton),
             qPrintable(QStringLiteral("the OK button %1 is not in view").arg(rect_text(okButton))));

    // The copy restored by name, the others counted, every one in the details.
    QCOMPARE(fixture.wall().layout().item_count(), 3);
    const modal_box_answerer::seen_box &box = boxes.seen().first();
    QVERIFY2(box.text.contains(QStringLiteral("Restored copy: %1~tslw_backup_wall_2024-05-01T101000.tslw").arg(folder)),
             qPrintable(box.text));
    QVERIFY2(box.text.contains(QStringLiteral("(%1)").arg(kDamaged)), qPrintable(box.text));
    for (int i = 1; i <= kDamaged; ++i) {
        const QString name = QStringLiteral("~tslw_backup_wall_2024-05-01T1010%1.tslw").arg(i, 2, 10, QLatin1Char('0'));
        QVERIFY2(box.details.contains(folder + name), qPrintable(name));
    }
}

QTEST_MAIN(tst_backup_restore_box)
#include "tst_backup_restore_box.moc"
