// The factory colour calibration dialog on a laptop's screen (1366 x 768,
// a task bar leaving 1366 x 728): at the size it opens with, each part of
// its form has the room it asks for and lies apart from the others.
#include "dialogs/KQ_update_factory_color_calibration_dialog.h"
#include "resources/tessaline_resources.h"
#include "tests/dialogs/x_work_area.h"
#include "tests/support/form_child.h"
#include "tests/support/headless_controller.h"
#include "tests/support/rect_text.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScreen>
#include <QScrollBar>
#include <QStyleOptionGroupBox>
#include <QTableWidget>
#include <QtTest>

namespace {

// The size of the work area that main sets before the application starts; the test checks the
// screen reports it.
constexpr int kScreenWidth = 1366;
constexpr int kFreeHeight = 728;
// The most rows the table shows without scrolling.
constexpr int kMostVisibleRows = 9;

// |widget|'s rectangle in |dialog|'s coordinates.
QRect in_dialog(QWidget &dialog, const QWidget *widget)
{
    // Maps the widget's origin into the dialog and keeps its size, so rectangles from nested
    // layouts can be compared.
    return QRect(widget->mapTo(&dialog, QPoint()), widget->size());
}

// The group box's title, in the dialog's coordinates.
QRect group_title(QWidget &dialog, const QGroupBox &group)
{
    // The style gives the label's rectangle in the group's own coordinates. Frame and label are
    // both asked for, as when the group paints. The result is then moved by the group's offset in
    // the dialog.
    QStyleOptionGroupBox option;
    option.initFrom(&group);
    option.text = group.title();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    return group.style()
        ->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, &group)
        .translated(group.mapTo(&dialog, QPoint()));
}

// A record of a display that supports the engine's reference updates, its
// factory calibration in force.
CAdjustValue supported_record()
{
    calibration_history_item factory;
    // The type is set so every record reports factory calibration in force.
    factory.type = calibration_history_item::kFactoryCalibration;
    CAdjustValue record;
    record.engine_capability_word = 1;
    record.capability_flags = 1;
    record.SetCalibrationHistory({factory});
    return record;
}

} // namespace

class tst_factory_dialog_on_screen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale::c());
        tessaline_init_resources();
    }

    void everything_shows_at_the_opening_size_data()
    {
        // Four displays stay under nine rows; twelve exceed them, so the table must scroll.
        QTest::addColumn<int>("displays");
        QTest::newRow("four displays") << 4;
        QTest::newRow("twelve displays, nine rows shown") << 12;
    }

    void everything_shows_at_the_opening_size()
    {
        QFETCH(int, displays);
        headless_controller controller;
        controller.create_wall(displays, 1);
        for (int i = 0; i < displays; ++i)
            controller.store_record(i, supported_record());
        KQ_update_factory_color_calibration_dialog dialog;
        // Shown and exposed, so the layout has its final geometry before anything is measured.
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.screen()->availableGeometry().size(), QSize(kScreenWidth, kFreeHeight));
        const QRect whole = dialog.rect();
        auto *group = form_child<QGroupBox>(dialog, "groupBox");
        auto *table = form_child<QTableWidget>(dialog, "status_tableWidget");

        // The text, or what holds it at the top of the form.
        auto *text = form_child<QLabel>(dialog, "label_3");
        // Climbs from the label to its ancestor that is a direct child of the dialog. That widget
        // is then compared with its siblings at the same level.
        QWidget *text_area = text;
        while (text_area->parentWidget() != &dialog)
            text_area = text_area->parentWidget();
        // Parts directly in the dialog; they are checked only against one another.
        const QList<QWidget *> top = {text_area,
                                      group,
                                      form_child<QLabel>(dialog, "label"),
                                      form_child<QPushButton>(dialog, "update_calibration_pushButton"),
                                      form_child<QPushButton>(dialog, "reset_to_factory_pushButton"),
                                      form_child<QPushButton>(dialog, "done_pushButton")};
        // Parts inside the group box: each must lie within the group, clear of its title, and
        // apart from the others.
        const QList<QWidget *> grouped = {form_child<QLabel>(dialog, "label_2"), table,
                                          form_child<QPushButton>(dialog, "refresh_pushButton")};
        const QRect title = group_title(dialog, *group);
        for (const QList<QWidget *> &parts : {top, grouped}) {
            for (int i = 0; i < parts.size(); ++i) {
                QWidget *part = parts.at(i);
                const QRect at = in_dialog(dialog, part);
                const QString where = part->objectName() + QStringLiteral(" at ") + rect_text(at);
                QVERIFY2(part->isVisible() && whole.contains(at), qPrintable(where + QStringLiteral(" is out of view")));
                // The larger of minimumSizeHint and minimumSize in each dimension is the room a
                // part asks for.
                const QSize asked = part->minimumSizeHint().expandedTo(part->minimumSize());
                QVERIFY2(at.height() >= asked.height() && at.width() >= asked.width(),
                         qPrintable(where + QStringLiteral(" is squeezed")));
                if (parts == grouped) {
                    QVERIFY2(in_dialog(dialog, group).contains(at) && !at.intersects(title),
                             qPrintable(where + QStringLiteral(" leaves its group or covers its title")));
                }
                // Each pair is compared once, the later part against every part after it.
                for (int j = i + 1; j < parts.size(); ++j) {
                    QVERIFY2(!at.intersects(in_dialog(dialog, parts.at(j))),
                             qPrintable(where + QStringLiteral(" overlaps ") + parts.at(j)->objectName()));
                }
            }
        }

        // The text scrolls on its own, the whole of it within reach.
        QVERIFY2(text->height() >= text->heightForWidth(text->width()),
                 qPrintable(QStringLiteral("the text needs %1 px and has %2")
                                .arg(text->heightForWidth(text->width()))
                                .arg(text->height())));
        QScrollArea *scroll = nullptr;
        // Finds the nearest scroll area above the label. It must not also hold the group, so the
        // text scrolls apart from the table.
        for (QWidget *up = text->parentWidget(); up && !scroll; up = up->parentWidget())
            scroll = qobject_cast<QScrollArea *>(up);
        QVERIFY2(scroll && !scroll->isAncestorOf(group), "the text has no scroll area of its own");
        // The viewport must show at least three lines of the label's font.
        QVERIFY(scroll->viewport()->height() >= 3 * text->fontMetrics().lineSpacing());
        QVERIFY(!scroll->horizontalScrollBar()->isVisible());

        // Every row up to the ninth in full, nothing to scroll sideways.
        const int shown = qMin(displays, kMostVisibleRows);
        QVERIFY(!table->horizontalScrollBar()->isVisible());
        QVERIFY(table->rowViewportPosition(shown - 1) + table->rowHeight(shown - 1) <= table->viewport()->height());
        // A vertical scroll bar appears exactly when there are more displays than nine.
        QCOMPARE(table->verticalScrollBar()->isVisible(), displays > kMostVisibleRows);
    }
};

int main(int argc, char **argv)
{
    // The work area must be set before QApplication exists so the screen reports it. Without an X
    // display the test exits with 1.
    if (!set_x_work_area(QSize(kScreenWidth, kFreeHeight))) {
        qCritical("no X display to run on");
        return 1;
    }
    QApplication application(argc, argv);
    tst_factory_dialog_on_screen test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_factory_dialog_on_screen.moc"
