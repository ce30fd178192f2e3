// The mouse wheel over the control panel's inputs, on a simulated display:
// an input that writes to the display as it changes takes the wheel only
// with the keyboard focus, so a wheel turned on the way writes nothing.
#include "control_panel/kq_monitor_control_panel_dialog.h"
#include "display_protocol/control_codes.h"
#include "shell/ui/scroll_wheel_filter.h"
#include "tests/control_panel/control_panel_fixture.h"
#include "tests/support/widget_input.h"

#include <QAbstractSlider>
#include <QComboBox>
#include <QSpinBox>
#include <QtTest>

namespace {

constexpr int kPowerPage = 0;
constexpr int kCoolingPage = 2;
constexpr int kUniformityPage = 5;
constexpr int kEdgeCompensationOn = 1;

// What an input stands for on the display: a combo box its item's value.
int wire_value(const QWidget &input)
{
    if (auto *combo = qobject_cast<const QComboBox *>(&input))
        return combo->currentData().toInt();
    if (auto *spin = qobject_cast<const QSpinBox *>(&input))
        return spin->value();
    return qobject_cast<const QAbstractSlider *>(&input)->value();
}

} // namespace

class tst_control_panel_wheel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(prepare_panel_test_case(), qPrintable(loopback_block::claim_error()));
        install_scroll_wheel_filter();
    }
    void init() { prepare_panel_test(0.01); }

    void writes_only_with_the_focus_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("code");
        // A slider's write waits for the last step, a spin box's and a combo
        // box's go at once.
        QTest::newRow("slider: Power On Delay")
            << kPowerPage << "power_on_delay_horizontalSlider" << control_code::kPowerOnDelay;
        QTest::newRow("spin box: edge compensation type")
            << kUniformityPage << "edge_comp_type_spinBox" << control_code::kEdgeCompensationType;
        QTest::newRow("combo box: fan speed")
            << kCoolingPage << "cooling_fan_speed_comboBox" << control_code::kFanSpeed;
    }

    void writes_only_with_the_focus()
    {
        QFETCH(int, page);
        QFETCH(QString, input);
        QFETCH(int, code);
        panel_wall wall(1);
        QVERIFY(wall.ok);
        wall.sim.with_display(wall.displays.first(), [](sim_display &d) {
            d.controls.set(control_code::kEdgeCompensation, kEdgeCompensationOn, 2);
        });
        kq_monitor_control_panel_dialog dialog(0, nullptr);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        show_page(dialog, page);
        QWidget *shown = form_child<QWidget>(dialog, qPrintable(input));
        QVERIFY(shown->isEnabled());
        // Where an area would take the wheel the dialog's own rule is not what is tested.
        QVERIFY(!widget_input::inside_scroll_area(*shown));
        const int notch = widget_input::notch_that_moves(*shown);
        const QVariant before = widget_input::value_of(*shown);
        wall.sim.clear_log();

        widget_input::activate_without_focus(*shown);
        widget_input::turn_wheel_over(*shown, notch);
        QCOMPARE(widget_input::value_of(*shown), before);
        QVERIFY(!shown->hasFocus());
        QVERIFY(writes_of(wall.sim.log(), code).isEmpty());

        shown->setFocus(Qt::TabFocusReason);
        QVERIFY(shown->hasFocus());
        widget_input::turn_wheel_over(*shown, notch);
        QVERIFY(widget_input::value_of(*shown) != before);
        const QList<QByteArray> one{write_body(code, wire_value(*shown))};
        QTRY_COMPARE(writes_of(wall.sim.log(), code), one);
        QCOMPARE(wall.sim.with_display(
                     wall.displays.first(),
                     [code](sim_display &d) { return int(d.controls.find(static_cast<quint16>(code))->current); }),
                 wire_value(*shown));
    }
};

QTEST_MAIN(tst_control_panel_wheel)
#include "tst_control_panel_wheel.moc"
