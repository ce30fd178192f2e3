/*
 * Tests the main window's command actions against a headless controller and, where a display must
 * answer, a simulated wall reached over loopback addresses. The tests cover which actions each
 * layout and record state enables, display commands and how their failures are shown, ICC profile
 * writing checked back through lcms, the verify jobs run on a query thread pool, the user's guide
 * and the about dialog. Each test gets a fresh main_window_fixture from init, which cleanup drops,
 * so window, wall and queued file-dialog answers never carry over. Message boxes are answered by
 * modal_box_answerer, file dialogs by the fixture, and the URL opener is swapped for a recorder
 * that a scope guard restores.
 */
#include "controller/display_commands.h"
#include "controller/layout_manager.h"
#include "shell/folders.h"
#include "shell/string_resource.h"
#include "app/window/KQ_About_Dialog.h"
#include "app/window/url_opener.h"
#include "colour/CMonitorTracker.h"
#include "colour/CTargetValue.h"
#include "display_protocol/basic_monitor.h"
#include "display_protocol/control_codes.h"
#include "display_protocol/wait_service.h"
#include "main_window_fixture.h"
#include "progress_dialog_watch.h"
#include "simulator/loopback_block.h"
#include "tests/display_protocol/wall_fixture.h"
#include "tests/support/cross_run_lock.h"
#include "tests/icc/lcms_oracle.h"
#include "jobs/QueryThreadPool.h"
#include "jobs/job_task_type.h"
#include "jobs/ui/KQ_multithreaded_operation_progress_dialog.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <array>
#include <climits>
#include <cmath>

namespace {

// First loopback address: the single simulated display listens here, and the wall is created
// pointing at it.
const QString kAddress = loopback_block::address(1);
const QByteArray kModel = "VW-5520L";
const QDateTime kWhen(QDate(2024, 3, 1), QTime(9, 30), Qt::UTC);

// Uncorrected primaries and the corrected white of the calibrated display.
const CCIEXYZ kRed(41.2, 21.3, 1.9);
const CCIEXYZ kGreen(35.8, 71.5, 11.9);
const CCIEXYZ kBlue(18.0, 7.2, 95.0);
const CCIEXYZ kCorrectedWhite(90.1, 95.0, 98.7);

// A record with fixed primaries and a fixed corrected white, so the ICC tests can compare profile
// tags against known XYZ values; the calibration time set here is what makes it count as
// calibrated.
CAdjustValue calibrated_record()
{
    CAdjustValue record = headless_controller::measured_record(kRed, kGreen, kBlue);
    record.measurements.uncorrected.red = kRed;
    record.measurements.uncorrected.green = kGreen;
    record.measurements.uncorrected.blue = kBlue;
    record.measurements.corrected.white = kCorrectedWhite;
    record.SetCalibrationDateTime(kWhen);
    return record;
}

// Looks an action up by object name; qFatal stops the whole run, so a renamed action shows at once
// instead of as a null dereference.
QAction *action(Tessaline &window, const char *name)
{
    auto *found = window.findChild<QAction *>(QLatin1String(name));
    if (!found)
        qFatal("no action %s", name);
    return found;
}

// The actions whose enabled state enable_rules checks; this order fixes the order of
// enabled_actions, so every expected list in enable_rules_data must follow it.
const char *const kRuledActions[] = {
    "actionResetMeasurementsAll",        "actionResetMeasurementsSelected",
    "actionResetCalibrationAll",         "actionRestoreCalibrationAll",
    "actionResetCalibrationSelected",    "actionRestoreCalibrationSelected",
    "actionGenerate_ICC_Display_Profile", "actionTile_Matrix_Wizard",
    "actionSet_Calibration_Order",       "actionVerify_Monitor_Firmware",
    "actionVerify_RS232_COM_Port",       "actionCalibration_Target_Offset",
    "actionUpdate_Factory_Color_Calibration",
};

QStringList enabled_actions(Tessaline &window)
{
    QStringList names;
    for (const char *name : kRuledActions) {
        if (action(window, name)->isEnabled())
            names << QLatin1String(name);
    }
    return names;
}

// Solves m·x = v for a row-major 3×3 m by dividing its adjugate by the determinant, then
// multiplying by v; with the identity, det is 1 and v comes back unchanged.
std::array<double, 3> inverse_times(const double m[9], const double v[3])
{
    const double det = m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6])
                       + m[2] * (m[3] * m[7] - m[4] * m[6]);
    const double inv[9] = {(m[4] * m[8] - m[5] * m[7]) / det, (m[2] * m[7] - m[1] * m[8]) / det,
                           (m[1] * m[5] - m[2] * m[4]) / det, (m[5] * m[6] - m[3] * m[8]) / det,
                           (m[0] * m[8] - m[2] * m[6]) / det, (m[2] * m[3] - m[0] * m[5]) / det,
                           (m[3] * m[7] - m[4] * m[6]) / det, (m[1] * m[6] - m[0] * m[7]) / det,
                           (m[0] * m[4] - m[1] * m[3]) / det};
    return {inv[0] * v[0] + inv[1] * v[1] + inv[2] * v[2], inv[3] * v[0] + inv[4] * v[1] + inv[5] * v[2],
            inv[6] * v[0] + inv[7] * v[1] + inv[8] * v[2]};
}

// The chromaticity a profile's D50-adapted tag had before adaptation.
CIExy unadapted_xy(const LcmsProfile &profile, cmsTagSignature tag)
{
    // lcms hands the chromatic adaptation tag back as nine doubles in row-major order, the layout
    // inverse_times expects.
    const auto *chad = static_cast<const double *>(cmsReadTag(profile.get(), cmsSigChromaticAdaptationTag));
    const cmsCIEXYZ *adapted = lcms_xyz(profile, tag);
    // With either tag absent the result is a default-constructed CIExy.
    if (!chad || !adapted)
        return {};
    const double v[3] = {adapted->X, adapted->Y, adapted->Z};
    // Undoing the D50 adaptation recovers the XYZ the profile was written from, which is then
    // compared in xy.
    const std::array<double, 3> xyz = inverse_times(chad, v);
    return CCIEXYZ(xyz[0], xyz[1], xyz[2]).ToCIExy();
}

QString guide_path()
{
    // The guide is looked for in the folder of the running test program.
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Users Guide.pdf");
}

// Every run of this build shares the program's folder: a test that puts the
// guide there, or counts on its absence, holds this lock while it does.
QString guide_lock_path()
{
    return guide_path() + QStringLiteral(".lock");
}

// Runs |check| on the next modal dialog of type T and closes it.
template <typename T>
void on_next_dialog(std::function<void(T &)> check)
{
    // A modal dialog blocks its caller in its own event loop, so this parentless timer polls every
    // 5 ms from inside that loop; it stops and schedules its own deletion before calling check,
    // and accept() ends the dialog so the caller returns.
    auto *timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, check] {
        if (auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            check(*dialog);
            dialog->accept();
        }
    });
    timer->start();
}

} // namespace

// Qt Test runs each private slot as a test, calling init before it and cleanup after it; each
// _data slot supplies the rows for the test of the same name.
class tst_main_window_commands : public QObject
{
    Q_OBJECT

private slots:
    // Runs once, before any test.
    void initTestCase() { expect_answering_displays(); }
    void init() { m_fixture = std::make_unique<main_window_fixture>(); }
    void cleanup() { m_fixture.reset(); }

    void enable_rules_data();
    void enable_rules();
    void identify_in_standby_shows_message_315();
    void display_commands_reach_the_display();
    void display_command_failure_is_shown_and_the_link_released();
    void icc_profile_of_the_selected_display_data();
    void icc_profile_of_the_selected_display();
    void icc_file_name_extension_data();
    void icc_file_name_extension();
    void icc_needs_a_record_and_a_name();
    void icc_failed_write_is_shown();
    void icc_folder_not_made_is_said_with_the_reason();
    void verify_commands_run_one_job_per_enabled_display_data();
    void verify_commands_run_one_job_per_enabled_display();
    void verifying_firmware_again_leaves_the_project_unmodified();
    void missing_users_guide_gives_a_notice();
    void users_guide_opens_the_file_beside_the_program_data();
    void users_guide_opens_the_file_beside_the_program();
    void about_runs_modally_over_the_window();

private:
    headless_controller &wall() { return m_fixture->wall(); }
    // The controller's shared monitor; a spy on its com_port_changed signal shows the link being
    // taken and given back.
    basic_monitor &monitor() { return *wall().controller().getMonitor(); }
    // The shared link's last port announcement names no port: back to none.
    bool link_released(const QSignalSpy &ports) const
    {
        // An empty spy counts as not released: at least one announcement must have come, and the
        // last one must carry an empty port name.
        return !ports.isEmpty() && ports.last().at(0).toString().isEmpty();
    }

    // Built anew for each test and reset after it.
    std::unique_ptr<main_window_fixture> m_fixture;
};

// Columns: the number of displays, whether every display is switched to RS-232, whether the record
// gets a measurement and a calibration time, the index given a record (-1 for none), the selected
// index, and the expected enabled actions in kRuledActions order. In the third row the record sits
// on display 1 while display 0 is selected, so the "All" actions come on but the "Selected" ones
// and the ICC profile stay off.
void tst_main_window_commands::enable_rules_data()
{
    QTest::addColumn<int>("displays");
    QTest::addColumn<bool>("rs232");
    QTest::addColumn<bool>("measured");
    QTest::addColumn<bool>("calibrated");
    QTest::addColumn<int>("record_at");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QStringList>("enabled");

    QTest::newRow("one LAN display without record")
        << 1 << false << false << false << -1 << 0 << QStringList{"actionVerify_Monitor_Firmware"};
    QTest::newRow("one RS-232 display")
        << 1 << true << false << false << -1 << 0
        << QStringList{"actionVerify_Monitor_Firmware", "actionVerify_RS232_COM_Port"};
    QTest::newRow("two displays, the other one measured and calibrated")
        << 2 << false << true << true << 1 << 0
        << QStringList{"actionResetMeasurementsAll", "actionResetCalibrationAll", "actionRestoreCalibrationAll",
                       "actionTile_Matrix_Wizard", "actionSet_Calibration_Order", "actionVerify_Monitor_Firmware"};
    QTest::newRow("two displays, the selected one measured and calibrated")
        << 2 << false << true << true << 1 << 1
        << QStringList{"actionResetMeasurementsAll",         "actionResetMeasurementsSelected",
                       "actionResetCalibrationAll",          "actionRestoreCalibrationAll",
                       "actionResetCalibrationSelected",     "actionRestoreCalibrationSelected",
                       "actionGenerate_ICC_Display_Profile", "actionTile_Matrix_Wizard",
                       "actionSet_Calibration_Order",        "actionVerify_Monitor_Firmware",
                       "actionCalibration_Target_Offset"};
    // A record with neither time set still enables the tile matrix, calibration order and target
    // offset actions for the selected display.
    QTest::newRow("selected display with a bare record")
        << 2 << false << false << false << 0 << 0
        << QStringList{"actionTile_Matrix_Wizard", "actionSet_Calibration_Order", "actionVerify_Monitor_Firmware",
                       "actionCalibration_Target_Offset"};
}

void tst_main_window_commands::enable_rules()
{
    QFETCH(int, displays);
    QFETCH(bool, rs232);
    QFETCH(bool, measured);
    QFETCH(bool, calibrated);
    QFETCH(int, record_at);
    QFETCH(int, selected);
    QFETCH(QStringList, enabled);

    Tessaline &window = m_fixture->window();
    wall().create_wall(displays, 1);
    // Every layout item is read, switched to RS-232 and written back.
    if (rs232) {
        for (int index = 0; index < displays; ++index) {
            display_layout_item item;
            wall().layout().get_item(index, item);
            item.connection_type = display_layout_item::kRs232;
            wall().layout().set_item(index, item, false);
        }
    }
    // The record gets a measurement time only when measured and a calibration time only when
    // calibrated.
    if (record_at >= 0) {
        CAdjustValue record;
        if (measured)
            record.measurements.measurement_date_time = kWhen;
        if (calibrated)
            record.SetCalibrationDateTime(kWhen);
        wall().store_record(record_at, record);
    }
    // The store's change signal alone brings the actions up to date.
    window.selection_changed(selected);
    wall().layout().update_layout();
    QCOMPARE(enabled_actions(window), enabled);
}

// The display is first put in standby with power_on_display(0, 0); identify must then show one box
// carrying string 315, give the link back, clear the wait cursor and still have sent frames to the
// display.
void tst_main_window_commands::identify_in_standby_shows_message_315()
{
    wall_fixture display(kAddress);
    QVERIFY_FIXTURE(display);
    display.wall.with_display(display.display, [](sim_display &d) { d.apply_model(kModel); });
    Tessaline &window = m_fixture->window();
    wall().create_wall(1, 1, kAddress);
    window.power_on_display(0, 0);
    // The spy starts after the power command, so only identify's port announcements are checked.
    QSignalSpy ports(&monitor(), &basic_monitor::com_port_changed);

    modal_box_answerer boxes({QMessageBox::Ok});
    window.identify_display(0);
    QCOMPARE(boxes.seen().size(), 1);
    QVERIFY2(boxes.seen().first().text.contains(string_resource(315)), qPrintable(boxes.seen().first().text));
    QVERIFY(link_released(ports));
    QVERIFY(QApplication::overrideCursor() == nullptr);
    QVERIFY(display.frames() > 0);
}

// power_on_display(0, 0) must leave the simulated display off and (0, 1) must turn it on;
// set_osd_orientation must land as control value 1.
void tst_main_window_commands::display_commands_reach_the_display()
{
    wall_fixture display(kAddress);
    QVERIFY_FIXTURE(display);
    display.wall.with_display(display.display, [](sim_display &d) { d.apply_model(kModel); });
    Tessaline &window = m_fixture->window();
    wall().create_wall(1, 1, kAddress);
    QSignalSpy ports(&monitor(), &basic_monitor::com_port_changed);
    // Answerer with no answers: any box is still recorded, and the test requires none.
    modal_box_answerer boxes;

    window.power_on_display(0, 0);
    QVERIFY(!display.wall.with_display(display.display, [](sim_display &d) { return d.video.power_on; }));
    QVERIFY(link_released(ports));
    window.power_on_display(0, 1);
    QVERIFY(display.wall.with_display(display.display, [](sim_display &d) { return d.video.power_on; }));
    window.identify_display(0);
    window.set_osd_orientation(0, 1);
    QCOMPARE(display.wall.with_display(display.display,
                                       [](sim_display &d) { return d.controls.value(control_code::kOsdOrientation); }),
             quint16(1));
    QVERIFY(link_released(ports));
    QVERIFY(boxes.seen().isEmpty());
    // Every frame in the simulator's log must carry destination 'A'.
    for (const sim_log_entry &frame : display.wall.log())
        QCOMPARE(frame.destination, 'A');
}

void tst_main_window_commands::display_command_failure_is_shown_and_the_link_released()
{
    // Nobody listens at the display's address.
    Tessaline &window = m_fixture->window();
    // The wall points at address 2, where no simulated display was set up.
    wall().create_wall(1, 1, loopback_block::address(2));
    QSignalSpy ports(&monitor(), &basic_monitor::com_port_changed);
    modal_box_answerer boxes({QMessageBox::Ok});
    window.power_on_display(0, 1);
    // The failed power command shows exactly one box, gives the link back and clears the wait
    // cursor.
    QCOMPARE(boxes.seen().size(), 1);
    QVERIFY(link_released(ports));
    QVERIFY(QApplication::overrideCursor() == nullptr);

    // An index outside the layout does nothing.
    window.identify_display(5);
    // The box count is unchanged, so no second box appeared.
    QCOMPARE(boxes.seen().size(), 1);
}

// Only the power and curve rows hand their gamma to the target; for the DICOM row the test expects
// a plain 2.2 power curve in the profile.
void tst_main_window_commands::icc_profile_of_the_selected_display_data()
{
    QTest::addColumn<int>("gamma_type");
    QTest::addColumn<double>("gamma");
    QTest::newRow("power curve 2.4") << int(CTargetValue::kGammaPower) << 2.4;
    QTest::newRow("the target's own curve, 2.6") << int(CTargetValue::kGammaCurve) << 2.6;
    QTest::newRow("other curves: 2.2") << int(CTargetValue::kGammaDicom) << 2.2;
}

void tst_main_window_commands::icc_profile_of_the_selected_display()
{
    QFETCH(int, gamma_type);
    QFETCH(double, gamma);
    Tessaline &window = m_fixture->window();
    wall().create_wall(1, 1);
    // The two names become both the suggested file name and the profile description.
    wall().store_record(0, calibrated_record(), QStringLiteral("P555"), QStringLiteral("7A012345"));
    CTargetValue target = wall().controller().getTarget();
    target.SetGammaType(gamma_type);
    if (gamma_type == CTargetValue::kGammaPower)
        target.SetGamma(gamma);
    if (gamma_type == CTargetValue::kGammaCurve) {
        CSpline curve;
        // An 11-point Catmull-Rom spline on [0, 1], shaped to gamma 2.6, is what the curve row
        // writes.
        curve.Init(CSpline::kCatmullRom, 11, 0.0, 1.0);
        curve.SetGamma(gamma);
        target.SetCurve(curve);
    }
    // getTarget returned a copy, so the changed target must be set back.
    wall().controller().setTarget(target);

    QTemporaryDir files;
    const QString path = files.filePath(QStringLiteral("wall.icm"));
    // The fixture answers the next file dialog with this path.
    m_fixture->answer_file_dialog(path);
    modal_box_answerer boxes;
    window.on_actionGenerate_ICC_Display_Profile_triggered();
    QVERIFY(boxes.seen().isEmpty());

    const file_dialog_request asked = m_fixture->file_dialogs().last();
    QCOMPARE(asked.kind, file_dialog_request::save_file);
    QCOMPARE(asked.caption, string_resource(24));
    QCOMPARE(asked.filter, string_resource(23));
    // The save dialog opens in the common documents folder, at a name made from the two names and
    // ".icm".
    QCOMPARE(asked.directory, common_documents_folder() + QStringLiteral("/P555 7A012345.icm"));

    // Clears errors left by earlier tests, so only this profile's errors are checked at the end.
    take_lcms_errors();
    const LcmsProfile profile = open_with_lcms(path);
    QVERIFY(profile);
    char description[64] = {};
    QVERIFY(cmsGetProfileInfoASCII(profile.get(), cmsInfoDescription, "en", "US", description, sizeof description));
    QCOMPARE(QString::fromLatin1(description), QStringLiteral("P555 7A012345"));
    // Stored as s15.16 numbers and adapted to D50 and back: 1e-3 in xy.
    constexpr double kXyTolerance = 1e-3;
    // The white point tag must match the corrected white; the colorant tags must match the
    // uncorrected primaries.
    const std::pair<cmsTagSignature, CCIEXYZ> expected[] = {{cmsSigMediaWhitePointTag, kCorrectedWhite},
                                                            {cmsSigRedColorantTag, kRed},
                                                            {cmsSigGreenColorantTag, kGreen},
                                                            {cmsSigBlueColorantTag, kBlue}};
    for (const auto &[tag, xyz] : expected) {
        const CIExy read = unadapted_xy(profile, tag);
        const CIExy want = xyz.ToCIExy();
        QVERIFY2(qAbs(read.x - want.x) < kXyTolerance && qAbs(read.y - want.y) < kXyTolerance,
                 qPrintable(QStringLiteral("%1 %2 against %3 %4").arg(read.x).arg(read.y).arg(want.x).arg(want.y)));
    }
    const cmsCIEXYZ *luminance = lcms_xyz(profile, cmsSigLuminanceTag);
    QVERIFY(luminance);
    // The luminance tag's Y must equal the corrected white's Y of 95.0.
    QVERIFY(qAbs(luminance->Y - kCorrectedWhite.Y) < 1e-3); // s15.16
    const auto *trc = static_cast<cmsToneCurve *>(cmsReadTag(profile.get(), cmsSigGreenTRCTag));
    QVERIFY(trc);
    for (double x : {0.25, 0.5, 0.75}) {
        // Power rows: 0.5^2.4 ≈ 0.18946, while the stored 2.3984 gives ≈ 0.18967, a gap of about
        // 0.0002, well inside the tolerance.
        const double expected = gamma_type == CTargetValue::kGammaCurve ? target.GetCurve().Evaluate(x)
                                                                        : std::pow(x, gamma);
        const double read = cmsEvalToneCurveFloat(trc, float(x));
        // A gamma is kept as u8.8 (2.4 reads 2.3984), a curve in 256 16-bit
        // samples: 2e-3 covers either.
        QVERIFY2(qAbs(read - expected) < 2e-3, qPrintable(QStringLiteral("%1: %2 against %3").arg(x).arg(read).arg(expected)));
    }
    const QString errors = take_lcms_errors();
    QVERIFY2(errors.isEmpty(), qPrintable(errors));
}

// .icm and .icc in any case are kept as chosen; any other name gets ".icm" added, so "a.pdf"
// becomes "a.pdf.icm".
void tst_main_window_commands::icc_file_name_extension_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("written");
    QTest::newRow(".icm kept") << "a.icm" << "a.icm";
    QTest::newRow(".icc kept") << "a.icc" << "a.icc";
    QTest::newRow("capitals kept") << "a.ICC" << "a.ICC";
    QTest::newRow("mixed case kept") << "a.IcM" << "a.IcM";
    QTest::newRow("no extension") << "a" << "a.icm";
    QTest::newRow("another extension") << "a.pdf" << "a.pdf.icm";
}

void tst_main_window_commands::icc_file_name_extension()
{
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    Tessaline &window = m_fixture->window();
    wall().create_wall(1, 1);
    wall().store_record(0, calibrated_record());
    QTemporaryDir files;
    m_fixture->answer_file_dialog(files.filePath(chosen));
    modal_box_answerer boxes;
    window.on_actionGenerate_ICC_Display_Profile_triggered();
    // Exactly one file must be in the folder, under the expected name.
    QCOMPARE(QDir(files.path()).entryList(QDir::Files), QStringList{written});
    QVERIFY(boxes.seen().isEmpty());
}

void tst_main_window_commands::icc_needs_a_record_and_a_name()
{
    Tessaline &window = m_fixture->window();
    // Only display 1 has a record; display 0 is selected at first.
    wall().create_wall(2, 1);
    wall().store_record(1, calibrated_record());
    modal_box_answerer boxes;
    window.on_actionGenerate_ICC_Display_Profile_triggered(); // display 0 has no record
    // Without a record on the selected display no file dialog is opened at all.
    QVERIFY(m_fixture->file_dialogs().isEmpty());
    window.selection_changed(1);
    window.on_actionGenerate_ICC_Display_Profile_triggered(); // the dialog cancelled
    // With a record the dialog opens once; no answer was queued, so it comes back cancelled and
    // nothing is shown.
    QCOMPARE(m_fixture->file_dialogs().size(), 1);
    QVERIFY(boxes.seen().isEmpty());
}

void tst_main_window_commands::icc_failed_write_is_shown()
{
    Tessaline &window = m_fixture->window();
    wall().create_wall(1, 1);
    wall().store_record(0, calibrated_record());
    QTemporaryDir files;
    // The path lies in a folder that does not exist, so the write must fail.
    const QString path = files.filePath(QStringLiteral("no such folder/wall.icm"));
    m_fixture->answer_file_dialog(path);
    modal_box_answerer boxes({QMessageBox::Ok});
    window.on_actionGenerate_ICC_Display_Profile_triggered();
    QCOMPARE(boxes.seen().size(), 1);
    // The failure box must carry string 127, and no file may be left behind.
    QVERIFY2(boxes.seen().first().text.contains(string_resource(127)), qPrintable(boxes.seen().first().text));
    QVERIFY(!QFile::exists(path));
}

// The documents folder, where the dialog opens, cannot be made (a name too
// long): the system's reason is said, and the dialog opens all the same.
void tst_main_window_commands::icc_folder_not_made_is_said_with_the_reason()
{
    Tessaline &window = m_fixture->window();
    wall().create_wall(1, 1);
    wall().store_record(0, calibrated_record());
    const QByteArray home = qgetenv("HOME");
    // The final path component is NAME_MAX + 1 characters, so creating the folder must fail with
    // "File name too long".
    const QString tooLong = wall().home_folder() + QLatin1Char('/') + QString(NAME_MAX + 1, QLatin1Char('h'));
    qputenv("HOME", QFile::encodeName(tooLong));
    modal_box_answerer boxes({QMessageBox::Ok});
    // The warning must appear, or the test fails; it is kept out of the log.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("could not be made: File name too long")));
    window.on_actionGenerate_ICC_Display_Profile_triggered(); // the dialog cancelled
    // HOME is restored before any check, so a failing comparison cannot leave it changed for later
    // tests.
    qputenv("HOME", home);
    QCOMPARE(boxes.seen().size(), 1);
    QCOMPARE(boxes.seen().first().text,
             QStringLiteral("The folder \"%1\" could not be made: File name too long. Choose another folder for "
                            "the profile.")
                 .arg(tooLong));
    // The dialog still opens once after the notice.
    QCOMPARE(m_fixture->file_dialogs().size(), 1);
}

void tst_main_window_commands::verify_commands_run_one_job_per_enabled_display_data()
{
    // firmware picks which command runs; task is the single task each job must carry; title is
    // text the progress dialog's title must contain.
    QTest::addColumn<bool>("firmware");
    QTest::addColumn<int>("task");
    QTest::addColumn<QString>("title");
    QTest::newRow("Verify Monitor Firmware") << true << int(JOB_TASK_CHECK_CAPABILITIES_FULL)
                                             << "Verifying Monitor Firmware";
    QTest::newRow("Verify RS232 COM Port") << false << int(JOB_TASK_LUT_READ_TEST) << "Verifying RS232 COM Port";
}

// Three displays on the simulated wall, the middle one disabled.
void tst_main_window_commands::verify_commands_run_one_job_per_enabled_display()
{
    QFETCH(bool, firmware);
    QFETCH(int, task);
    QFETCH(QString, title);
    simulated_wall sim;
    sim.set_time_scale(0.0);
    int handles[3] = {-1, -1, -1};
    for (int index = 0; index < 3; ++index) {
        // Each display gets its own endpoint at addresses 1 to 3; a negative endpoint means the
        // address could not be claimed, and claim_error gives the reason.
        const int endpoint = sim.add_lan_endpoint(loopback_block::address(index + 1));
        QVERIFY2(endpoint >= 0, qPrintable(loopback_block::claim_error()));
        // The wall's monitor IDs count from 1 in display order.
        handles[index] = sim.add_display(endpoint, char('A' + index));
        sim.with_display(handles[index], [&](sim_display &d) {
            d.apply_model(kModel);
            d.serial_number = QByteArray("SN") + QByteArray::number(index);
        });
    }
    auto *pool = new QueryThreadPool;
    QList<job_list_item> results;
    QObject recording; // goes before the pool, which the fixture destroys
    // Collects every job result the pool sends back.
    connect(pool, &QueryThreadPool::send_job_results, &recording,
            [&](const job_list_item &job) { results << job; });
    wall().controller().setQueryThreadPool(pool);
    Tessaline &window = m_fixture->window();
    wall().create_wall(3, 1, loopback_block::address(1));
    display_layout_item middle;
    wall().layout().get_item(1, middle);
    // The middle display is disabled, so only displays 0 and 2 should get jobs.
    middle.enabled = false;
    wall().layout().set_item(1, middle, false);
    // Counts the window's control refreshes during the check.
    QSignalSpy refreshed(&window, &Tessaline::out_updateControlsStatus);

    progress_dialog_watch watch;
    if (firmware)
        window.verify_Monitor_Firmware();
    else
        window.verify_RS232_COM_Port();

    // Two jobs, each carrying only the expected task and no error code.
    QCOMPARE(results.size(), 2);
    QList<int> positions;
    for (const job_list_item &job : results) {
        positions << job.position;
        QCOMPARE(job.task_list, QList<qint32>{task});
        QCOMPARE(job.job_parameters.error_code, 0);
    }
    QVERIFY2(watch.title().contains(title), qPrintable(watch.title()));
    QCOMPARE(watch.closed_by_watch(), 0);
    // Jobs can finish in any order, so positions are sorted before they are compared.
    std::sort(positions.begin(), positions.end());
    QCOMPARE(positions, (QList<int>{0, 2}));
    QVERIFY(refreshed.count() >= 1);
    for (const sim_log_entry &frame : sim.log())
        QVERIFY(frame.endpoint != 1); // nothing reached the disabled display
}

// The check stores each display's record back; what it read the first time
// it reads again, and a project saved in between has nothing new to save.
void tst_main_window_commands::verifying_firmware_again_leaves_the_project_unmodified()
{
    // Two simulated displays, each on its own endpoint.
    simulated_wall sim;
    sim.set_time_scale(0.0);
    for (int index = 0; index < 2; ++index) {
        const int endpoint = sim.add_lan_endpoint(loopback_block::address(index + 1));
        QVERIFY2(endpoint >= 0, qPrintable(loopback_block::claim_error()));
        sim.with_display(sim.add_display(endpoint, char('A' + index)), [&](sim_display &d) {
            d.apply_model(kModel);
            d.serial_number = QByteArray("SN") + QByteArray::number(index);
        });
    }
    wall().controller().setQueryThreadPool(new QueryThreadPool);
    Tessaline &window = m_fixture->window();
    wall().create_wall(2, 1, loopback_block::address(1));
    progress_dialog_watch watch;
    window.verify_Monitor_Firmware();
    QCOMPARE(watch.closed_by_watch(), 0);
    // The first check stored a record for each of the two displays.
    QCOMPARE(wall().records().GetCount(), 2);
    // As after a save.
    wall().records().SetModified(false);
    wall().layout().set_modified(false);
    // Refreshes the window so its modified marker follows the cleared flags.
    window.updateControlsStatus();

    window.verify_Monitor_Firmware();
    QCOMPARE(watch.closed_by_watch(), 0);
    // Storing records equal to those already held must leave records, layout and window all
    // unmodified.
    QVERIFY(!wall().records().IsModified());
    QVERIFY(!wall().layout().is_modified());
    QVERIFY(!window.isWindowModified());
}

void tst_main_window_commands::missing_users_guide_gives_a_notice()
{
    // Holding the lock keeps other runs from putting the guide in place during the test; the guide
    // must be absent.
    const cross_run_lock guide_lock(guide_lock_path());
    QVERIFY(guide_lock.held());
    QVERIFY(!QFile::exists(guide_path()));
    QList<QUrl> opened;
    // The recorder reports success, so the notice must come from the missing file and not from the
    // opener.
    replace_url_opener([&opened](const QUrl &url) { opened << url; return true; });
    auto restore = qScopeGuard([] { replace_url_opener({}); });
    Tessaline &window = m_fixture->window();
    modal_box_answerer boxes({QMessageBox::Ok});
    window.on_actionUser_s_Guide_triggered();
    QCOMPARE(boxes.seen().size(), 1);
    QVERIFY(boxes.seen().first().text.startsWith(QStringLiteral("Unable to open the User's Guide file.")));
    // The notice says where the file belongs, so that it can be put there or opened by hand.
    const QString guide = QDir::toNativeSeparators(guide_path());
    // The notice must end with two line breaks and the guide's path in native separators.
    QVERIFY2(boxes.seen().first().text.endsWith(QStringLiteral("<br><br>") + guide),
             qPrintable(boxes.seen().first().text));
    QVERIFY(opened.isEmpty()); // a desktop reports success even for a missing file
}

// The guide beside the program goes to the desktop's PDF viewer; when the
// desktop cannot open it, the notice says so.
void tst_main_window_commands::users_guide_opens_the_file_beside_the_program_data()
{
    QTest::addColumn<bool>("desktop_opens");
    QTest::newRow("opened") << true;
    QTest::newRow("no viewer") << false;
}

// A file holding only a PDF header is enough; the scope guard removes it on any exit.
void tst_main_window_commands::users_guide_opens_the_file_beside_the_program()
{
    QFETCH(bool, desktop_opens);
    const cross_run_lock guide_lock(guide_lock_path());
    QVERIFY(guide_lock.held());
    const QString guide = guide_path();
    QFile file(guide);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("%PDF-1.4\n");
    file.close();
    auto remove = qScopeGuard([&guide] { QFile::remove(guide); });
    QList<QUrl> opened;
    // The recorder answers with the row's desktop_opens value.
    replace_url_opener([&](const QUrl &url) { opened << url; return desktop_opens; });
    auto restore = qScopeGuard([] { replace_url_opener({}); });

    Tessaline &window = m_fixture->window();
    modal_box_answerer boxes({QMessageBox::Ok});
    window.on_actionUser_s_Guide_triggered();
    // Exactly one URL is opened: the local-file URL of the guide.
    QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(guide)});
    QCOMPARE(opened.first().toString(), QStringLiteral("file://") + guide);
    // A box appears only when the desktop cannot open the file, and it names the guide's path.
    QCOMPARE(boxes.seen().size(), desktop_opens ? 0 : 1);
    if (!desktop_opens)
        QVERIFY2(boxes.seen().first().text.contains(QDir::toNativeSeparators(guide)),
                 qPrintable(boxes.seen().first().text));
}

void tst_main_window_commands::about_runs_modally_over_the_window()
{
    Tessaline &window = m_fixture->window();
    bool seen = false;
    // Armed before the trigger, because the about dialog blocks in its own event loop until the
    // watcher accepts it; seen is true only if the dialog is modal and parented to the window.
    on_next_dialog<KQ_About_Dialog>([&](KQ_About_Dialog &dialog) {
        seen = dialog.isModal() && dialog.parentWidget() == &window;
    });
    window.on_actionAbout_triggered();
    QVERIFY(seen);
}

// Creates the application object and runs every test slot of the class.
QTEST_MAIN(tst_main_window_commands)
#include "tst_main_window_commands.moc"
