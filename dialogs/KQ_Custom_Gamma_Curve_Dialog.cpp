/*
 * Lets the operator choose the custom tone curve. A preset button or an imported text file of
 * curve points replaces the held curve, sets curve_selection to its source and redraws the graph,
 * whose styling is applied once at construction.
 */
#include "dialogs/KQ_Custom_Gamma_Curve_Dialog.h"

#include "controller/color_calc_utils.h"
#include "dialogs/custom_curve_file.h"
#include "shell/error_code_table.h"
#include "shell/ui/dialog_screen_fit.h"
#include "shell/ui/error_messages.h"
#include "shell/ui/file_dialogs.h"
#include "shell/ui/message_boxes.h"
#include "ui_KQ_Custom_Gamma_Curve_Dialog.h"

#include <QCoreApplication>
#include <QDir>

namespace {

// A file that could not be opened is named, with the system's reason or
// what it is; the other codes say what is wrong with its content.
void show_import_failure(QWidget *parent, int result, const QString &path, const QString &reason)
{
    // Without a reason, only the code's standard message is shown, with no path.
    if (reason.isEmpty()) {
        show_error_message(parent, result, false, false, false);
        return;
    }
    // The path is shown with the platform's native separators.
    const QString text =
        QCoreApplication::translate("KQ_Custom_Gamma_Curve_Dialog", "%1\nFile: %2\nThe system says: %3.")
            .arg(error_code_text(result), QDir::toNativeSeparators(path), reason);
    show_notice_box(parent, text, nullptr, QMessageBox::Critical, false, false);
}

} // namespace

KQ_Custom_Gamma_Curve_Dialog::KQ_Custom_Gamma_Curve_Dialog(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::KQ_Custom_Gamma_Curve_DialogClass>())
{
    ui->setupUi(this);
    connect(ui->custom_curve_sRGB_pushButton, &QPushButton::clicked, this, &KQ_Custom_Gamma_Curve_Dialog::onsRGB_pushButton);
    connect(ui->custom_curve_Lstar_pushButton, &QPushButton::clicked, this, &KQ_Custom_Gamma_Curve_Dialog::onLstar_pushButton);
    connect(ui->custom_curve_NTSC_pushButton, &QPushButton::clicked, this, &KQ_Custom_Gamma_Curve_Dialog::onNTSC_pushButton);
    connect(ui->custom_curve_SMPTE_240M_pushButton, &QPushButton::clicked, this,
            &KQ_Custom_Gamma_Curve_Dialog::onSMPTE_240M_pushButton);
    connect(ui->custom_curve_Import_pushButton, &QPushButton::clicked, this, &KQ_Custom_Gamma_Curve_Dialog::onImport_pushButton);
    connect(ui->buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(ui->buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);

    Plotter *graph = ui->widget_Color_Custom_Curve_Graph;
    // The style setters run between the two deferral calls, and the last call releases the
    // deferral once all are set.
    graph->setDeferRefresh(true);
    graph->setShowYTitle(false);
    graph->setShowXTitle(false);
    graph->setShowYRamp(true);
    graph->setShowXRamp(true);
    graph->setColors(Qt::black, Qt::white);
    graph->setXTitle(tr("Input Level"));
    graph->setShowXTitle(true);
    graph->setYTitle(tr("Output Luminance"));
    graph->setShowYTitle(true);
    graph->setShowTickLabels(false);
    graph->setShowTitle(false);
    graph->setDeferRefresh(false);
    // Removes the title-bar help button, then fits the dialog to the screen once its widgets are
    // laid out.
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    fit_dialog_to_screen(*this);
}

KQ_Custom_Gamma_Curve_Dialog::~KQ_Custom_Gamma_Curve_Dialog() = default;

void KQ_Custom_Gamma_Curve_Dialog::refresh_graph()
{
    // The graph holds exactly one curve, the current one, drawn with a white pen two wide.
    const QPen pen(Qt::white, 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    ui->widget_Color_Custom_Curve_Graph->setCurves({m_curve}, {pen});
}

void KQ_Custom_Gamma_Curve_Dialog::take_preset(int (*make)(CSpline &), int selection)
{
    // The builder fills the held curve in place, so the curve, its selection and the graph change
    // together.
    make(m_curve);
    curve_selection = selection;
    refresh_graph();
}

void KQ_Custom_Gamma_Curve_Dialog::onsRGB_pushButton()
{
    take_preset(&color_calc_utils::make_srgb_curve, kSrgb);
}

void KQ_Custom_Gamma_Curve_Dialog::onLstar_pushButton()
{
    take_preset(&color_calc_utils::make_lstar_curve, kLstar);
}

void KQ_Custom_Gamma_Curve_Dialog::onNTSC_pushButton()
{
    take_preset(&color_calc_utils::make_ntsc_smpte170m_curve, kNtscSmpte170m);
}

void KQ_Custom_Gamma_Curve_Dialog::onSMPTE_240M_pushButton()
{
    take_preset(&color_calc_utils::make_smpte240m_curve, kSmpte240m);
}

void KQ_Custom_Gamma_Curve_Dialog::onImport_pushButton()
{
    const QString path = get_open_file_name(this, tr("Open Custom Curve Points text file"), QString(),
                                            tr("Text files (*.txt)"));
    // A cancelled file dialog gives an empty path and changes nothing.
    if (path.isEmpty())
        return;
    // Reading into a separate spline means a failed or partial read leaves the held curve and
    // selection as they were.
    CSpline read;
    QString reason;
    // A nonzero result is an error code; |reason| carries the system's text when there is one.
    const int result = read_custom_curve_file(path, read, &reason);
    if (result != 0) {
        show_import_failure(this, result, path, reason);
        return;
    }
    m_curve = read;
    // kImportedFile marks the curve as coming from a file rather than a preset.
    curve_selection = kImportedFile;
    refresh_graph();
}
