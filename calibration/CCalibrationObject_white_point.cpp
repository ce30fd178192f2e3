// The white-point and intensity loops without the display's engine.
#include "calibration/CCalibrationObject.h"

#include "calibration/calibration_constants.h"
#include "calibration/calibration_result_codes.h"
#include "display_protocol/basic_monitor.h"
#include "jobs/defined_task.h"
#include "sensors/CSensor.h"

#include <cmath>

namespace {

using namespace calibration_constants;
using namespace calibration_result;

double channel_of(const RGBTriple &rgb, size_t c)
{
    // Index 0 is red, 1 green and any other index blue.
    return c == 0 ? rgb.R : c == 1 ? rgb.G : rgb.B;
}

} // namespace

// Only the loop counters are reset; drive values, maxima and step sizes stay as they are, and the
// iteration count is shared by the white-point and intensity loops.
void CCalibrationObject::ResetAdjustCounters()
{
    for (loop_state &channel : m_channels) {
        channel.direction = 0;
        channel.changes = 0;
        channel.stable = 0;
        channel.clamps = 0;
    }
    m_intensity.direction = 0;
    m_intensity.changes = 0;
    m_intensity.stable = 0;
    m_intensity.clamps = 0;
    m_limiting = 0;
    m_iterations = 0;
    m_writeFailures = 0;
}

void CCalibrationObject::ComputeStepSizes()
{
    for (loop_state &channel : m_channels)
        channel.step = channel.maximum * kStepShare;
    // The minimum step is taken from blue's maximum in gain mode and red's otherwise; integer
    // division with a floor of 1 keeps it from being 0 when the maximum is small.
    const int reference = gain_mode() ? m_channels[2].maximum : m_channels[0].maximum;
    m_minimumStep = qMax(1, reference / kMinimumStepDivisor);
}

bool CCalibrationObject::SetTransform(const CCIEXYZ &red, const CCIEXYZ &green, const CCIEXYZ &blue)
{
    return m_transform.SetPrimaries(red, green, blue) == 0;
}

// An exact match on all three drive values is needed, and the first matching entry is returned; -1
// means none.
int CCalibrationObject::FindMeasurement(int red, int green, int blue) const
{
    const std::array<int, 3> drive {red, green, blue};
    for (size_t i = 0; i < m_cache.size(); ++i) {
        if (m_cache[i].drive == drive)
            return static_cast<int>(i);
    }
    return -1;
}

int CCalibrationObject::FindBestMeasurement() const
{
    int best = -1;
    // Only entries whose error is below kNoCachedError can be chosen, a tie keeps the earlier
    // entry, and an empty cache gives -1.
    float smallest = kNoCachedError;
    for (size_t i = 0; i < m_cache.size(); ++i) {
        if (m_cache[i].error < smallest) {
            smallest = m_cache[i].error;
            best = static_cast<int>(i);
        }
    }
    return best;
}

int CCalibrationObject::ApplyMeasurementGains(int index)
{
    return ApplyMeasurement(index, true);
}

int CCalibrationObject::ApplyMeasurementLevels(int index)
{
    return ApplyMeasurement(index, false);
}

int CCalibrationObject::ApplyMeasurement(int index, bool gains)
{
    // An index out of range is rejected before any drive is written.
    if (index < 0 || index >= static_cast<int>(m_cache.size()))
        return kInvalidTarget;
    const cache_entry &entry = m_cache[static_cast<size_t>(index)];
    for (int c = 0; c < 3; ++c) {
        // The member is updated before its write, so a failed write returns with that channel
        // holding the unwritten value and the channels before it already written.
        m_channels[static_cast<size_t>(c)].value = entry.drive[static_cast<size_t>(c)];
        if (const int status = WriteDrive(gains, c, entry.drive[static_cast<size_t>(c)]))
            return status;
    }
    // The adjusted white is set only after all three writes succeed.
    m_record.measurements.adjusted_white = entry.reading;
    return 0;
}

int CCalibrationObject::WriteDrive(bool gains, int channel, int value)
{
    // The engine flag only affects level writes; gains are written the same way with or without an
    // engine.
    const bool engine = m_engine != 0;
    if (gains) {
        switch (channel) {
        case 0: return m_monitor->set_video_gain_red(value);
        case 1: return m_monitor->set_video_gain_green(value);
        default: return m_monitor->set_video_gain_blue(value);
        }
    }
    switch (channel) {
    case 0: return m_monitor->set_rgb_level_red(value, engine);
    case 1: return m_monitor->set_rgb_level_green(value, engine);
    default: return m_monitor->set_rgb_level_blue(value, engine);
    }
}

void CCalibrationObject::AddToCache(const CCIEXYZ &reading, float error)
{
    // The entry takes the current drive values, brightness and contrast, so it must be added while
    // those still match the reading.
    cache_entry entry;
    for (size_t c = 0; c < 3; ++c)
        entry.drive[c] = m_channels[c].value;
    entry.brightness = m_intensity.value;
    entry.contrast = m_contrast;
    entry.reading = reading;
    entry.error = error;
    m_cache.push_back(entry);
}

bool CCalibrationObject::WhiteInTolerance(const CCIEXYZ &reading, double targetX, double targetY,
                                          double targetLuminance) const
{
    const CCIEYxy white = reading.ToYxy();
    // Chromaticity is tested first; luminance only matters once x and y are both within tolerance.
    if (std::fabs(white.x - targetX) > kWhiteTolerance || std::fabs(white.y - targetY) > kWhiteTolerance)
        return false;
    // A limiting channel exempts the luminance test; otherwise the target luminance must be
    // positive and met, so a target of zero or below never passes without a limiting channel.
    return m_limiting != 0
           || (targetLuminance > 0.0 && std::fabs(white.Y - targetLuminance) <= kLuminanceTolerance);
}

int CCalibrationObject::WhitePointStepLevels(double targetR, double targetG, double targetB, double ratioTolerance,
                                             double targetX, double targetY, double targetLuminance)
{
    return WhitePointStep(false, RGBTriple {targetR, targetG, targetB}, ratioTolerance, targetX, targetY,
                          targetLuminance);
}

int CCalibrationObject::WhitePointStepGains(double targetR, double targetG, double targetB, double ratioTolerance,
                                            double targetX, double targetY, double targetLuminance)
{
    return WhitePointStep(true, RGBTriple {targetR, targetG, targetB}, ratioTolerance, targetX, targetY,
                          targetLuminance);
}

int CCalibrationObject::WhitePointStep(bool gains, const RGBTriple &target, double ratioTolerance, double targetX,
                                       double targetY, double targetLuminance)
{
    // Written as negated comparisons so a NaN target component is rejected as well.
    if (!(target.R > 0.0) || !(target.G > 0.0) || !(target.B > 0.0))
        return kInvalidTarget;

    CCIEXYZ reading;
    const int cached = FindMeasurement(m_channels[0].value, m_channels[1].value, m_channels[2].value);
    // A cached reading replaces a measurement only when reuse is on and these exact drive values
    // were met before; cached readings are not cached again.
    const bool measured = !(m_cacheReuse && cached >= 0);
    if (measured) {
        if (const int status = MeasureWhite(reading))
            return status;
    } else {
        reading = m_cache[static_cast<size_t>(cached)].reading;
    }
    // Cached steps count toward the iteration limit like measured ones.
    ++m_iterations;

    const RGBTriple rgb = m_transform.XYZToRGB(reading);
    std::array<double, 3> ratio {};
    for (size_t c = 0; c < 3; ++c)
        ratio[c] = channel_of(rgb, c) / channel_of(target, c);

    // The limiting channel: at its maximum and furthest below the target.
    float smallest = 1.0f;
    // Holds the 1-based index of the limiting channel, or 0 when no channel at its maximum is
    // below its target.
    m_limiting = 0;
    bool any_at_maximum = false;
    for (size_t c = 0; c < 3; ++c) {
        if (!std::isfinite(ratio[c]))
            return kInvalidTarget;
        if (m_channels[c].value != m_channels[c].maximum)
            continue;
        any_at_maximum = true;
        // Only channels at their maximum with a ratio below 1 compete; if none do, smallest stays
        // 1 and the division below leaves every ratio as it was.
        if (ratio[c] < 1.0 && static_cast<float>(ratio[c]) < smallest) {
            smallest = static_cast<float>(ratio[c]);
            m_limiting = static_cast<int>(c) + 1;
        }
    }
    if (any_at_maximum) {
        // A channel without light cannot be matched to.
        if (!(smallest > 0.0f))
            return kInvalidTarget;
        // Rescales so the limiting channel reads exactly 1 and the others are judged against it:
        // ratios 0.8, 0.9 and 1.0 become 1.0, 1.125 and 1.25, so the other two are driven down to
        // match.
        for (double &r : ratio)
            r /= smallest;
    }
    if (measured) {
        // The error is the sum of squared deviations of the rescaled ratios from 1, so a perfect
        // match scores 0.
        double error = 0.0;
        for (const double r : ratio)
            error += (1.0 - r) * (1.0 - r);
        AddToCache(reading, static_cast<float>(error));
    }

    if (WhiteInTolerance(reading, targetX, targetY, targetLuminance)) {
        // A reading in tolerance is confirmed by a second one after a wait; the gain path waits
        // with a countdown, the level path just sleeps.
        if (gains)
            WaitWithCountdown(kWhiteRecheckMs);
        else
            Sleep(kWhiteRecheckMs);
        CCIEXYZ again;
        if (const int status = MeasureWhite(again))
            return status;
        if (WhiteInTolerance(again, targetX, targetY, targetLuminance)) {
            // The confirming reading is cached with error 0, which no sum of squares can undercut,
            // so it ranks with the best entries when the best measurement is applied.
            AddToCache(again, 0.0f);
            return kLoopDone;
        }
    }

    for (size_t c = 0; c < 3; ++c) {
        loop_state &channel = m_channels[c];
        const int before = channel.value;
        // A channel is left alone when it is the limiting one, has reversed direction too often,
        // or is within the ratio tolerance; each such pass adds to its stable count.
        if (m_limiting == static_cast<int>(c) + 1 || channel.changes > kChannelChangeLimit[c]
            || std::fabs(ratio[c] - 1.0) <= ratioTolerance) {
            ++channel.stable;
            continue;
        }
        channel.stable = 0;
        // Each reversal of direction counts a change and shrinks the step, so the proportional
        // part decays as the loop oscillates around the target.
        if (ratio[c] > 1.0 + ratioTolerance) {
            if (channel.direction == 1) {
                ++channel.changes;
                channel.step *= kStepDecay;
            }
            channel.value -= m_minimumStep;
            channel.direction = -1;
            if (channel.changes < kProportionalChanges)
                channel.value -= static_cast<int>((ratio[c] - 1.0) * channel.step);
            // Values below 1 are pinned to 0 and counted as a clamp.
            if (channel.value < 1) {
                channel.value = 0;
                ++channel.clamps;
            }
        } else {
            if (channel.direction == -1) {
                ++channel.changes;
                channel.step *= kStepDecay;
            }
            channel.value += m_minimumStep;
            channel.direction = 1;
            // The same expression as the downward case: with a ratio below 1 the product is
            // negative, so subtracting it raises the value; ratio 0.9 with step 20 adds a further
            // 2.
            if (channel.changes < kProportionalChanges)
                channel.value -= static_cast<int>((ratio[c] - 1.0) * channel.step);
            // Reaching the maximum exactly also counts as a clamp.
            if (channel.value >= channel.maximum) {
                channel.value = channel.maximum;
                ++channel.clamps;
            }
        }
        // Only a changed value is written, and a failed write is counted rather than returned, so
        // the loop goes on until the failure limit.
        if (channel.value != before && WriteDrive(gains, static_cast<int>(c), channel.value) != 0)
            ++m_writeFailures;
    }

    bool clamped = false;
    bool settled = true;
    for (const loop_state &channel : m_channels) {
        clamped = clamped || channel.clamps >= kClampLimit;
        // Any one channel reaching the clamp limit fails the loop, while settling needs every
        // channel stable for more than kStableIterations passes.
        settled = settled && channel.stable > kStableIterations;
    }
    // The iteration and clamp limits are checked before the write-failure limit, so when both hold
    // the white-point failure is reported.
    if (m_iterations >= kIterationLimit || clamped)
        return kWhitePointFailed;
    if (m_writeFailures >= kWriteFailureLimit)
        return kDriveWritesFailed;
    return settled ? kLoopDone : kLoopGoOn;
}

CIExy CCalibrationObject::AimedWhite() const
{
    const CColorTemperature white = m_target.GetWhitePoint();
    // A native target aims at the chromaticity of the measured native white.
    return white.IsNative() ? m_record.measurements.native.white.ToCIExy() : white.GetCIExy();
}

int CCalibrationObject::RunWhitePointLoop(double luminance, double luminanceTest)
{
    const CIExy white = AimedWhite();
    // The target RGB comes from the aimed chromaticity at the requested luminance through the
    // transform set up from the native primaries.
    const RGBTriple target = m_transform.xyYToRGB(xyYTriple {white.x, white.y, luminance});
    // The cache is cleared for each loop, so only this loop's readings can be reused or picked as
    // best.
    m_cache.clear();
    ResetAdjustCounters();
    ComputeStepSizes();
    for (;;) {
        const int result = gain_mode() ? WhitePointStepGains(target.R, target.G, target.B, kRatioTolerance, white.x,
                                                             white.y, luminanceTest)
                                       : WhitePointStepLevels(target.R, target.G, target.B, kRatioTolerance, white.x,
                                                              white.y, luminanceTest);
        if (stopped())
            return kStopped;
        // The stop check comes first; any negative result is reported as a white-point failure,
        // kLoopDone ends the loop with 0, and anything else runs another step.
        if (result < 0)
            return kWhitePointFailed;
        if (result == kLoopDone)
            return 0;
    }
}

int CCalibrationObject::AdjustWhitePointAndIntensity()
{
    emit calibration_task_progress(tr("Adjusting"));
    emit StartingDefinedTask(kDefinedTaskWhitePoint);
    emit calibration_sub_task_progress(0, 4, tr("White Point"));
    for (size_t c = 0; c < 3; ++c) {
        // Each channel starts at its maximum: gains from configuration in gain mode, levels
        // otherwise.
        m_channels[c].maximum = gain_mode() ? m_gainMax[c] : m_levelMax[c];
        m_channels[c].value = m_channels[c].maximum;
    }
    ComputeStepSizes();
    const CColorValue::Patches &native = m_record.measurements.native;
    if (const int status = m_transform.SetPrimaries(native.red, native.green, native.blue))
        return status;

    // A native white has no chromaticity of its own: the drive values stay at
    // their maxima and the brightness control meets a luminance target. Where
    // the brightness control is left alone (modes 1 and 2) the drive values
    // are all that can meet it, so they are turned down along the display's
    // own white.
    const bool native_white = m_target.GetWhitePoint().IsNative();
    const int intensity_mode = m_target.GetIntensityMode();
    // The luminance is met by the drive values when the brightness control mode is nonzero and the
    // target is not the maximum possible intensity.
    const bool luminance_by_drive = m_preferences.display.brightness_control_mode != 0
                                    && intensity_mode != CTargetValue::kIntensityMaximumPossible;
    double first_luminance = kFirstPassLuminance;
    double first_test = kNoLuminanceTarget;
    if (!native_white) {
        const CIExy white = m_target.GetWhitePoint().GetCIExy();
        emit SetWhitePointTargetxy(white.x, white.y);
    }
    if (luminance_by_drive) {
        first_luminance = first_test = m_target.GetIntensity();
        emit SetWhiteLevelTarget(first_luminance);
        emit ShowWhiteLevelTarget(true);
    }
    // With a native white and the luminance left to brightness the loop is skipped, and the drive
    // values stay at their maxima.
    if (!native_white || luminance_by_drive) {
        if (const int status = RunWhitePointLoop(first_luminance, first_test))
            return status;
    }

    // The lowest-error reading in the cache, if there is one, is written back in the current drive
    // mode before the full white is measured.
    if (const int best = FindBestMeasurement(); best >= 0) {
        if (const int status = ApplyMeasurement(best, gain_mode()))
            return status;
    }
    CCIEXYZ full;
    if (const int status = MeasureWhite(full))
        return status;
    // A white that the sensor's bright-patch check rejects ends the adjustment.
    if (m_sensor->CheckPatchColor(full, kPatchBright) != 0)
        return kPatchColourRejected;

    // A nonzero brightness control mode only reads the brightness back; the intensity loop runs
    // only in mode 0 with a luminance target.
    if (m_preferences.display.brightness_control_mode != 0) {
        if (const int status = m_monitor->get_brightness(m_intensity.value, m_intensity.maximum))
            return status;
    } else if (luminance_targeted()) {
        double target = 0.0;
        if (const int status = AdjustIntensity(full.Y, target))
            return status;
        if (!native_white) {
            // With reuse off the second loop measures every step afresh at the new brightness.
            m_cacheReuse = false;
            emit StartingDefinedTask(kDefinedTaskWhitePoint);
            emit calibration_sub_task_progress(2, 4, tr("White Point"));
            if (const int status = RunWhitePointLoop(target, target))
                return status;
        }
        // The second white loop can move the luminance, so it is checked against the target once
        // more.
        if (const int status = MatchIntensityAgain(target))
            return status;
    }
    CCIEXYZ adjusted;
    if (const int status = Measure(adjusted))
        return status;
    m_record.measurements.adjusted_white = adjusted;
    return 0;
}

int CCalibrationObject::AdjustIntensity(double fullLuminance, double &target)
{
    if (const int status = m_monitor->get_brightness(m_intensity.value, m_intensity.maximum))
        return status;
    emit StartingDefinedTask(kDefinedTaskIntensity);
    emit calibration_sub_task_progress(1, 4, tr("Intensity"));
    target = m_target.GetIntensity();
    const float at_full = static_cast<float>(fullLuminance);
    // A target above what full brightness gives cannot be met, so brightness is set to its maximum
    // and the loop is skipped.
    if (target > at_full) {
        if (const int status = m_monitor->set_brightness(m_intensity.maximum))
            return status;
        m_intensity.value = m_intensity.maximum;
        return 0;
    }
    // Brightness 0 is measured after settling to find the lowest luminance the control can reach.
    if (const int status = m_monitor->set_brightness(0))
        return status;
    m_intensity.value = 0;
    emit StartingDefinedTask(kDefinedTaskSettling);
    CCIEXYZ dark;
    if (const int status = Measure(dark))
        return status;
    if (WaitWithCountdown(SettleTime(0.0)) == kStopped)
        return kStopped;
    emit StartingDefinedTask(kDefinedTaskIntensity);
    if (const int status = MeasureWhite(dark))
        return status;
    const float at_zero = static_cast<float>(dark.Y);
    // A target at or below the zero-brightness luminance times the margin leaves brightness at 0,
    // after one more settling wait.
    if (target * kBrightnessZeroMargin <= at_zero) {
        emit StartingDefinedTask(kDefinedTaskSettling);
        if (WaitWithCountdown(SettleTime(0.0)) == kStopped)
            return kStopped;
        emit StartingDefinedTask(kDefinedTaskIntensity);
        return 0;
    }
    const double span = static_cast<double>(at_full) - static_cast<double>(at_zero);
    m_cache.clear();
    ResetAdjustCounters();
    // The step is brightness units per unit of luminance: a maximum of 100 over a span of 200
    // gives 0.5; a span of zero or less falls back to 1.
    m_intensity.step = span > 0.0 ? m_intensity.maximum / span : 1.0;
    // The tolerance is 1% of the target, but never below kMinimumIntensityTolerance.
    return RunIntensityLoop(target, qMax(target / 100.0, kMinimumIntensityTolerance));
}

int CCalibrationObject::RunIntensityLoop(double target, double tolerance)
{
    for (;;) {
        const int result = IntensityStep(target, tolerance);
        if (stopped() || result == kStopped)
            return kStopped;
        // Not reaching the target is accepted as success here; any other negative result becomes
        // kIntensityNotReached.
        if (result == kLoopDone || result == kIntensityNotReached)
            return 0;
        if (result < 0)
            return kIntensityNotReached;
    }
}

int CCalibrationObject::MatchIntensityAgain(double target)
{
    CCIEXYZ white;
    if (const int status = Measure(white))
        return status;
    // The relative difference decides: 105 against a target of 100 is 5%, compared with
    // kLuminanceMatchPercent.
    const bool off = std::fabs(white.Y - target) * 100.0 / target >= kLuminanceMatchPercent;
    const bool can_rise = white.Y < target && m_intensity.value < m_intensity.maximum;
    const bool can_fall = white.Y > target && m_intensity.value != 0;
    // Nothing is done when the luminance is close enough or the brightness is already at the end
    // it would have to move past.
    if (!off || !(can_rise || can_fall))
        return 0;
    ResetAdjustCounters();
    // With the change count preset and the step at 0 the proportional term adds nothing, so
    // brightness moves one unit per iteration.
    m_intensity.changes = kProportionalChanges;
    m_intensity.step = 0.0;
    return RunIntensityLoop(target, qMax(target / 100.0, kMinimumIntensityTolerance));
}

int CCalibrationObject::IntensityStep(double target, double tolerance)
{
    // Written as a negated comparison so a NaN target is rejected too.
    if (!(target > 0.0))
        return kInvalidTarget;
    CCIEXYZ white;
    if (const int status = MeasureWhite(white))
        return status;
    ++m_iterations;
    const double Y = white.Y;
    loop_state &b = m_intensity;
    const int before = b.value;
    // Once the change limit is reached the brightness is no longer moved and every pass only adds
    // to the stable count.
    if (b.changes < kIntensityChangeLimit) {
        if (Y < target - tolerance) {
            if (b.direction == -1) {
                ++b.changes;
                b.step *= kStepDecay;
            }
            b.value += 1;
            b.direction = 1;
            if (b.changes < kIntensityProportionalChanges)
                b.value += static_cast<int>((target - Y) * b.step);
            if (b.value >= b.maximum) {
                b.value = b.maximum;
                ++b.clamps;
            }
        } else if (Y > target + tolerance) {
            if (b.direction == 1) {
                ++b.changes;
                b.step *= kStepDecay;
            }
            b.value -= 1;
            b.direction = -1;
            if (b.changes < kIntensityProportionalChanges)
                b.value -= static_cast<int>((Y - target) * b.step);
            // Values below 1 are pinned to 0 and counted as a clamp.
            if (b.value < 1) {
                b.value = 0;
                ++b.clamps;
            }
        } else {
            ++b.stable;
        }
        if (b.value != before) {
            // Any change of brightness restarts the stable count, so kStableIterations unchanged
            // passes are needed to finish.
            b.stable = 0;
            if (m_monitor->set_brightness(b.value) != 0)
                return kDriveWritesFailed;
        }
    } else {
        ++b.stable;
    }
    // Readings near the target wait for the display to settle before the next step measures.
    if (Y > kSettleBandLow * target && Y < kSettleBandHigh * target) {
        if (WaitWithCountdown(SettleTime(target)) == kStopped)
            return kStopped;
    }
    // The iteration or clamp limit ends the loop as not reached, which RunIntensityLoop accepts.
    if (m_iterations >= kIterationLimit || b.clamps >= kClampLimit)
        return kIntensityNotReached;
    return b.stable < kStableIterations ? kLoopGoOn : kLoopDone;
}
