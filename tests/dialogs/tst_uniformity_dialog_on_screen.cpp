// The uniformity correction update dialog on a laptop's screen (1366 x 768,
// a task bar leaving 1366 x 728), as it opens, once an update has run and its
// status holds the update's table, and with the level then turned off, which
// adds a warning below the table: the dialog lies inside that area with room
// for a title bar (also when it grows from where it was moved to), each part
// of its form is whole and in view with no scroll area around it, and Close
// is the topmost thing under the mouse.
#include "controller/master_globals.h"
#include "dialogs/KQ_update_uniformity_correction_dialog.h"
#include "display_protocol/control_codes.h"
#include "resources/tessaline_resources.h"
#include "shell/preferences.h"
#include "tests/dialogs/adjustment_wall.h"
#include "tests/dialogs/x_work_area.h"
#include "tests/support/form_child.h"
#include "tests/support/rect_text.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSlider>
#include <QtTest>

namespace {

constexpr int kScreenWidth = 1366;
constexpr int kFreeHeight = 728; // 768 less a 40 px task bar
// No window manager runs under the virtual screen: a common title bar's
// height is kept free by hand.
constexpr int kTitleBar = 32;
constexpr int kPlacementHint = 1;
constexpr int kConfirmStart = 6;

const char *const kParts[] = {"label",
                              "groupBox",
                              "status_label",
                              "refresh_status_pushButton",
                              "reset_pushButton",
                              "uniformity_groupBox",
                              "show_calibrated_white_test_pattern_checkBox",
                              "update_uniformity_correction_settings_groupBox",
                              "estimated_time_taken_status_label",
                              "uniformity_correction_measurment_point_widget",
                              "start_pushButton",
                              "done_pushButton"};

// A display of the engine on its factory uniformity reference.
CAdjustValue factory_record()
{
    calibration_history_item factory;
    factory.type = calibration_history_item::kFactoryCalibration;
    CAdjustValue record;
    record.engine_capability_word = 1;
    record.capability_flags = 1;
    record.SetCalibrationHistory({factory});
    return record;
}

QRect in_dialog(QWidget &dialog, const QWidget *widget)
{
    return QRect(widget->mapTo(&dialog, QPoint()), widget->size());
}

// Fails the test unless |dialog| and its form lie in view (see the top).
void verify_in_view(QDialog &dialog, const QString &when)
{
    QTest::qWait(50);
    // The dialog's answers from a busy X server, in before they are read.
    QGuiApplication::sync();
    QCoreApplication::processEvents();
    const QRect free = dialog.screen()->availableGeometry();
    const QRect frame = dialog.frameGeometry();
    const QString where = QStringLiteral("%1: the dialog at %2 on %3").arg(when, rect_text(frame), rect_text(free));
    QVERIFY2(free.contains(frame), qPrintable(where + QStringLiteral(" leaves the free area")));
    QVERIFY2(frame.height() + kTitleBar <= free.height(),
             qPrintable(where + QStringLiteral(" leaves no room for its title bar")));

    for (const char *name : kParts) {
        auto *part = form_child<QWidget>(dialog, name);
        const QRect at = in_dialog(dialog, part);
        const QString what = QStringLiteral("%1: %2 at %3").arg(when, QLatin1String(name), rect_text(at));
        QVERIFY2(part->isVisible() && dialog.rect().contains(at), qPrintable(what + QStringLiteral(" is out of view")));
        for (QWidget *up = part->parentWidget(); up != &dialog; up = up->parentWidget())
            QVERIFY2(!qobject_cast<QScrollArea *>(up), qPrintable(what + QStringLiteral(" scrolls with the form")));
        const QSize asked = part->minimumSizeHint().expandedTo(part->minimumSize());
        QVERIFY2(at.width() >= asked.width() && at.height() >= asked.height(),
                 qPrintable(what + QStringLiteral(" is squeezed")));
    }
    const auto *status = form_child<QLabel>(dialog, "status_label");
    QVERIFY2(status->height() >= status->heightForWidth(status->width()),
             qPrintable(QStringLiteral("%1: the status needs %2 px and has %3")
                            .arg(when)
                            .arg(status->heightForWidth(status->width()))
                            .arg(status->height())));

    auto *close = form_child<QPushButton>(dialog, "done_pushButton");
    const QPoint centre = close->mapToGlobal(close->rect().center());
    QWidget *found = QApplication::widgetAt(centre);
    QVERIFY2(found == close,
             qPrintable(QStringLiteral("%1: Close is covered by %2 %3")
                            .arg(when, QLatin1String(found ? found->metaObject()->className() : "nothing"),
                                 found ? found->objectName() : QString())));
}

} // namespace

class tst_uniformity_dialog_on_screen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale::c());
        tessaline_init_resources();
    }

    void fits_before_and_after_an_update_data()
    {
        QTest::addColumn<bool>("portrait");
        QTest::addColumn<bool>("at_the_bottom");
        QTest::newRow("landscape") << false << false;
        QTest::newRow("portrait") << true << false;
        QTest::newRow("moved down to the task bar") << false << true;
    }

    void fits_before_and_after_an_update()
    {
        QFETCH(bool, portrait);
        QFETCH(bool, at_the_bottom);
        adjustment_wall wall(1, "VW-5540QE");
        QVERIFY2(wall.ok, qPrintable(wall.f.error()));
        if (portrait) {
            display_layout_item item;
            wall.layout().get_item(0, item);
            item.orientation = display_layout_item::kPortrait;
            wall.layout().set_item(0, item, false);
        }
        wall.store(0, factory_record());
        wall.on_display(0, [](sim_display &d) {
            d.controls.set(control_code::kEngineSwitch, 2, 2);
            d.controls.set(control_code::kUniformityLevel, 2, 5);
        });
        QVERIFY(wall.f.attach_sensor());
        QVERIFY(wall.f.place_sensor(wall.displays.at(0)));
        for (int message : {kPlacementHint, kConfirmStart})
            g_master->getPreferences()->SuppressMessage(message);
        modal_watchdog watchdog(30000);

        KQ_update_uniformity_correction_dialog dialog;
        QCOMPARE(dialog.set_display(0), 0);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QRect free = dialog.screen()->availableGeometry();
        QCOMPARE(free.size(), QSize(kScreenWidth, kFreeHeight));
        // Where the operator may have dragged it.
        if (at_the_bottom)
            dialog.move(dialog.x(), free.bottom() + 1 - dialog.frameGeometry().height());
        auto *status = form_child<QLabel>(dialog, "status_label");
        QVERIFY2(status->text().contains(QStringLiteral("original factory uniformity")), qPrintable(status->text()));
        verify_in_view(dialog, QStringLiteral("opened"));
        if (QTest::currentTestFailed())
            return;

        form_child<QPushButton>(dialog, "start_pushButton")->click();
        QCOMPARE(watchdog.closed, 0);
        for (const char *said : {"user uniformity update", "Measurement Points:"})
            QVERIFY2(status->text().contains(QLatin1String(said)), qPrintable(status->text()));
        verify_in_view(dialog, QStringLiteral("after the update"));
        if (QTest::currentTestFailed())
            return;

        // The longest status: the update's table and the warning below it.
        form_child<QSlider>(dialog, "uniformity_correction_level_horizontalSlider")->setValue(0);
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.write_pending(), 30000);
        QVERIFY2(status->text().contains(QLatin1String("Measurement Points:"))
                     && status->text().contains(QLatin1String("Uniformity Correction Level is currently Off.")),
                 qPrintable(status->text()));
        verify_in_view(dialog, QStringLiteral("with the level off after the update"));
        dialog.reject();
    }
};

int main(int argc, char **argv)
{
    if (!set_x_work_area(QSize(kScreenWidth, kFreeHeight))) {
        qCritical("no X display to run on");
        return 1;
    }
    QApplication application(argc, argv);
    tst_uniformity_dialog_on_screen test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_uniformity_dialog_on_screen.moc"
