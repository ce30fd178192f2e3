/*
 * Turns one display's layout item and record into everything its wall tile shows, with no widget
 * involved. tile_facts_of reads the record and calibration target into flags. tile_view_from then
 * works out, in order, the not-held state, the tooltip, the fill, the status text, the icon row
 * and the job ring; the not-held state comes first because the fill, tooltip, status text and
 * icons all read it. tile_view_of chains the two steps, while a caller that already holds the
 * facts can call tile_view_from alone after a job status change. tile_text formats the string
 * drawn on the tile.
 */
#include "views/wall/display_tile_view.h"

#include "colour/CAdjustValue.h"
#include "colour/CTargetValue.h"
#include "controller/held_calibration.h"
#include "controller/held_calibration_store.h"
#include "display_protocol/job_result.h"
#include "shell/error_code_table.h"
#include "shell/string_resource.h"

#include <algorithm>

namespace {

constexpr qint16 kCornersOnly = CAdjustValue::kTrimCorners;
constexpr double kCalibratedTolerance = 0.1;  // calibrated white within 10 % of the target
constexpr double kReachableMargin = 0.95;     // the target may be 5 % above what the display reaches

// Each state has a plain fill and a slightly lighter one used while the pointer is over the tile.
const QColor kDisabled(128, 128, 128), kDisabledHover(135, 135, 135);
const QColor kFault(255, 192, 192), kFaultHover(255, 205, 205);
const QColor kUnverified(255, 255, 192), kUnverifiedHover(255, 255, 205);
const QColor kCalibrated(192, 255, 192), kCalibratedHover(205, 255, 205);
const QColor kMeasured(192, 192, 255), kMeasuredHover(205, 205, 255);
const QColor kVerified(192, 255, 255), kVerifiedHover(205, 255, 255);

enum status_text : int {
    kTextIdConflict = 305,
    kTextNotVerified = 306,
    kTextCalibrated = 307,
    kTextMeasured = 308,
    kTextVerified = 309,
    kTextVerifyFailed = 310,
    kTextDisabled = 311,
    kTextUnsupportedModel = 312,
    kTextVisualTrim = 313,
    kTextUnsupportedFirmware = 314,
    kTextNotPoweredOn = 316,
    kTextDuplicate = 318,
};

// Only these two intensity modes give the target a luminance to compare with; in any other mode
// both intensity checks below come out false.
bool intensity_given(const CTargetValue &target)
{
    const int mode = target.GetIntensityMode();
    return mode == CTargetValue::kIntensityMaximumMatching || mode == CTargetValue::kIntensitySpecified;
}

// True when the record's corrected white luminance lies outside ±10 % of the target's, after the
// record's own offset is applied. Example: a target of 100 with an enabled offset of 0.9 gives 90,
// so the band is 81 to 99 and a calibrated 100 is off target. A luminance of zero or below never
// counts.
bool calibrated_off_target(const CAdjustValue &record, const CTargetValue &target)
{
    if (!intensity_given(target))
        return false;
    double expected = target.GetIntensity();
    if (record.target_offset_enabled != 0 && record.target_intensity_offset != 1.0)
        expected *= record.target_intensity_offset;
    const double calibrated = record.measurements.corrected.white.Y;
    return calibrated > 0.0
           && (calibrated > (1.0 + kCalibratedTolerance) * expected
               || calibrated < (1.0 - kCalibratedTolerance) * expected);
}

bool verified(const display_layout_item &item) { return item.verify_status == display_layout_item::kVerified; }

// Builds one tooltip row: a line break, the named resource picture and the text. The text is
// inserted unescaped, so callers escape any text that comes from elsewhere.
QString picture_line(const char *picture, const QString &text)
{
    return QStringLiteral("<br><img src=\":/images/Resources/%1.png\">&nbsp;%2").arg(QLatin1String(picture), text);
}

QString orientation_text(int orientation)
{
    switch (orientation) {
    case display_layout_item::kOrientationNotSet:
        return QStringLiteral("Not Set");
    case display_layout_item::kLandscape:
        return QStringLiteral("<img src=\":/images/Resources/orientation_landscape.png\">&nbsp;Landscape");
    case display_layout_item::kPortrait:
        return QStringLiteral("<img src=\":/images/Resources/orientation_portrait.png\">&nbsp;Portrait");
    default:
        return QString::number(orientation);
    }
}

// The engine's picture, or none for a display without the engine.
const char *engine_picture(const tile_facts &facts, bool use_engine)
{
    // Without an engine there is no picture. Before calibration the picture follows the use-engine
    // preference. After calibration it shows whether the record was calibrated through the engine,
    // and if so whether that was done without a sensor.
    if (!facts.engine_present)
        return nullptr;
    if (!facts.calibrated)
        return use_engine ? "kqe_detected" : "kqe_disabled";
    if (!facts.engine_in_use)
        return "kqe_disabled";
    return facts.without_sensor ? "kqe_no_sensor_cal" : "kqe_calibrated";
}

QString engine_line(const tile_facts &facts, bool use_engine)
{
    const char *picture = engine_picture(facts, use_engine);
    if (!picture)
        return QString();
    const QLatin1String name(picture);
    if (name == QLatin1String("kqe_disabled"))
        return picture_line(picture, QStringLiteral("Quillon Engine disabled"));
    if (name == QLatin1String("kqe_detected"))
        return picture_line(picture, QStringLiteral("Quillon Engine enabled"));
    if (name == QLatin1String("kqe_no_sensor_cal"))
        return picture_line(picture, QStringLiteral("Calibrated using Quillon Engine without Color Sensor"));
    return picture_line(picture, QStringLiteral("Calibrated using Quillon Engine"));
}

// What the last job of the display came to, while no other runs: a stop, a
// removal from the queue or a fault (its message).
QString last_job_line(const display_layout_item::job_status_block &status)
{
    // Empty when the last result is 0 or while any job is running. The message is escaped because
    // the tooltip is rich text.
    if (status.last_result == 0 || status.running > 0)
        return QString();
    return picture_line("alerts_yellow_icon_20",
                        QStringLiteral("Last operation: %1").arg(error_code_text(status.last_result).toHtmlEscaped()));
}

QString tooltip_of(const display_layout_item &item, const tile_facts &facts, bool use_engine, bool not_held)
{
    QString tip = QStringLiteral("<html>Port: %1<br>Monitor ID: %2<br>Model: %3<br>Serial Number: %4")
                      .arg(item.connection_address, QString::number(item.monitor_id), item.model_name,
                           item.serial_number);
    tip += QStringLiteral("<br>Orientation: %1").arg(orientation_text(item.orientation));
    tip += engine_line(facts, use_engine);
    if (facts.rgb_gains)
        tip += picture_line("rgb 16", QStringLiteral("Calibrated using RGB Gains"));
    if (facts.visual_trim)
        tip += picture_line("eye_adjust", QStringLiteral("Visual Trim is applied"));
    if (facts.uses_target_offset)
        tip += picture_line("offset_target_16", QStringLiteral("Uses Calibration Target Offset"));
    if (facts.maximum_below_target)
        tip += picture_line("alerts_yellow_icon_20",
                            QStringLiteral("Calculated Maximum Intensity result is not close to Target. "
                                           "Target is too high."));
    if (facts.intensity_off_target)
        tip += picture_line("alerts_yellow_icon_20",
                            QStringLiteral("Actual Calibrated Intensity result is not close to Target."));
    // Between a calibration and its table, or while a run that may put it
    // right is under way, the advice would blame an operation that has not ended.
    const bool job_under_way = item.job_status.running > 0 || item.job_status.pending > 0;
    if (not_held && !job_under_way) {
        const not_applied_word word =
            facts.reference_changed ? not_applied_word::reference_changed : not_applied_word::restorable;
        tip += picture_line("alerts_yellow_icon_20", calibration_not_held_advice(word).toHtmlEscaped());
    }
    tip += last_job_line(item.job_status);
    return tip;
}

void set_fill(tile_view &view, const display_layout_item &item)
{
    const auto fill = [&view](const QColor &normal, const QColor &hover) {
        view.fill = normal;
        view.hover_fill = hover;
    };
    // Checks run in priority order and the first match wins. Any verify status numerically from
    // kVerifyFailed through kNotPoweredOn is a fault. Calibrated beats measured, and a verified
    // display with neither gets the verified fill.
    if (!item.enabled)
        fill(kDisabled, kDisabledHover);
    else if (item.id_conflict || item.duplicate_display)
        fill(kFault, kFaultHover);
    else if (item.verify_status == display_layout_item::kNotVerified)
        fill(kUnverified, kUnverifiedHover);
    else if (item.verify_status >= display_layout_item::kVerifyFailed
             && item.verify_status <= display_layout_item::kNotPoweredOn)
        fill(kFault, kFaultHover);
    else if (view.facts.calibrated)
        fill(kCalibrated, kCalibratedHover);
    else if (view.facts.measured)
        fill(kMeasured, kMeasuredHover);
    else
        fill(kVerified, kVerifiedHover);
    // A failed last job shows whatever the display's state, and so does a
    // display left without its calibration.
    if (item.job_status.last_result != 0 || view.calibration_not_held)
        fill(kFault, kFaultHover);
}

int status_text_of(const display_layout_item &item, const tile_facts &facts)
{
    if (!item.enabled)
        return kTextDisabled;
    if (item.id_conflict)
        return kTextIdConflict;
    if (item.duplicate_display)
        return kTextDuplicate;
    // Only a verified display reports its calibration: visual trim wins over plain calibrated, and
    // measured wins over verified. An unlisted status yields 0, so tile_view_from sets no status
    // text.
    switch (item.verify_status) {
    case display_layout_item::kNotVerified:
        return kTextNotVerified;
    case display_layout_item::kVerified:
        if (facts.calibrated)
            return facts.visual_trim ? kTextVisualTrim : kTextCalibrated;
        return facts.measured ? kTextMeasured : kTextVerified;
    case display_layout_item::kVerifyFailed:
        return kTextVerifyFailed;
    case display_layout_item::kUnsupportedModel:
        return kTextUnsupportedModel;
    case display_layout_item::kUnsupportedFirmware:
        return kTextUnsupportedFirmware;
    case display_layout_item::kNotPoweredOn:
        return kTextNotPoweredOn;
    default:
        return 0;
    }
}

QStringList icons_of(const display_layout_item &item, const tile_facts &facts, bool use_engine, bool not_held)
{
    QStringList icons;
    if (const char *engine = engine_picture(facts, use_engine))
        icons << QLatin1String(engine);
    if (facts.rgb_gains)
        icons << QStringLiteral("rgb 16");
    if (facts.uses_target_offset && item.enabled)
        icons << QStringLiteral("offset_target_20");
    // The warning icon is added once even when several reasons hold: on a calibrated display for
    // an off-target intensity or a calibration not held, and on a measured-only display for an
    // unreachable target. Warnings and trim show only for verified displays, and the offset icon
    // only for enabled ones.
    if (verified(item)) {
        if ((facts.calibrated && (facts.intensity_off_target || not_held))
            || (facts.measured && !facts.calibrated && facts.maximum_below_target))
            icons << QStringLiteral("alerts_yellow_icon_20");
        if (facts.visual_trim)
            icons << QStringLiteral("eye_adjust");
    }
    return icons;
}

void set_ring(tile_view &view, const display_layout_item::job_status_block &status)
{
    // A job that was stopped, or removed before it started, leaves no ring
    // that would look like work still going on.
    const bool stopped = status.last_result == job_result::kStopped || status.last_result == job_result::kCancelled;
    if (stopped && status.running == 0)
        return;
    // Example: step 1 of 4 with sub-step 1 of 2 gives 0.25 + 0.5 / 4 = 0.375, an arc of 135
    // degrees. The fraction is clamped, so a step past the total still draws at most a full
    // circle. With no task total but with queued jobs the ring is dotted; otherwise it stays none.
    if (status.task_total >= 1) {
        double done = double(status.task_step) / status.task_total;
        if (status.sub_task_total > 0)
            done += double(status.sub_task_step) / status.sub_task_total / status.task_total;
        view.ring = tile_ring::arc;
        view.ring_degrees = std::clamp(done, 0.0, 1.0) * 360.0;
    } else if (status.pending > 0) {
        view.ring = tile_ring::dotted;
    }
}

} // namespace

tile_facts tile_facts_of(const display_layout_item &item, const tile_inputs &inputs)
{
    tile_facts facts;
    // Without a record or target, or for a disabled or conflicting display, every fact stays
    // false, and the icon row built from them comes out empty.
    if (!inputs.record || !inputs.target || !item.enabled || item.id_conflict)
        return facts;
    const CAdjustValue &record = *inputs.record;
    const CTargetValue &target = *inputs.target;
    facts.engine_present = record.engine_capability_word != 0;
    facts.uses_target_offset = record.target_offset_enabled != 0;
    // Visual trim counts unless the only trim is the corners one and the uniformity level is 0.
    facts.visual_trim = record.visual_trim_flags != 0
                        && !(record.visual_trim_flags == kCornersOnly && record.uniformity_level == 0);
    // Calibration facts are set for every state other than uncalibrated, including one the display
    // does not hold. The store is asked for this display's word only in the not-applied case.
    const calibration_state calibration = calibration_state_of(item, &record, inputs.not_held);
    if (calibration != calibration_state::uncalibrated) {
        facts.calibrated = true;
        facts.not_applied = calibration == calibration_state::not_applied;
        facts.reference_changed = facts.not_applied
                                  && inputs.not_held->word(item.model_name, item.serial_number)
                                         == not_applied_word::reference_changed;
        facts.without_sensor = record.engine_no_sensor_flag != 0;
        facts.intensity_off_target = calibrated_off_target(record, target);
        facts.rgb_gains = record.calibration_mode == CAdjustValue::kModeGains;
        facts.engine_in_use = record.engine_calibrated_word != 0;
    }
    // A measurement time marks the display as measured. The maximum is below target when the
    // reachable luminance is known, positive and under 95 % of the target: for a target of 200, a
    // reach of 185 is below 190 and counts, while 195 does not.
    if (!record.measurements.measurement_date_time.isNull()) {
        facts.measured = true;
        const std::optional<double> &reach = inputs.reachable_luminance;
        facts.maximum_below_target = reach && *reach > 0.0 && intensity_given(target)
                                     && kReachableMargin * target.GetIntensity() > *reach;
    }
    return facts;
}

tile_view tile_view_of(const display_layout_item &item, const tile_inputs &inputs)
{
    return tile_view_from(item, tile_facts_of(item, inputs), inputs.use_engine);
}

tile_view tile_view_from(const display_layout_item &item, const tile_facts &facts, bool use_engine)
{
    tile_view view;
    view.facts = facts;
    // The not-held state applies only to verified displays. It replaces the status text and forces
    // the fault fill.
    view.calibration_not_held = verified(item) && facts.not_applied;
    view.tooltip = tooltip_of(item, facts, use_engine, view.calibration_not_held);
    set_fill(view, item);
    view.status_text_id = status_text_of(item, facts);
    if (view.calibration_not_held)
        view.status_text = calibration_not_held_text();
    else if (view.status_text_id != 0)
        view.status_text = string_resource(view.status_text_id);
    view.icons = icons_of(item, facts, use_engine, view.calibration_not_held);
    set_ring(view, item.job_status);
    return view;
}

QString tile_text(int index, const QString &status_text)
{
    // Numbers are one-based: index 0 gives "# 1", then a newline and the status text.
    return QStringLiteral("# %1\n").arg(index + 1) + status_text;
}
