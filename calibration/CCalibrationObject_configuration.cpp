// Configuring the display for a run.
#include "calibration/CCalibrationObject.h"

#include "calibration/calibration_control_lists.h"
#include "display_protocol/basic_monitor.h"
#include "display_protocol/control_codes.h"

namespace {

// The step of |code| that ran last in |applied|, or null.
const vcp_list_item *step_of(const QList<vcp_list_item> &applied, int code, bool read)
{
    // Walks the list from its end, so when a code was applied more than once the latest step wins;
    // a step counts only if its action matches the requested kind (read or not) and its result is
    // 0.
    for (auto it = applied.crbegin(); it != applied.crend(); ++it) {
        if (it->code == code && (it->action == vcp_list_item::kRead) == read && it->result == 0)
            return &*it;
    }
    // With no matching successful step the callers leave their member untouched, keeping whatever
    // value it held before.
    return nullptr;
}

} // namespace

int CCalibrationObject::ConfigureDisplay()
{
    emit calibration_task_progress(tr("Configuring settings for calibration"));
    // A display with an engine takes the engine path, which also configures the monitor before its
    // control list; the progress text is emitted again inside both paths.
    return m_engine ? ConfigureEngine() : ConfigureWithoutEngine();
}

control_list_inputs CCalibrationObject::ListInputs() const
{
    control_list_inputs inputs;
    inputs.preferences = m_preferences.display;
    inputs.target = m_target;
    // The lists ask what the display holds; of this run's record they take
    // only the native gamut just read.
    inputs.record = m_storedRecord;
    inputs.record.native_gamut = m_record.native_gamut;
    inputs.record.native_gamut_valid = m_record.native_gamut_valid;
    // The lists are told only whether an engine exists, not which one.
    inputs.engine = m_engine != 0;
    return inputs;
}

int CCalibrationObject::ConfigureWithoutEngine()
{
    QList<vcp_list_item> list = build_vcp_list(calibration_control_lists::configuration(), ListInputs());
    // A nonzero status from applying the list ends configuration before any member is updated from
    // it.
    if (const int status = m_monitor->apply_vcp_list(list, true))
        return status;
    using namespace control_code;
    // The values are taken from the same list after it was applied, so the applied steps carry
    // what the display reported; a read step of brightness gives both the current intensity and
    // its maximum.
    if (const vcp_list_item *brightness = step_of(list, kBrightness, true)) {
        m_intensity.value = brightness->value;
        m_intensity.maximum = brightness->max;
    }
    if (const vcp_list_item *contrast = step_of(list, kContrast, true)) {
        m_contrast = contrast->value;
        m_contrastMax = contrast->max;
    }
    const int gains[3] = {kVideoGainRed, kVideoGainGreen, kVideoGainBlue};
    for (size_t c = 0; c < 3; ++c) {
        // The current gain read, not the reported maximum, becomes the ceiling that the
        // white-point loop in gain mode starts from and clamps to.
        if (const vcp_list_item *gain = step_of(list, gains[c], true))
            m_gainMax[c] = gain->value;
    }
    emit calibration_task_progress(tr("Configuring settings for calibration"));
    return 0;
}

int CCalibrationObject::ConfigureEngine()
{
    if (const int status = m_monitor->configure_for_calibration(m_record))
        return status;
    emit calibration_task_progress(tr("Configuring settings for calibration"));
    QList<vcp_list_item> list = build_vcp_list(calibration_control_lists::engine_configuration(), ListInputs());
    if (const int status = m_monitor->apply_vcp_list(list, true))
        return status;
    using namespace control_code;
    // Engine luminance and white coordinates come from write steps, i.e. the values the list set,
    // while the uniformity level and lower limit come from reads.
    if (const vcp_list_item *luminance = step_of(list, kEngineLuminance, false)) {
        m_intensity.value = luminance->value;
        m_intensity.maximum = luminance->max;
    }
    if (const vcp_list_item *x = step_of(list, kEngineWhiteX, false))
        m_engineWhite[0].value = x->value;
    if (const vcp_list_item *y = step_of(list, kEngineWhiteY, false))
        m_engineWhite[1].value = y->value;
    if (const vcp_list_item *level = step_of(list, kUniformityLevel, true))
        m_uniformityLevel = level->value;
    if (const vcp_list_item *lower = step_of(list, kEngineLuminanceMinimum, true))
        m_engineLowerLimit = lower->value;
    return 0;
}
