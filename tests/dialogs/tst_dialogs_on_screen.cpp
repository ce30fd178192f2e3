// Every dialog on a laptop's screen: a real (virtual) X screen of 1366 x 768
// whose task bar leaves 1366 x 728. Each dialog, with room left for a title
// bar, lies inside that area, and the buttons that close it are in view and
// the topmost thing under the mouse. Each is a window of its own, not drawn
// inside the window it belongs to. The display control panel shows its
// "Apply to:" display whole, and the operation progress dialog keeps its
// size and its buttons in place from the start to the end of a run.
#include "control_panel/kq_monitor_control_panel_dialog.h"
#include "dialogs/KQ_Custom_Gamma_Curve_Dialog.h"
#include "dialogs/KQ_Custom_White_Point_Dialog.h"
#include "dialogs/KQ_Information_Dialog.h"
#include "dialogs/KQ_Preferences_Dialog.h"
#include "dialogs/KQ_Sensor_Zero_Calibration_Dialog.h"
#include "dialogs/KQ_edit_target_dialog.h"
#include "dialogs/KQ_update_factory_color_calibration_dialog.h"
#include "dialogs/KQ_update_uniformity_correction_dialog.h"
#include "dialogs/kq_calibration_offset_dialog.h"
#include "dialogs/kq_color_sensor_setup_dialog.h"
#include "dialogs/kq_visual_trim_dialog.h"
#include "dialogs/kq_visual_trim_kqe_dialog.h"
#include "dialogs/set_calibration_order_dialog.h"
#include "jobs/calibration_status_kind.h"
#include "jobs/job_task_type.h"
#include "jobs/ui/KQ_multithreaded_operation_progress_dialog.h"
#include "layout_setup/CProjectorBrowseDlg.h"
#include "layout_setup/KQ_tile_matrix_wizard.h"
#include "layout_setup/display_layout_wizard_advanced.h"
#include "resources/tessaline_resources.h"
#include "tests/dialogs/trim_dialog_wall.h"
#include "tests/dialogs/x_work_area.h"
#include "tests/support/form_child.h"
#include "tests/support/rect_text.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyleOptionComboBox>
#include <QTableWidget>
#include <QWizard>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

constexpr int kScreenWidth = 1366;
constexpr int kFreeHeight = 728; // 768 less a 40 px task bar
// No window manager runs under the virtual screen: a common title bar's
// height is kept free by hand.
constexpr int kTitleBar = 32;
// A display's address as long as one gets ("#2: 127.100.200.255 ID 1 - Column
// #2 (Right)" is longer than the issue's "127.0.0.63" line).
const QString kLongAddress = QStringLiteral("127.100.200.255");

using namespace trim_dialog_wall;

using opener = std::function<std::unique_ptr<QDialog>(QWidget &parent, layout_manager &layout)>;

// One of the trim dialogs, which take no parent.
template <class Dialog, class Load>
opener parentless(Load load)
{
    return [load](QWidget &, layout_manager &) { return loaded<Dialog>(load); };
}

struct dialog_case
{
    const char *name;
    opener open;
    // The buttons that close it; none named: those of its button box.
    QStringList closing;
    // What it is to the window system; the Summary is a tool window.
    Qt::WindowType type = Qt::Dialog;
};

QList<dialog_case> dialog_cases()
{
    const QStringList button_box;
    return {
        {"calibration target",
         [](QWidget &parent, layout_manager &) { return std::make_unique<KQ_edit_target_dialog>(CTargetValue(), &parent); },
         button_box},
        {"custom white point",
         [](QWidget &parent, layout_manager &) {
             return std::make_unique<KQ_Custom_White_Point_Dialog>(CColorTemperature(), &parent);
         },
         button_box},
        {"custom gamma curve",
         [](QWidget &, layout_manager &) { return std::make_unique<KQ_Custom_Gamma_Curve_Dialog>(); },
         button_box},
        {"preferences", [](QWidget &, layout_manager &) { return std::make_unique<KQ_Preferences_Dialog>(); },
         button_box},
        {"information", [](QWidget &parent, layout_manager &) { return std::make_unique<KQ_Information_Dialog>(&parent); },
         {"print_pushButton", "pdf_pushButton"},
         Qt::Tool},
        {"target offset",
         [](QWidget &parent, layout_manager &) {
             return std::make_unique<kq_calibration_offset_dialog>(kGainDisplay, &parent);
         },
         button_box},
        {"visual trim", parentless<kq_visual_trim_dialog>([](kq_visual_trim_dialog &d) {
             return d.setCurrent_layoutArrayPosition(kGainDisplay);
         }),
         button_box},
        {"visual trim through the engine", parentless<kq_visual_trim_kqe_dialog>([](kq_visual_trim_kqe_dialog &d) {
             return d.setCurrent_layoutArrayPosition(kEngineDisplay);
         }),
         button_box},
        {"uniformity",
         parentless<KQ_update_uniformity_correction_dialog>([](KQ_update_uniformity_correction_dialog &d) {
             return d.set_display(kEngineDisplay);
         }),
         {"done_pushButton"}},
        {"factory calibration",
         [](QWidget &parent, layout_manager &) {
             return std::make_unique<KQ_update_factory_color_calibration_dialog>(&parent);
         },
         {"done_pushButton"}},
        {"sensor set-up",
         [](QWidget &parent, layout_manager &) {
             return std::make_unique<kq_color_sensor_setup_dialog>(false, false, &parent);
         },
         button_box},
        {"sensor zero calibration",
         [](QWidget &parent, layout_manager &) {
             return std::make_unique<KQ_Sensor_Zero_Calibration_Dialog>(
                 QStringLiteral("Place the sensor on its base."), &parent);
         },
         button_box},
        {"display control panel",
         [](QWidget &parent, layout_manager &) {
             return std::make_unique<kq_monitor_control_panel_dialog>(kGainDisplay, &parent);
         },
         {"ok_pushButton"}},
        {"calibration order",
         [](QWidget &parent, layout_manager &) { return std::make_unique<set_calibration_order_dialog>(&parent); },
         {"ok_pushButton", "cancel_pushButton"}},
        {"network search",
         [](QWidget &parent, layout_manager &) { return std::make_unique<CProjectorBrowseDlg>(&parent, 2); },
         {"ok_pushButton", "cancel_pushButton"}},
        {"layout wizard",
         [](QWidget &parent, layout_manager &) { return std::make_unique<display_layout_wizard_advanced>(&parent); },
         button_box},
        {"tile matrix wizard",
         [](QWidget &parent, layout_manager &layout) { return std::make_unique<KQ_tile_matrix_wizard>(layout, &parent); },
         button_box},
    };
}

QList<QAbstractButton *> closing_buttons(QDialog &dialog, const QStringList &names)
{
    QList<QAbstractButton *> buttons;
    if (auto *wizard = qobject_cast<QWizard *>(&dialog)) {
        for (QWizard::WizardButton which : {QWizard::NextButton, QWizard::FinishButton, QWizard::CancelButton}) {
            if (wizard->button(which)->isVisible())
                buttons << wizard->button(which);
        }
    } else if (names.isEmpty()) {
        if (auto *box = dialog.findChild<QDialogButtonBox *>())
            buttons = box->buttons();
    } else {
        for (const QString &name : names)
            buttons << dialog.findChild<QAbstractButton *>(name);
    }
    return buttons;
}

// The width the combo box draws its current text in: its field, less the
// pixel the style leaves on each side.
int text_room(const QComboBox &box)
{
    QStyleOptionComboBox option;
    option.initFrom(&box);
    option.editable = box.isEditable();
    option.currentText = box.currentText();
    option.subControls = QStyle::SC_All;
    return box.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &box).width() - 2;
}

// Where the operation progress dialog and its parts lie on the screen.
QStringList progress_places(KQ_multithreaded_operation_progress_dialog &dialog)
{
    QGuiApplication::sync();
    QCoreApplication::processEvents();
    QStringList places{QStringLiteral("dialog %1").arg(rect_text(dialog.frameGeometry()))};
    for (const char *name : {"instruction_label", "job_tableWidget", "retry_pushButton", "cancel_jobs_pushButton",
                             "close_pushButton"}) {
        const QWidget *part = form_child<QWidget>(dialog, name);
        places << QStringLiteral("%1 %2").arg(QLatin1String(name),
                                                rect_text(QRect(part->mapToGlobal(QPoint()), part->size())));
    }
    return places;
}

} // namespace

class tst_dialogs_on_screen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QLocale::setDefault(QLocale::c());
        tessaline_init_resources();
        QVERIFY2(m_wall.ok, "the simulated displays did not start");
        prepare(m_wall);
        // The main window's stand-in, which the dialogs belong to.
        m_window.resize(800, 600);
        m_window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m_window));
        const QRect free = m_window.screen()->availableGeometry();
        QCOMPARE(free.size(), QSize(kScreenWidth, kFreeHeight));
    }

    void fits_with_its_buttons_in_view_data() { add_dialog_rows(); }

    void fits_with_its_buttons_in_view()
    {
        QFETCH(int, which);
        const dialog_case entry = dialog_cases().at(which);
        std::unique_ptr<QDialog> dialog = shown_dialog(entry);
        QVERIFY2(dialog, "the dialog did not load or show");
        QTest::qWait(50);
        // The fit's answers from a busy X server, in before they are read.
        QGuiApplication::sync();

        const QRect free = dialog->screen()->availableGeometry();
        const QRect frame = dialog->frameGeometry();
        const QString where =
            QStringLiteral("%1 at %2 on %3").arg(QLatin1String(entry.name), rect_text(frame), rect_text(free));
        QVERIFY2(free.contains(frame), qPrintable(where + QStringLiteral(" leaves the free area")));
        QVERIFY2(frame.height() + kTitleBar <= free.height(),
                 qPrintable(where + QStringLiteral(" leaves no room for its title bar")));

        const QList<QAbstractButton *> buttons = closing_buttons(*dialog, entry.closing);
        QVERIFY(!buttons.isEmpty());
        for (QAbstractButton *button : buttons) {
            QVERIFY2(button, qPrintable(QLatin1String(entry.name) + QStringLiteral(": a closing button is missing")));
            const QRect shown(button->mapToGlobal(QPoint()), button->size());
            const QString what = QStringLiteral("%1: \"%2\" at %3").arg(where, button->text(), rect_text(shown));
            QVERIFY2(button->isVisible() && frame.contains(shown), qPrintable(what + QStringLiteral(" is out of view")));
            QWidget *found = QApplication::widgetAt(shown.center());
            QVERIFY2(found == button || button->isAncestorOf(found),
                     qPrintable(what + QStringLiteral(" is covered by %1 %2")
                                           .arg(QLatin1String(found ? found->metaObject()->className() : "nothing"),
                                                found ? found->objectName() : QString())));
        }
        dialog->reject();
    }

    void shows_as_a_window_of_its_own_data() { add_dialog_rows(); }

    void shows_as_a_window_of_its_own()
    {
        QFETCH(int, which);
        const dialog_case entry = dialog_cases().at(which);
        std::unique_ptr<QDialog> dialog = shown_dialog(entry);
        QVERIFY2(dialog, "the dialog did not load or show");
        QVERIFY(dialog->isWindow());
        QCOMPARE(dialog->windowType(), entry.type);
        QVERIFY(dialog->windowHandle());
        dialog->reject();
    }

    // The display chosen under "Apply to:" reads whole, however long its
    // address.
    void control_panel_shows_the_chosen_display_whole()
    {
        display_layout_item item;
        QCOMPARE(m_wall.layout().get_item(kGainDisplay, item), 0);
        const QString address = item.connection_address;
        item.connection_address = kLongAddress;
        m_wall.layout().set_item(kGainDisplay, item, false);
        kq_monitor_control_panel_dialog dialog(kGainDisplay, &m_window);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCoreApplication::processEvents();
        item.connection_address = address;
        m_wall.layout().set_item(kGainDisplay, item, false);

        const auto *list = form_child<QComboBox>(dialog, "apply_to_display_list_comboBox");
        QVERIFY(list->currentText().contains(kLongAddress));
        const int needed = list->fontMetrics().horizontalAdvance(list->currentText());
        const int room = text_room(*list);
        QVERIFY2(needed <= room, qPrintable(QStringLiteral("\"%1\" (%2 px) is cut to %3 px")
                                                .arg(list->currentText())
                                                .arg(needed)
                                                .arg(room)));
        dialog.reject();
    }

    // The prompt a sensor run ends with takes two lines; the dialog has
    // room for it from the start and nothing moves when the run ends.
    void progress_dialog_keeps_its_place_through_a_run()
    {
        KQ_multithreaded_operation_progress_dialog dialog(&m_window);
        job_list_item calibrate;
        calibrate.task_list = {JOB_TASK_CALIBRATE};
        dialog.add_job(calibrate, {kEngineDisplay, kGainDisplay}, QStringLiteral("Calibrating displays"));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.start_jobs(), 0);
        QTest::qWait(50);
        const QStringList at_start = progress_places(dialog);

        calibration_job_status_info_item sensor_free;
        sensor_free.kind = CAL_STATUS_MISC;
        sensor_free.value = CAL_MISC_SENSOR_MAY_BE_REMOVED;
        sensor_free.position = kGainDisplay;
        dialog.update_calibration_job_status_info(0, sensor_free);
        // Without a sensor the jobs fail: the dialog stays open.
        QTRY_VERIFY_WITH_TIMEOUT(form_child<QPushButton>(dialog, "close_pushButton")->isEnabled(), 20000);
        dialog.update_calibration_job_status_info(0, sensor_free);
        QTest::qWait(50);
        QCOMPARE(progress_places(dialog), at_start);
        dialog.reject();
    }

    void cleanupTestCase() { m_window.close(); }

private:
    static void add_dialog_rows()
    {
        QTest::addColumn<int>("which");
        const QList<dialog_case> cases = dialog_cases();
        for (int i = 0; i < cases.size(); ++i)
            QTest::newRow(cases.at(i).name) << i;
    }

    // The row's dialog, shown on the screen; none when it did not load or show.
    std::unique_ptr<QDialog> shown_dialog(const dialog_case &entry)
    {
        std::unique_ptr<QDialog> dialog = entry.open(m_window, m_wall.layout());
        if (!dialog)
            return nullptr;
        dialog->show();
        return QTest::qWaitForWindowExposed(dialog.get()) ? std::move(dialog) : nullptr;
    }

    adjustment_wall m_wall{2, "VW-5540QE"};
    QWidget m_window;
};

int main(int argc, char **argv)
{
    if (!set_x_work_area(QSize(kScreenWidth, kFreeHeight))) {
        qCritical("no X display to run on");
        return 1;
    }
    QApplication application(argc, argv);
    tst_dialogs_on_screen test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_dialogs_on_screen.moc"
