// The mouse wheel over the inputs of the main window's docks, and over each
// kind of input in and out of a scroll area: it scrolls the area and edits
// only an input that has the keyboard focus.
#include "main_window_fixture.h"
#include "shell/ui/scroll_wheel_filter.h"
#include "tests/support/form_child.h"
#include "tests/support/widget_input.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDial>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtTest>

#include <memory>

using widget_input::activate_without_focus;
using widget_input::edits_under_wheel;
using widget_input::turn_wheel_over;
using widget_input::value_of;

namespace {

constexpr int kWheelStep = 120;
// Short enough for any dock's content to scroll.
constexpr int kShortDockHeight = 90;
constexpr int kTallContent = 2000;

QStringList wheel_inputs(const QWidget &dock)
{
    QStringList names;
    for (const QWidget *child : dock.findChildren<QWidget *>())
        if (edits_under_wheel(*child))
            names << child->objectName();
    names.sort();
    return names;
}

// Halfway, so that the wheel can move it either way.
void set_halfway(QWidget &input)
{
    if (auto *combo = qobject_cast<QComboBox *>(&input))
        combo->setCurrentIndex(combo->count() / 2);
    else if (auto *slider = qobject_cast<QAbstractSlider *>(&input))
        slider->setValue((slider->minimum() + slider->maximum()) / 2);
    else if (auto *spin = qobject_cast<QSpinBox *>(&input))
        spin->setValue((spin->minimum() + spin->maximum()) / 2);
    else if (auto *real = qobject_cast<QDoubleSpinBox *>(&input))
        real->setValue((real->minimum() + real->maximum()) / 2);
}

// Turns the wheel over |input| in |area|, first without and then with the
// keyboard focus: the first turn scrolls the area and leaves the input, the
// second edits the input and leaves the area.
void check_wheel(QScrollArea &area, QWidget &input)
{
    QVERIFY2(input.isEnabled(), qPrintable(input.objectName()));
    activate_without_focus(input);
    QScrollBar *bar = area.verticalScrollBar();
    QVERIFY2(bar->maximum() > 0, "the area does not scroll");
    set_halfway(input);
    area.ensureWidgetVisible(&input, 0, 0);
    QCoreApplication::processEvents();
    const int delta = bar->value() < bar->maximum() ? -kWheelStep : kWheelStep;

    const QVariant value = value_of(input);
    const int scrolled = bar->value();
    turn_wheel_over(input, delta);
    QCOMPARE(value_of(input), value);
    QVERIFY2(bar->value() != scrolled, "the area did not scroll");
    QVERIFY2(!input.hasFocus(), "the wheel gave the input the focus");

    area.ensureWidgetVisible(&input, 0, 0);
    input.setFocus(Qt::TabFocusReason);
    QVERIFY(input.hasFocus());
    const int kept = bar->value();
    turn_wheel_over(input, delta);
    QVERIFY2(value_of(input) != value, "a focused input ignored the wheel");
    QCOMPARE(bar->value(), kept);
}

QWidget *new_input(const QString &kind)
{
    if (kind == QLatin1String("QComboBox")) {
        auto *combo = new QComboBox;
        combo->addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
        return combo;
    }
    if (kind == QLatin1String("QSpinBox"))
        return new QSpinBox;
    if (kind == QLatin1String("QDoubleSpinBox"))
        return new QDoubleSpinBox;
    if (kind == QLatin1String("QDateTimeEdit"))
        return new QDateTimeEdit(QDateTime(QDate(2024, 5, 2), QTime(10, 0)));
    if (kind == QLatin1String("QSlider"))
        return new QSlider(Qt::Horizontal);
    return new QDial;
}

// Every input of the docks that the wheel could edit, and what enables it.
struct dock_input
{
    const char *row;
    main_window_dock dock;
    const char *input;
    const char *enabled_by; // a radio button to check first, or empty
};
const dock_input kDockInputs[] = {
    {"Connection: COM port", kConnectionDock, "com_port_comboBox", "rs232_radioButton"},
    {"Connection: Monitor ID", kConnectionDock, "display_ID_comboBox", ""},
    {"Display Control: video input", kDisplayControlDock, "video_input_comboBox", ""},
};

} // namespace

class tst_scroll_wheel : public QObject
{
    Q_OBJECT

private slots:
    void the_table_names_every_dock_input();
    void a_dock_scrolls_over_its_inputs_data();
    void a_dock_scrolls_over_its_inputs();
    void each_kind_of_input_data();
    void each_kind_of_input();
};

void tst_scroll_wheel::the_table_names_every_dock_input()
{
    main_window_fixture fixture;
    Tessaline &window = fixture.window();
    for (int dock = 0; dock < kDockCount; ++dock) {
        QStringList listed;
        for (const dock_input &each : kDockInputs)
            if (each.dock == dock)
                listed << QLatin1String(each.input);
        listed.sort();
        QCOMPARE(wheel_inputs(*window.dock(main_window_dock(dock))), listed);
    }
}

void tst_scroll_wheel::a_dock_scrolls_over_its_inputs_data()
{
    QTest::addColumn<int>("dock");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("enabled_by");
    for (const dock_input &each : kDockInputs)
        QTest::newRow(each.row) << int(each.dock) << QString::fromLatin1(each.input)
                                << QString::fromLatin1(each.enabled_by);
}

void tst_scroll_wheel::a_dock_scrolls_over_its_inputs()
{
    QFETCH(int, dock);
    QFETCH(QString, input);
    QFETCH(QString, enabled_by);
    main_window_fixture fixture;
    fixture.wall().create_wall(2, 1, QStringLiteral("127.0.0.20"));
    Tessaline &window = fixture.window();
    window.selection_changed(0);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // Floating and short, the dock's content scrolls.
    QDockWidget *shown = window.dock(main_window_dock(dock));
    shown->setFloating(true);
    shown->resize(shown->sizeHint().width(), kShortDockHeight);
    shown->show();
    QVERIFY(QTest::qWaitForWindowExposed(shown));
    if (!enabled_by.isEmpty())
        form_child<QRadioButton>(shown, qPrintable(enabled_by))->setChecked(true);
    check_wheel(*qobject_cast<QScrollArea *>(shown->widget()), *form_child<QWidget>(shown, qPrintable(input)));
}

void tst_scroll_wheel::each_kind_of_input_data()
{
    QTest::addColumn<QString>("kind");
    for (const char *kind : {"QComboBox", "QSpinBox", "QDoubleSpinBox", "QDateTimeEdit", "QSlider", "QDial"})
        QTest::newRow(kind) << QString::fromLatin1(kind);
}

// In a scroll area as in the docks; beside it, the same kind keeps taking
// the wheel under the pointer, but the wheel gives it no focus.
void tst_scroll_wheel::each_kind_of_input()
{
    QFETCH(QString, kind);
    install_scroll_wheel_filter();
    QWidget window;
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    QWidget *inside = new_input(kind);
    column->addWidget(inside);
    column->addSpacing(kTallContent);
    auto *area = new QScrollArea;
    area->setWidgetResizable(true);
    area->setWidget(content);
    QWidget *outside = new_input(kind);
    auto *row = new QHBoxLayout(&window);
    row->addWidget(area);
    row->addWidget(outside);
    window.resize(400, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    activate_without_focus(window);
    set_halfway(*outside);
    const QVariant value = value_of(*outside);
    turn_wheel_over(*outside, -kWheelStep);
    QVERIFY(value_of(*outside) != value);
    QVERIFY(!outside->hasFocus());

    check_wheel(*area, *inside);
}

QTEST_MAIN(tst_scroll_wheel)
#include "tst_scroll_wheel.moc"
