/*
 * Runs one display's calibration as a fixed sequence. RunCalibration clears the record's
 * calibration block, takes a probe reading and configures the display. It then either measures the
 * native patches and adjusts white point and intensity with the plain drive values, or adjusts
 * through the engine, stores the result into the record, applies the matching tone correction and
 * ends in Finish. Every failing step after the probe returns through FailWith, which signals the
 * restore-after-failure task before handing the code back. A stop set by stop_job is seen through
 * the atomic flag by Sleep, the patch series, the countdown and Finish, which turn it into
 * kStopped.
 */
#include "calibration/CCalibrationObject.h"

#include "calibration/calibration_constants.h"
#include "calibration/calibration_result_codes.h"
#include "display_protocol/basic_monitor.h"
#include "display_protocol/wait_service.h"
#include "jobs/defined_task.h"
#include "sensors/CSensor.h"

#include <QDateTime>

namespace {

using namespace calibration_constants;
using namespace calibration_result;

// Values written through set_vcp_2c8_or_2c3: MeasureNativePatches turns the generator on before
// its patches, and it is turned off after them and again in Finish.
constexpr int kGeneratorOff = 1;
constexpr int kGeneratorOn = 2;

} // namespace

// The extended stabilisation preference multiplies every time SettleTime gives by
// kExtendedStabilisationFactor; otherwise the factor is 1.
CCalibrationObject::CCalibrationObject(const calibration_preferences &preferences)
    : m_preferences(preferences),
      m_stabilisationFactor(preferences.extended_stabilisation ? kExtendedStabilisationFactor : 1)
{
    // Going through the setter gives the preferences' step count the same floor as a later call
    // would.
    SetCalibrationSteps(preferences.grey_steps);
}

CCalibrationObject::~CCalibrationObject() = default;

// --- set-up ------------------------------------------------------------------

void CCalibrationObject::SetAdjustValue(const CAdjustValue &record)
{
    m_record = record;
    // Both copies start equal; ResetCalibrationBlock then changes only m_record, so m_storedRecord
    // keeps what the display held before the run.
    m_storedRecord = record;
}

void CCalibrationObject::SetTargetValue(const CTargetValue &target)
{
    m_target = target;
}

void CCalibrationObject::SetSensor(CSensor *sensor)
{
    m_sensor = sensor;
}

void CCalibrationObject::SetMonitor(basic_monitor *monitor)
{
    m_monitor = monitor;
}

void CCalibrationObject::SetCalibrationSteps(int steps)
{
    // The preferences byte allows 0 and 1, which give no grey series.
    m_greySteps = steps < 2 ? kDefaultGreySteps : steps;
}

void CCalibrationObject::SetUseQuillonEngine(bool use)
{
    // The same 0 or 1 chooses the branch in RunCalibration, whether SwitchGeneratorsOff turns the
    // engine's generator off too, and what Finish writes to engine_calibrated_word.
    m_engine = use ? 1 : 0;
}

void CCalibrationObject::SetBrightnessControlMode(int mode)
{
    // Changes only this object's copy of the preferences.
    m_preferences.display.brightness_control_mode = mode;
}

void CCalibrationObject::stop_job()
{
    // Only sets the flag; the worker acts on it at its next check, so the run ends between steps
    // rather than inside a sensor reading or monitor command.
    m_stop.store(true);
}

// --- the run -------------------------------------------------------------------

int CCalibrationObject::RunCalibration()
{
    // Checked before ResetCalibrationBlock, which reads the sensor's serial number and name. On
    // this return the record is untouched and no restore task is signalled.
    if (!m_sensor || !m_monitor)
        return kInvalidTarget;
    ResetCalibrationBlock();
    m_started.start();

    CCIEXYZ probe;
    // The probe reading itself is discarded. A sensor failure here returns without FailWith,
    // before ConfigureDisplay has touched the display.
    if (const int status = Measure(probe))
        return status;
    if (const int status = ConfigureDisplay())
        return FailWith(status);

    if (!m_engine) {
        emit calibration_task_progress(tr("Measuring display"));
        if (const int status = MeasureNativePatches())
            return FailWith(status);
        // In gain mode the plain generator is turned off after the native patches; otherwise the
        // RGB levels are set to the maxima MeasureNativePatches read, so the white-point
        // adjustment starts from full drive.
        if (gain_mode()) {
            if (const int status = m_monitor->set_vcp_2c8_or_2c3(kGeneratorOff, false))
                return FailWith(status);
        } else {
            m_monitor->set_rgb_levels(m_levelMax[0], m_levelMax[1], m_levelMax[2], false);
        }
        if (const int status = AdjustWhitePointAndIntensity())
            return FailWith(status);
        StoreAdjustment();
    } else {
        m_record.black_level_value = 0;
        if (const int status = AdjustWithQuillonEngine())
            return FailWith(status);
        StoreEngineAdjustment();
    }

    // The plain path in gain mode has no tone step, so tone stays 0 and the run goes straight to
    // Finish.
    int tone = 0;
    if (m_engine) {
        emit calibration_task_progress(tr("Updating LUTs"));
        tone = ApplyQuillonToneCurve();
    } else if (!gain_mode()) {
        emit calibration_task_progress(tr("Gamma Correction"));
        tone = ApplyGammaCorrection();
    }
    if (tone != 0)
        return FailWith(tone);
    return Finish();
}

void CCalibrationObject::ResetCalibrationBlock()
{
    m_record.SetCalibrationDateTime(QDateTime());
    m_record.SetCalibrationOperatingHours(0.0);
    m_record.SetSensorSerialNumber(m_sensor->GetSerialNumber());
    m_record.SetSensorName(m_sensor->GetName());
    m_record.SetCalibrated(false);
    m_record.engine_calibrated_word = 0;
    m_record.software_build = 0;
    m_record.video_input = 0;
    m_record.uniformity_level = 0;
    m_record.engine_no_sensor_flag = 0;
    m_record.calibration_duration = 0;
    // Only the bits in kKeptStatusBits survive the reset.
    m_record.visual_trim_flags = static_cast<qint16>(m_record.visual_trim_flags & kKeptStatusBits);
    CColorValue &colour = m_record.measurements;
    colour.uncorrected_greyscale.clear();
    colour.native.white = CCIEXYZ();
    colour.native.black = CCIEXYZ();
    colour.adjusted_white = CCIEXYZ();
    m_record.gain = {{1.0, 1.0, 1.0}};
}

int CCalibrationObject::MeasureNativePatches()
{
    if (const int status = m_monitor->set_vcp_2c8_or_2c3(kGeneratorOn, false))
        return status;
    std::array<int, 3> level {};
    // The current levels are read into a local and dropped; only the maxima are kept in
    // m_levelMax, which serve as full drive for the patch series and later the gain fractions.
    if (const int status = m_monitor->get_rgb_levels(level[0], level[1], level[2], m_levelMax[0], m_levelMax[1],
                                                     m_levelMax[2], false))
        return status;
    QVector<CCIEXYZ> patches;
    if (const int status = MeasurePatches(patches, true, m_levelMax[0], m_levelMax[1], m_levelMax[2], false))
        return status;
    StoreNativePatches(patches);
    return 0;
}

void CCalibrationObject::StoreNativePatches(const QVector<CCIEXYZ> &patches)
{
    // A series cut short by a failure never reaches this point, so five readings are white, red,
    // green, blue and black in MeasurePatches' order. Any other count leaves the record and the
    // meters unchanged.
    if (patches.size() != 5)
        return;
    CColorValue::Patches measured;
    measured.white = patches.at(0);
    measured.red = patches.at(1);
    measured.green = patches.at(2);
    measured.blue = patches.at(3);
    measured.black = patches.at(4);
    // The transform of a first calibration needs primaries measured with the
    // display as configured: keep them as the uncorrected ones too.
    m_record.measurements.native = measured;
    m_record.measurements.uncorrected = measured;
    const double white = measured.white.Y;
    emit SetBlackLevelMeasuredValue(measured.black.Y);
    // The meter ranges follow the measured white. With a white Y of 200, the white meter spans 0
    // to kWhiteMeterSpan times 200 and the black meter spans 0 to 200 divided by
    // kBlackMeterDivisor.
    emit SetWhiteLevelTargetMinMax(0.0, kWhiteMeterSpan * white);
    emit SetBlackLevelTargetMinMax(0.0, white / kBlackMeterDivisor);
    // A white target is shown only for the maximum-matching and specified intensity modes.
    if (luminance_targeted()) {
        emit SetWhiteLevelTarget(m_target.GetIntensity());
        emit ShowWhiteLevelTarget(true);
    }
    EmitMeasuredWhite(measured.white.ToYxy());
}

void CCalibrationObject::StoreAdjustment()
{
    m_record.backlight_setting = static_cast<quint16>(m_intensity.value);
    m_record.backlight_maximum = static_cast<quint16>(m_intensity.maximum);
    m_record.contrast = static_cast<quint16>(m_contrast);
    // Each gain is the channel's drive over its maximum: a level of 192 out of 255 stores about
    // 0.753.
    for (size_t c = 0; c < 3; ++c) {
        const int maximum = gain_mode() ? m_gainMax[c] : m_levelMax[c];
        // Kept as a fraction of the maximum; a maximum of 0 leaves the channel full.
        m_record.gain[c] = maximum > 0 ? static_cast<double>(m_channels[c].value) / maximum : 1.0;
    }
    // Unlike the engine path, which keeps the kKeptStatusBits, the plain path clears every
    // visual-trim flag.
    m_record.visual_trim_flags = 0;
    m_record.backlight_minimum = 0;
    m_record.visual_trim_multiplier = {{1.0, 1.0, 1.0}};
    m_record.backlight_visual_trim = 0;
}

void CCalibrationObject::StoreEngineAdjustment()
{
    m_record.visual_trim_flags = static_cast<qint16>(m_record.visual_trim_flags & kKeptStatusBits);
    m_record.backlight_setting = static_cast<quint16>(m_intensity.value);
    m_record.backlight_maximum = static_cast<quint16>(m_intensity.maximum);
    m_record.engine_white_x = static_cast<quint16>(m_engineWhite[0].value);
    m_record.engine_white_y = static_cast<quint16>(m_engineWhite[1].value);
    m_record.backlight_minimum = static_cast<qint16>(m_engineLowerLimit);
    m_record.uniformity_level = static_cast<qint16>(m_uniformityLevel);
    m_record.visual_trim_multiplier = {{1.0, 1.0, 1.0}};
    m_record.backlight_visual_trim = 0;
}

int CCalibrationObject::Finish()
{
    emit misc_status(1);
    // Turns off the plain generator and, on the engine path, the engine's too, before the settings
    // are saved.
    SwitchGeneratorsOff();
    // A store refused because of a stop ends the run as a stop does.
    if (const int status = m_monitor->save_current_settings())
        return stopped() ? FailWith(kStopped) : status;
    double hours = 0.0;
    // When the hours cannot be read, the record keeps the 0.0 that ResetCalibrationBlock wrote.
    if (m_monitor->get_usage_hours_a(hours) == 0)
        m_record.SetCalibrationOperatingHours(hours);
    m_record.SetCalibrationMode(static_cast<qint16>(m_preferences.display.calibration_method));
    m_record.SetCalibrated(true);
    // The white the adjustment ended on is the display's white after
    // calibration: the tiles, the report and the ICC profile show it.
    m_record.measurements.corrected.white = m_record.measurements.adjusted_white;
    m_record.SetCalibrationDateTime(QDateTime::currentDateTime());
    // An elapsed timer: the time of day wraps at midnight.
    m_record.calibration_duration = static_cast<quint16>(qMin<qint64>(m_started.elapsed() / 1000, 0xFFFF));
    m_record.engine_calibrated_word = m_engine;
    m_record.SetCalibrationSoftwareBuild(kSoftwareBuild);
    uint input = 0;
    if (m_monitor->get_input_source(input) == 0)
        m_record.SetVideoInput(static_cast<qint16>(input));
    m_record.leading_flag = 1;
    // A stop noticed this late still fails the run, even though the record is filled and the
    // settings are saved.
    if (stopped())
        return FailWith(kStopped);
    return 0;
}

int CCalibrationObject::FailWith(int code)
{
    emit StartingDefinedTask(kDefinedTaskRestoreAfterFailure);
    return code;
}

int CCalibrationObject::SwitchGeneratorOff(bool engine)
{
    const basic_monitor::restoring_scope restoring(*m_monitor);
    return m_monitor->set_vcp_2c8_or_2c3(kGeneratorOff, engine);
}

int CCalibrationObject::SwitchGeneratorsOff()
{
    const int plain = SwitchGeneratorOff(false);
    const int engine = m_engine ? SwitchGeneratorOff(true) : 0;
    // The plain generator's error wins; the engine's error is returned only when the plain one
    // succeeded.
    return plain != 0 ? plain : engine;
}

// --- patches ---------------------------------------------------------------------

int CCalibrationObject::MeasurePatches(QVector<CCIEXYZ> &series, bool withWhiteAndBlack, int red, int green,
                                       int blue, bool engine)
{
    struct patch
    {
        const char *name;
        int task;
        int kind;
        std::array<int, 3> levels;
        bool white_or_black;
    };
    const patch patches[] = {
        {QT_TR_NOOP("White"), kDefinedTaskWhite, kPatchBright, {red, green, blue}, true},
        {QT_TR_NOOP("Red"), kDefinedTaskRed, kPatchRed, {red, 0, 0}, false},
        {QT_TR_NOOP("Green"), kDefinedTaskGreen, kPatchGreen, {0, green, 0}, false},
        {QT_TR_NOOP("Blue"), kDefinedTaskBlue, kPatchBlue, {0, 0, blue}, false},
        {QT_TR_NOOP("Black"), kDefinedTaskBlack, kPatchDark, {0, 0, 0}, true},
    };
    series.clear();
    // Two progress steps per patch: five patches give 10 with white and black, three give 6
    // without them.
    const int total = withWhiteAndBlack ? 10 : 6;
    int step = 0;
    for (const patch &p : patches) {
        if (p.white_or_black && !withWhiteAndBlack)
            continue;
        emit calibration_sub_task_progress(step++, total, tr(p.name));
        emit StartingDefinedTask(p.task);
        if (const int status = m_monitor->set_rgb_levels(p.levels[0], p.levels[1], p.levels[2], engine))
            return status;
        // The second step of each patch covers the settle wait and the reading after the levels
        // are written.
        emit calibration_sub_task_progress(step++, total, QString());
        Sleep(kPatchSettleMs);
        CCIEXYZ reading;
        int status = Measure(reading);
        // A reading the sensor's patch-colour check rejects fails the series with
        // kPatchColourRejected. Only accepted readings are appended, so a failure leaves the
        // series short.
        if (status == 0 && m_sensor->CheckPatchColor(reading, p.kind) != 0)
            status = kPatchColourRejected;
        if (status == 0)
            series.append(reading);
        // The stop is checked only after a successful reading, so a stop ends the series once the
        // current patch has been measured.
        if (status == 0 && stopped())
            status = kStopped;
        if (status != 0)
            return status;
    }
    return 0;
}

// --- waits and readings -----------------------------------------------------------

int CCalibrationObject::WaitWithCountdown(int ms)
{
    // The countdown goes in steps of kWaitStepMs. For a wait of one and a half steps, it shows the
    // full time and sleeps one step, then shows the half step left and sleeps that.
    for (int left = ms; left > 0; left -= kWaitStepMs) {
        emit sleepTime(left);
        Sleep(qMin(left, kWaitStepMs));
        if (stopped())
            return kStopped;
    }
    return 0;
}

void CCalibrationObject::Sleep(int ms)
{
    wait_service::sleep_ms_unless(ms, m_stop);
}

int CCalibrationObject::SettleTime(double luminance) const
{
    return basic_monitor::settle_time_for_luminance(luminance) * m_stabilisationFactor;
}

int CCalibrationObject::Measure(CCIEXYZ &reading)
{
    // kReadingsPerMeasurement readings are taken first; GetXYZ then fetches the result into
    // |reading| only when MeasureXYZ succeeded.
    if (const int status = m_sensor->MeasureXYZ(kReadingsPerMeasurement))
        return status;
    return m_sensor->GetXYZ(reading);
}

int CCalibrationObject::MeasureWhite(CCIEXYZ &reading)
{
    if (const int status = Measure(reading))
        return status;
    EmitMeasuredWhite(reading.ToYxy());
    return 0;
}

void CCalibrationObject::EmitMeasuredWhite(const CCIEYxy &white)
{
    emit SetWhitePointMeasuredValue(white.x, white.y, white.Y);
}

bool CCalibrationObject::gain_mode() const
{
    // SetBrightnessControlMode does not change the calibration method, so it never switches
    // between gains and levels.
    return m_preferences.display.calibration_method == CAdjustValue::kModeGains;
}

bool CCalibrationObject::luminance_targeted() const
{
    const int mode = m_target.GetIntensityMode();
    return mode == CTargetValue::kIntensityMaximumMatching || mode == CTargetValue::kIntensitySpecified;
}
