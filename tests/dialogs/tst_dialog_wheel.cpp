// The mouse wheel over every input of the dialogs that write to a display as
// their inputs change (and of one that does not), each dialog on a screen
// large enough that nothing in it scrolls: in the first an unfocused input
// leaves the wheel alone and a focused one follows it; in the other an input
// follows the wheel under the pointer, as Qt has it.
#include "dialogs/KQ_Custom_White_Point_Dialog.h"
#include "dialogs/KQ_update_uniformity_correction_dialog.h"
#include "dialogs/kq_calibration_offset_dialog.h"
#include "dialogs/kq_visual_trim_dialog.h"
#include "dialogs/kq_visual_trim_kqe_dialog.h"
#include "resources/tessaline_resources.h"
#include "shell/ui/scroll_wheel_filter.h"
#include "tests/dialogs/trim_dialog_wall.h"
#include "tests/support/widget_input.h"

#include <QGroupBox>
#include <QTabWidget>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

using namespace trim_dialog_wall;
using namespace widget_input;

using opener = std::function<std::unique_ptr<QDialog>()>;

struct dialog_case
{
    const char *name;
    opener open;
    bool writes_as_inputs_change;
};

QList<dialog_case> dialog_cases()
{
    return {
        {"visual trim",
         [] {
             return loaded<kq_visual_trim_dialog>(
                 [](kq_visual_trim_dialog &d) { return d.setCurrent_layoutArrayPosition(kGainDisplay); });
         },
         true},
        {"visual trim through the engine",
         [] {
             return loaded<kq_visual_trim_kqe_dialog>(
                 [](kq_visual_trim_kqe_dialog &d) { return d.setCurrent_layoutArrayPosition(kEngineDisplay); });
         },
         true},
        {"uniformity",
         [] {
             return loaded<KQ_update_uniformity_correction_dialog>(
                 [](KQ_update_uniformity_correction_dialog &d) { return d.set_display(kEngineDisplay); });
         },
         true},
        {"target offset", [] { return std::make_unique<kq_calibration_offset_dialog>(kGainDisplay); }, true},
        {"custom white point", [] { return std::make_unique<KQ_Custom_White_Point_Dialog>(CColorTemperature()); },
         false},
    };
}

QList<QWidget *> shown_inputs(QDialog &dialog)
{
    QList<QWidget *> inputs;
    for (QWidget *child : dialog.findChildren<QWidget *>()) {
        if (edits_under_wheel(*child) && child->isVisible() && child->isEnabled())
            inputs << child;
    }
    return inputs;
}

// The pages as the dialog opens, then each further page of each tab
// widget, so that every input is shown once.
QList<std::function<void()>> page_turns(QDialog &dialog)
{
    QList<std::function<void()>> turns{[] {}};
    for (QTabWidget *tabs : dialog.findChildren<QTabWidget *>()) {
        for (int page = 1; page < tabs->count(); ++page)
            turns << [tabs, page] { tabs->setCurrentIndex(page); };
    }
    return turns;
}

} // namespace

class tst_dialog_wheel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale::c());
        tessaline_init_resources();
        install_scroll_wheel_filter();
        QVERIFY2(m_wall.ok, "the simulated displays did not start");
        prepare(m_wall);
    }

    void an_input_follows_the_wheel_data()
    {
        QTest::addColumn<int>("which");
        const QList<dialog_case> cases = dialog_cases();
        for (int i = 0; i < cases.size(); ++i)
            QTest::newRow(cases.at(i).name) << i;
    }

    void an_input_follows_the_wheel()
    {
        QFETCH(int, which);
        const dialog_case entry = dialog_cases().at(which);
        std::unique_ptr<QDialog> dialog = entry.open();
        QVERIFY2(dialog, "the dialog did not load");
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        // Their inputs enabled, as the operator would have them.
        for (QGroupBox *group : dialog->findChildren<QGroupBox *>()) {
            if (group->isCheckable())
                group->setChecked(true);
        }

        int tried = 0;
        for (const std::function<void()> &turn_page : page_turns(*dialog)) {
            turn_page();
            for (QWidget *input : shown_inputs(*dialog)) {
                const QString name = input->objectName();
                // An area would take the wheel whatever the dialog.
                QVERIFY2(!inside_scroll_area(*input), qPrintable(name));
                activate_without_focus(*input);
                const int notch = notch_that_moves(*input);
                const QVariant before = value_of(*input);
                turn_wheel_over(*input, notch);
                QVERIFY2(!input->hasFocus(), qPrintable(name + QStringLiteral(": the wheel gave it the focus")));
                if (!entry.writes_as_inputs_change) {
                    QVERIFY2(value_of(*input) != before, qPrintable(name + QStringLiteral(" ignored the wheel")));
                } else {
                    QVERIFY2(value_of(*input) == before,
                             qPrintable(name + QStringLiteral(" followed the wheel without the focus")));
                    input->setFocus(Qt::TabFocusReason);
                    turn_wheel_over(*input, notch);
                    QVERIFY2(value_of(*input) != before,
                             qPrintable(name + QStringLiteral(" ignored the wheel with the focus")));
                }
                ++tried;
            }
        }
        QVERIFY(tried > 0);
        dialog->reject();
    }

private:
    adjustment_wall m_wall{2, "VW-5540QE"};
};

QTEST_MAIN(tst_dialog_wheel)
#include "tst_dialog_wheel.moc"
