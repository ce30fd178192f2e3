/*
 * Runs a trim session on one monitor. load opens the link, reads the display's stored record,
 * applies each value with its visual trim, and raises the RGB levels to their maxima. Callers then
 * write luminance, white, level and corner offsets one at a time. m_current tracks what the
 * monitor last accepted, m_atOpen and m_cornersAtOpen hold the state at load, and m_untrimmed
 * holds the record's base values. The session ends with accept, which saves settings and stores
 * the trims in the record, or with cancel, which restores the opening values; both release the
 * link.
 */
#include "dialogs/engine_trim_model.h"

#include "colour/CMonitorTracker.h"
#include "controller/display_layout_item.h"
#include "controller/layout_manager.h"
#include "dialogs/adjustment_status.h"
#include "display_protocol/basic_monitor.h"
#include "display_protocol/control_codes.h"

#include <algorithm>

namespace {

using namespace control_code;

// Power state that open_and_read requires; any other reading ends the load with kNotPoweredOn.
constexpr quint8 kPowerOn = 1;
// Values passed to set_vcp_2c8_or_2c3: the session sets kLevelModeOn, and accept or cancel put
// back kLevelModeOff unless the value read at load was already kLevelModeOn.
constexpr int kLevelModeOn = 2;
constexpr int kLevelModeOff = 1;
constexpr int kEnginePreset = 11;

// Integer midpoint of a corner span, so an odd span rounds down: 31 gives 15.
int centre_of(int span)
{
    return span / 2;
}

} // namespace

engine_trim_model::engine_trim_model(basic_monitor *monitor) : m_monitor(monitor), m_link(monitor)
{
}

// Writes one code through set_vcp as an unsigned value and returns its status without touching
// m_current; callers update their own state when it is 0.
int engine_trim_model::set(int code, int value)
{
    uint written = uint(value);
    return m_monitor->set_vcp(code, written);
}

int engine_trim_model::load(int index, const layout_manager &layout, const CMonitorTracker &records)
{
    // Per-load state is reset first, so a failed load leaves uniformity unsupported, the level
    // mode treated as off and no untrimmed values left from an earlier display.
    m_uniformitySupported = false;
    m_levelModeValue = kLevelModeOff;
    m_untrimmed = trim_values();
    display_layout_item item;
    // A layout lookup failure returns before the link is opened, so there is nothing to release
    // here.
    if (const int status = layout.get_item(index, item))
        return status;
    // Only kPortrait counts as portrait; not-set and landscape orientations both read as false.
    m_portrait = item.orientation == display_layout_item::kPortrait;
    const int status = open_and_read(item, layout, records, index);
    // Any failure after the link was opened releases it; on success the link stays open until
    // accept or cancel.
    if (status != 0)
        m_link.release();
    return status;
}

// Opens the link, checks power, reads the record, then pushes values, and each step runs only if
// every step before it returned 0; the layout and index arguments are unused.
int engine_trim_model::open_and_read(const display_layout_item &item, const layout_manager &,
                                     const CMonitorTracker &records, int)
{
    if (const int status = m_link.open(item))
        return status;
    quint8 power = kPowerOn;
    if (const int status = m_monitor->get_power_state(power))
        return status;
    if (power != kPowerOn)
        return adjustment_status::kNotPoweredOn;
    m_record = monitor_tracker_item(item.model_name, item.serial_number);
    // A negative result from GetAdjustValue is returned as a failure; zero or positive means
    // m_record was filled.
    if (const int found = records.GetAdjustValue(m_record); found < 0)
        return found;
    take_record_values();
    if (const int status = put_values())
        return status;
    if (const int status = put_levels_at_maximum())
        return status;
    return m_cornersSupported ? put_corners() : 0;
}

void engine_trim_model::take_record_values()
{
    // For each of the four values, its trim flag bit picks the record's visual trim over the
    // untrimmed setting; for example, with only kTrimBacklight set, luminance comes from
    // backlight_visual_trim while x, y and level equal m_untrimmed.
    const qint16 flags = m_record.visual_trim_flags;
    m_untrimmed = {m_record.backlight_setting, m_record.engine_white_x, m_record.engine_white_y,
                   m_record.uniformity_level};
    m_current.luminance = flags & CAdjustValue::kTrimBacklight ? m_record.backlight_visual_trim : m_untrimmed.luminance;
    m_current.x = flags & CAdjustValue::kTrimEngineWhiteX ? m_record.engine_white_x_visual_trim : m_untrimmed.x;
    m_current.y = flags & CAdjustValue::kTrimEngineWhiteY ? m_record.engine_white_y_visual_trim : m_untrimmed.y;
    m_current.level =
        flags & CAdjustValue::kTrimUniformityLevel ? m_record.uniformity_level_visual_trim : m_untrimmed.level;
    // accept and write_back compare against these snapshots to detect edits.
    m_atOpen = m_current;
    m_luminanceMinimum = m_record.backlight_minimum;
    m_luminanceMaximum = m_record.backlight_maximum;
    m_candela = m_record.engine_luminance_flag != 0;
    m_cornersSupported = m_record.corner_uniformity_flag != 0;
    // Four corners are read into m_corners; IsRead on each entry later decides whether it is
    // written or counted.
    for (int corner = 0; corner < 4; ++corner)
        m_record.GetChannelEntry(corner, m_corners[corner]);
    m_cornersAtOpen = m_corners;
}

int engine_trim_model::put_values()
{
    bool changed = false;
    int maximum = 0;
    // The level goes first and is optional: kNotSupported just leaves m_uniformitySupported false,
    // while any other error ends the load.
    const int level_status = m_monitor->set_vcp_if_changed(kUniformityLevel, m_current.level, maximum, changed);
    if (level_status == 0) {
        m_uniformitySupported = true;
        m_levelMaximum = maximum;
    } else if (level_status != basic_monitor::kNotSupported) {
        return level_status;
    }
    // Preset, luminance and white are written in this order and are required; kNotSupported on any
    // of them is returned as kWrongColourMode, and the first failure stops the loop.
    const std::pair<int, int> writes[] = {{kColorPreset, kEnginePreset},
                                          {kEngineLuminance, m_current.luminance},
                                          {kEngineWhiteX, m_current.x},
                                          {kEngineWhiteY, m_current.y}};
    for (const auto &write : writes) {
        const int status = m_monitor->set_vcp_if_changed(write.first, write.second, maximum, changed);
        if (status == basic_monitor::kNotSupported)
            return adjustment_status::kWrongColourMode;
        if (status != 0)
            return status;
    }
    return 0;
}

int engine_trim_model::put_levels_at_maximum()
{
    // Remembers the level mode in force before switching it on. The read's status is ignored, so
    // if the read fails m_levelModeValue keeps kLevelModeOff from load, and accept or cancel will
    // later turn the mode off.
    m_monitor->get_vcp_2c8_or_2c3(m_levelModeValue, true);
    m_monitor->set_vcp_2c8_or_2c3(kLevelModeOn, true);
    int levels[3] = {0, 0, 0}, maxima[3] = {0, 0, 0};
    if (const int status =
            m_monitor->get_rgb_levels(levels[0], levels[1], levels[2], maxima[0], maxima[1], maxima[2], true))
        return status;
    // Nothing is written when every level already equals its maximum; otherwise all three are set
    // to their maxima, so levels 200,255,255 with maxima 255,255,255 give
    // set_rgb_levels(255,255,255).
    if (std::equal(std::begin(levels), std::end(levels), std::begin(maxima)))
        return 0;
    return m_monitor->set_rgb_levels(maxima[0], maxima[1], maxima[2], true);
}

int engine_trim_model::put_corners()
{
    bool any = false;
    for (int corner = 0; corner < 4; ++corner) {
        // Corners never read from the display are neither written nor counted as changed.
        if (!m_corners[corner].IsRead())
            continue;
        bool changed = false;
        if (const int status = m_monitor->set_corner_uniformity_checked(corner, m_corners[corner], changed))
            return status;
        any = any || changed;
    }
    // When any corner changed and the level is supported, the current level is written again;
    // write_selected_corner and write_corner_size likewise follow a corner write with the level.
    return any && m_uniformitySupported ? set(kUniformityLevel, m_current.level) : 0;
}

int engine_trim_model::write_white_and_level(const trim_values &wanted)
{
    int status = 0;
    // Pointers to members let one loop apply the same compare, write and update steps to x, y and
    // level.
    const std::pair<int, int trim_values::*> writes[] = {{kEngineWhiteX, &trim_values::x},
                                                          {kEngineWhiteY, &trim_values::y},
                                                          {kUniformityLevel, &trim_values::level}};
    for (const auto &write : writes) {
        if (write.first == kUniformityLevel && !m_uniformitySupported)
            continue;
        // Fields already at the wanted value are skipped, so no write is sent for them.
        if (wanted.*write.second == m_current.*write.second)
            continue;
        status = set(write.first, wanted.*write.second);
        // kBusy stops the loop at once. Other failures move on to the next field and leave that
        // field's m_current unchanged. The returned status is that of the last write attempted.
        if (status == basic_monitor::kBusy)
            return status;
        if (status == 0)
            m_current.*write.second = wanted.*write.second;
    }
    return status;
}

int engine_trim_model::write_luminance(int luminance)
{
    const int status = set(kEngineLuminance, luminance);
    if (status == 0)
        m_current.luminance = luminance;
    return status;
}

int engine_trim_model::read_uniformity_limit()
{
    int value = 0, maximum = 0;
    const int status = m_monitor->get_vcp_with_max(kUniformityLimit, value, maximum);
    // A failed read records a limit of 0 rather than keeping the previous value.
    m_uniformityLimit = status == 0 ? value : 0;
    return status;
}

int engine_trim_model::read_held_luminance(int &value)
{
    int maximum = 0;
    return m_monitor->get_vcp_with_max(kEngineHeldLuminance, value, maximum);
}

int engine_trim_model::rewrite_level()
{
    // Returns 0 without writing when the level code is not supported.
    return m_uniformitySupported ? set(kUniformityLevel, m_current.level) : 0;
}

int engine_trim_model::write_selected_corner()
{
    // With no valid corner selected, nothing is written and 0 is returned.
    if (!valid_corner())
        return 0;
    const int status = m_monitor->set_corner_uniformity(m_selected, m_corners[m_selected]);
    if (status != 0)
        return status;
    return rewrite_level();
}

int engine_trim_model::write_corner_size(int size)
{
    // Selects the corner, sets its size, then rewrites the level, stopping at the first failure;
    // the stored size changes only after all three writes succeed.
    for (const std::pair<int, int> &write :
         {std::make_pair(kCornerSelect, m_selected), std::make_pair(kCornerSize, size),
          std::make_pair(kUniformityLevel, m_current.level)}) {
        if (const int status = set(write.first, write.second))
            return status;
    }
    if (valid_corner())
        m_corners[m_selected].size_level = size;
    return 0;
}

bool engine_trim_model::at_centre(const CornerUniformityEntry &entry)
{
    // A corner is centred when both offsets equal their span midpoints; spans 30 and 31 both need
    // offset 15.
    return entry.first_offset == centre_of(entry.first_span) && entry.second_offset == centre_of(entry.second_span);
}

// Returns 0 when the corner was already centred and 1 after a successful write. On failure it
// returns the failing status and restores the entry from its copy, so m_corners keeps its earlier
// values.
int engine_trim_model::reset_corner(int corner)
{
    CornerUniformityEntry &entry = m_corners[corner];
    if (at_centre(entry))
        return 0;
    const CornerUniformityEntry before = entry;
    entry.first_offset = centre_of(entry.first_span);
    entry.second_offset = centre_of(entry.second_span);
    if (const int status = m_monitor->set_corner_uniformity(corner, entry)) {
        entry = before;
        return status;
    }
    return 1;
}

bool engine_trim_model::set_corner_offsets(int first, int second)
{
    if (!valid_corner())
        return false;
    CornerUniformityEntry &entry = m_corners[m_selected];
    // Offsets are clamped to [0, span], and taking max with 0 keeps the upper bound from falling
    // below the lower, as std::clamp requires; with span 20, 25 gives 20 and -3 gives 0. Only
    // m_corners changes here; nothing is sent to the monitor.
    entry.first_offset = std::clamp(first, 0, std::max(entry.first_span, 0));
    entry.second_offset = std::clamp(second, 0, std::max(entry.second_span, 0));
    return true;
}

bool engine_trim_model::move_corner(int first, int second)
{
    if (!valid_corner())
        return false;
    const CornerUniformityEntry &entry = m_corners[m_selected];
    // Relative move: the deltas are added to the current offsets, then clamped as in
    // set_corner_offsets.
    return set_corner_offsets(entry.first_offset + first, entry.second_offset + second);
}

bool engine_trim_model::corner_editing(int level) const
{
    // Corner editing needs corner support, a nonzero level and at least one corner read from the
    // display.
    return m_cornersSupported && level != 0
           && std::any_of(m_corners.begin(), m_corners.end(),
                          [](const CornerUniformityEntry &entry) { return entry.IsRead(); });
}

bool engine_trim_model::any_corner_off_centre() const
{
    return std::any_of(m_corners.begin(), m_corners.end(),
                       [](const CornerUniformityEntry &entry) { return entry.IsRead() && !at_centre(entry); });
}

void engine_trim_model::accept(CMonitorTracker &records)
{
    {
        // The wait_cursor lives only for this block, which covers the monitor writes; m_link is
        // released after the block ends.
        wait_cursor cursor;
        m_monitor->save_current_settings();
        // The level mode is turned off again only when it was not already kLevelModeOn before load
        // switched it on.
        if (m_levelModeValue != kLevelModeOn)
            m_monitor->set_vcp_2c8_or_2c3(kLevelModeOff, true);
    }
    m_link.release();
    qint16 flags = 0;
    // Stores 0 and leaves the flag clear when a value equals its untrimmed setting; otherwise it
    // sets the flag bit and stores the value. For example, luminance 120 against untrimmed 120
    // keeps kTrimBacklight clear.
    const auto trim = [&](int current, int untrimmed, qint16 bit) {
        if (current == untrimmed)
            return 0;
        flags |= bit;
        return current;
    };
    m_record.backlight_visual_trim =
        quint16(trim(m_current.luminance, m_untrimmed.luminance, CAdjustValue::kTrimBacklight));
    m_record.engine_white_x_visual_trim = quint16(trim(m_current.x, m_untrimmed.x, CAdjustValue::kTrimEngineWhiteX));
    m_record.engine_white_y_visual_trim = quint16(trim(m_current.y, m_untrimmed.y, CAdjustValue::kTrimEngineWhiteY));
    m_record.uniformity_level_visual_trim =
        qint16(trim(m_current.level, m_untrimmed.level, CAdjustValue::kTrimUniformityLevel));
    if (m_cornersSupported) {
        for (int corner = 0; corner < 4; ++corner)
            m_record.SetChannelEntry(corner, m_corners[corner]);
        // Unlike any_corner_off_centre, this check does not skip unread corners.
        const bool off_centre = std::any_of(m_corners.begin(), m_corners.end(),
                                            [](const CornerUniformityEntry &entry) { return !at_centre(entry); });
        if (off_centre)
            flags |= CAdjustValue::kTrimCorners;
    }
    m_record.visual_trim_flags = flags;
    // The record is written only if a value or a corner differs from its state at load.
    if (m_current != m_atOpen || m_corners != m_cornersAtOpen)
        records.SetAdjustValue(m_record);
}

// Sends the load-time value for each field that changed, ignoring write statuses, and returns
// nonzero when anything was sent; m_current itself is not updated.
int engine_trim_model::write_back()
{
    bool written = false;
    const std::pair<int, int trim_values::*> writes[] = {{kEngineLuminance, &trim_values::luminance},
                                                          {kEngineWhiteX, &trim_values::x},
                                                          {kEngineWhiteY, &trim_values::y},
                                                          {kUniformityLevel, &trim_values::level}};
    for (const auto &write : writes) {
        if (write.first == kUniformityLevel && !m_uniformitySupported)
            continue;
        if (m_current.*write.second != m_atOpen.*write.second) {
            set(write.first, m_atOpen.*write.second);
            written = true;
        }
    }
    if (m_cornersSupported) {
        bool corner_written = false;
        for (int corner = 0; corner < 4; ++corner) {
            const CornerUniformityEntry &now = m_corners[corner];
            const CornerUniformityEntry &then = m_cornersAtOpen[corner];
            // Corners compare only offsets and size; any difference restores the whole entry
            // captured at load.
            if (now.first_offset != then.first_offset || now.second_offset != then.second_offset
                || now.size_level != then.size_level) {
                m_monitor->set_corner_uniformity(corner, then);
                corner_written = true;
            }
        }
        if (corner_written && m_uniformitySupported)
            set(kUniformityLevel, m_atOpen.level);
        written = written || corner_written;
    }
    return written;
}

void engine_trim_model::cancel()
{
    {
        wait_cursor cursor;
        const bool written = write_back();
        // Settings are saved only when write_back sent something, and only after the level mode
        // has been restored.
        if (m_levelModeValue != kLevelModeOn)
            m_monitor->set_vcp_2c8_or_2c3(kLevelModeOff, true);
        if (written)
            m_monitor->save_current_settings();
    }
    m_link.release();
}
