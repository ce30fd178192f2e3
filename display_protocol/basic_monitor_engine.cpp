// The patch generator and its level registers, the internal calibration
// engine's controls and commands, and corner uniformity.
#include "display_protocol/basic_monitor.h"

#include "colour/CAdjustValue.h"
#include "colour/CornerUniformityEntry.h"
#include "display_protocol/PDCommProtocol_retry.h"
#include "display_protocol/control_codes.h"

namespace {

// Registers used when the engine flag is set; they never need the expert mode, and the red one is
// also probed by supports_vcp_1147_and_1192.
constexpr std::array<int, 3> kEngineLevels{
    {control_code::kEngineLevelRed, control_code::kEngineLevelGreen, control_code::kEngineLevelBlue}};
// Level registers of the paged family, which detect_rgb_level_registers probes first through its
// red entry.
constexpr std::array<int, 3> kPagedLevels{
    {control_code::kPagedLevelRed, control_code::kPagedLevelGreen, control_code::kPagedLevelBlue}};
// Level registers that can be read or written only while the expert mode is on.
constexpr std::array<int, 3> kExpertModeLevels{
    {control_code::kExpertLevelRed, control_code::kExpertLevelGreen, control_code::kExpertLevelBlue}};
// Values that set_mode_c011 writes to enter and to leave the expert mode.
constexpr quint8 kExpertModeOn = 2;
constexpr quint8 kExpertModeOff = 0;
// Values written to the patch generator register to switch the patch on and off.
constexpr int kPatchOn = 2;
constexpr int kPatchOff = 1;
constexpr uint kCycleStepMs = 1000;

// Run-state value that ends wait_for_vcp_2aa at once with kWaitGaveUp.
constexpr int kEngineRunError = 3;
// With one read per 1000 ms poll, the wait lasts at most about 21 seconds.
constexpr int kEngineRunReads = 21;
constexpr uint kEngineRunPollMs = 1000;
constexpr int kEngineOn = 2;
constexpr int kEngineOff = 1;
// Settle time after writing the engine switch, spent even when that write failed.
constexpr uint kEngineSwitchSettleMs = 4000;

} // namespace

// --- level registers ----------------------------------------------------------

basic_monitor::level_registers basic_monitor::level_registers_for(bool engine)
{
    // The engine registers are returned without probing the display.
    if (engine)
        return {kEngineLevels, false};
    // Detection runs only while the family is unknown, so its result is cached; a failed probe
    // leaves it unknown and is retried on the next call, and this call falls through to the paged
    // registers.
    if (m_rgb_family == kFamilyUnknown)
        detect_rgb_level_registers();
    if (m_rgb_family == kFamilyExpertMode)
        return {kExpertModeLevels, true};
    return {kPagedLevels, false};
}

// Runs |body| with the registers reachable; the expert mode is always left
// again, even after a failure inside it, and the first failure is returned.
template <typename Body>
int basic_monitor::in_level_mode(const level_registers &registers, Body &&body)
{
    if (!registers.expert_mode)
        return body();
    // If entering the mode fails, the body does not run and no leave is sent.
    if (const int status = set_mode_c011(kExpertModeOn))
        return status;
    const int status = body();
    const int left = set_mode_c011(kExpertModeOff);
    // A body failure wins over a failure to leave; the leave status is returned only when the body
    // succeeded.
    return status != kOk ? status : left;
}

int basic_monitor::detect_rgb_level_registers()
{
    // Reset first, so that a display where neither probe succeeds stays unknown rather than
    // keeping an old family.
    m_rgb_family = kFamilyUnknown;
    int value = 0, max = 0;
    // A readable paged red register is enough to choose the paged family.
    if (get_vcp_with_max(kPagedLevels[0], value, max) == kOk) {
        m_rgb_family = kFamilyPaged;
    } else {
        // The statuses of entering and leaving are ignored; only the read in between decides, and
        // the mode is left whatever that read returned.
        set_mode_c011(kExpertModeOn);
        if (get_vcp_with_max(kExpertModeLevels[0], value, max) == kOk)
            m_rgb_family = kFamilyExpertMode;
        set_mode_c011(kExpertModeOff);
    }
    // Returns the detected family, not a status code.
    return m_rgb_family;
}

// Channels are written red, green, blue; a failure stops at once, leaving the earlier channels
// already written.
int basic_monitor::set_rgb_levels(int red, int green, int blue, bool engine)
{
    const level_registers registers = level_registers_for(engine);
    const int levels[] = {red, green, blue};
    return in_level_mode(registers, [&] {
        for (int channel = 0; channel < 3; ++channel) {
            if (const int status = set_value(registers.codes[static_cast<size_t>(channel)], levels[channel]))
                return status;
        }
        return static_cast<int>(kOk);
    });
}

// Each value and its maximum are read per channel in order; on a failure, the channels read before
// it have already been stored.
int basic_monitor::get_rgb_levels(int &red, int &green, int &blue, int &red_max, int &green_max, int &blue_max,
                                  bool engine)
{
    const level_registers registers = level_registers_for(engine);
    int *values[] = {&red, &green, &blue};
    int *maxima[] = {&red_max, &green_max, &blue_max};
    return in_level_mode(registers, [&] {
        for (int channel = 0; channel < 3; ++channel) {
            if (const int status = get_vcp_with_max(registers.codes[static_cast<size_t>(channel)], *values[channel],
                                                    *maxima[channel]))
                return status;
        }
        return static_cast<int>(kOk);
    });
}

// The channel is an index into the three registers: 0 red, 1 green, 2 blue, as the wrappers below
// pass.
int basic_monitor::set_rgb_level(int channel, int value, bool engine)
{
    const level_registers registers = level_registers_for(engine);
    return in_level_mode(registers, [&] { return set_value(registers.codes[static_cast<size_t>(channel)], value); });
}

int basic_monitor::set_rgb_level_red(int value, bool engine) { return set_rgb_level(0, value, engine); }
int basic_monitor::set_rgb_level_green(int value, bool engine) { return set_rgb_level(1, value, engine); }
int basic_monitor::set_rgb_level_blue(int value, bool engine) { return set_rgb_level(2, value, engine); }

int basic_monitor::set_vcp_2c8_or_2c3(int value, bool engine)
{
    return set_value(engine ? control_code::kEnginePatchGenerator : control_code::kPatchGenerator, value);
}

int basic_monitor::get_vcp_2c8_or_2c3(int &value, bool engine)
{
    // The maximum is read but discarded.
    int max = 0;
    return get_vcp_with_max(engine ? control_code::kEnginePatchGenerator : control_code::kPatchGenerator, value, max);
}

// Switches the patch on, writes the current paged levels back, holds them 1 s, sets all three to
// 0, holds 1 s and switches the patch off. The levels are left at zero, and any failure returns at
// once, leaving the patch generator in whatever state it reached.
int basic_monitor::cycle_rgb_levels()
{
    if (const int status = set_vcp_2c8_or_2c3(kPatchOn, false))
        return status;
    int red = 0, green = 0, blue = 0, red_max = 0, green_max = 0, blue_max = 0;
    if (const int status = get_rgb_levels(red, green, blue, red_max, green_max, blue_max, false))
        return status;
    if (const int status = set_rgb_levels(red, green, blue, false))
        return status;
    pause(kCycleStepMs);
    if (const int status = set_rgb_levels(0, 0, 0, false))
        return status;
    pause(kCycleStepMs);
    return set_vcp_2c8_or_2c3(kPatchOff, false);
}

// --- internal calibration engine ------------------------------------------------

int basic_monitor::is_vcp_1017_supported()
{
    bool supported = false;
    if (const int status = read_support(control_code::kEngineProcedure, supported))
        return status;
    // A failed support read returns its own status; a readable but unsupported procedure maps to
    // kProcedureNotSupported.
    return supported ? kOk : kProcedureNotSupported;
}

int basic_monitor::get_vcp_1017(int &value, int &max) { return get_pair(control_code::kEngineProcedure, value, max); }
int basic_monitor::set_vcp_1017(int value) { return set_value(control_code::kEngineProcedure, value); }
int basic_monitor::get_vcp_1018(int &value, int &max) { return get_pair(control_code::kEngineState, value, max); }
int basic_monitor::set_vcp_1018(int value) { return set_value(control_code::kEngineState, value); }
int basic_monitor::get_vcp_11ce(int &value, int &max) { return get_pair(control_code::kVcp11CE, value, max); }

// Splits the 16-bit value and maximum into bytes; for example, a value of 0x0123 gives a high byte
// of 0x01 and a low byte of 0x23. The outputs are written even when the read failed.
int basic_monitor::get_vcp_11c5(quint8 &current_high, quint8 &current_low, quint8 &max_high, quint8 &max_low)
{
    int value = 0, max = 0;
    const int status = get_vcp_with_max(control_code::kEngineProgress, value, max);
    current_high = static_cast<quint8>(value >> 8);
    current_low = static_cast<quint8>(value);
    max_high = static_cast<quint8>(max >> 8);
    max_low = static_cast<quint8>(max);
    return status;
}

int basic_monitor::engine_command_c257(std::array<quint32, 3> &values)
{
    return link_command([&] { return m_link->engine_command_c257(&values); });
}

int basic_monitor::engine_command_c258(const std::array<quint32, 3> &values, quint8 &status_byte,
                                       std::array<quint8, 12> &reply)
{
    return link_command([&] { return m_link->engine_command_c258(values, &status_byte, &reply); });
}

int basic_monitor::wait_for_vcp_2aa(uint &value, int wanted)
{
    // Pauses 1 s before every read, so the first read already comes after a wait.
    for (int reads = 1;; ++reads) {
        pause(kEngineRunPollMs);
        const int status = get_vcp(control_code::kEngineRunState, value);
        // Checked before the value, so the 21st read gives up even if it returned the wanted
        // value.
        if (reads == kEngineRunReads)
            return kWaitGaveUp;
        if (status == kOk && value == kEngineRunError)
            return kWaitGaveUp;
        // A failed read returns its status; reaching the wanted value returns kOk.
        if (status != kOk || value == static_cast<uint>(wanted))
            return status;
    }
}

int basic_monitor::set_vcp_1147_and_wait(bool on)
{
    uint value = 0;
    if (const int status = get_vcp(control_code::kEngineSwitch, value))
        return status;
    const int wanted = on ? kEngineOn : kEngineOff;
    // Already in the wanted state: returns without writing and without the settle delay.
    if (value == static_cast<uint>(wanted))
        return kOk;
    // The write status is kept but returned only after settling, so a failed write still costs 4
    // s.
    const int status = set_value(control_code::kEngineSwitch, wanted);
    settle_engine_switch();
    return status;
}

void basic_monitor::settle_engine_switch()
{
    settle(kEngineSwitchSettleMs);
}

// Supported only when both the engine switch and the engine red level register are supported; an
// unsupported switch returns kOk with false without the second read.
int basic_monitor::supports_vcp_1147_and_1192(bool &supported)
{
    if (const int status = read_support(control_code::kEngineSwitch, supported))
        return status;
    if (!supported)
        return kOk;
    return read_support(kEngineLevels[0], supported);
}

int basic_monitor::configure_for_calibration(CAdjustValue &record)
{
    // Cleared first, so every early return leaves the gamut marked invalid.
    record.native_gamut_valid = 0;
    // Entry 0 is the enable write, so read i sits at index i + 1 in the list.
    QList<vcp_list_item> list {vcp_list_item::write(control_code::kNativeGamutEnable, 1, true)};
    for (int i = 0; i < control_code::kNativeGamutCount; ++i)
        list << vcp_list_item::read(control_code::kNativeGamutFirst + i);
    const int status = apply_vcp_list(list, true);
    if (status != kOk)
        return status;
    // A read the display refused leaves the list running but gives no value.
    for (int i = 0; i < control_code::kNativeGamutCount; ++i) {
        // Here status is kOk, so a refused read returns success with the gamut still invalid.
        if (list.at(i + 1).result != kOk)
            return status;
    }
    for (int i = 0; i < control_code::kNativeGamutCount; ++i)
        record.native_gamut[static_cast<size_t>(i)] = static_cast<qint16>(static_cast<quint16>(list.at(i + 1).value));
    record.native_gamut_valid = 1;
    return status;
}

int basic_monitor::is_vcp_27f_near_max(bool &near)
{
    near = false;
    int value = 0, max = 0;
    if (const int status = get_vcp_with_max(control_code::kBacklightDrive, value, max))
        return status;
    // The 99 % threshold is truncated; for example, max 255 gives 252.45, truncated to 252, so a
    // value of 252 counts as near.
    near = value >= static_cast<int>(max * 0.99);
    return kOk;
}

// Reads the raw register, and writes only when the current value differs. The maximum comes from
// the read, and changed turns true only after an accepted write.
int basic_monitor::set_vcp_if_changed(int code, int value, int &max, bool &changed)
{
    changed = false;
    int current = 0;
    quint8 result = 0, type = 0;
    if (const int status = get_vcp_raw(code, current, max, result, type))
        return status;
    // A non-zero result byte from the display means the code is refused, reported as
    // kNotSupported.
    if (result != 0)
        return kNotSupported;
    if (current == value)
        return kOk;
    // The maximum and the current value that come back from the write are discarded.
    int write_max = 0, now = 0;
    if (const int status = set_vcp_raw(code, static_cast<uint>(value), result, type, write_max, now))
        return status;
    if (result != 0)
        return kNotSupported;
    changed = true;
    return kOk;
}

// --- corner uniformity -------------------------------------------------------------

int basic_monitor::supports_corner_uniformity(bool &supported)
{
    return read_support(control_code::kCornerSelect, supported);
}

int basic_monitor::get_corner_uniformity(int corner, CornerUniformityEntry &entry)
{
    // The corner select register picks which corner the area and size registers then address, so
    // it must be written first.
    if (const int status = set_value(control_code::kCornerSelect, corner))
        return status;
    int area = 0, area_max = 0;
    if (const int status = get_vcp_with_max(control_code::kCornerArea, area, area_max))
        return status;
    // The area value packs two bytes, and its maximum packs the spans; for example, an area of
    // 0x0A05 gives first_offset 10 and second_offset 5.
    entry.first_offset = area >> 8 & 0xFF;
    entry.second_offset = area & 0xFF;
    entry.first_span = area_max >> 8 & 0xFF;
    entry.second_span = area_max & 0xFF;
    uint size = 0;
    // Offsets and spans are already stored when this read fails; size_level is updated only on
    // success.
    const int status = get_vcp(control_code::kCornerSize, size);
    if (status == kOk)
        entry.size_level = static_cast<qint32>(size);
    return status;
}

int basic_monitor::set_corner_uniformity(int corner, const CornerUniformityEntry &entry)
{
    if (const int status = set_value(control_code::kCornerSelect, corner))
        return status;
    // Each step stops on failure, so a failed size write leaves the area already written.
    if (const int status = set_value(control_code::kCornerArea, entry.PackedArea()))
        return status;
    return set_value(control_code::kCornerSize, entry.size_level);
}

int basic_monitor::set_corner_uniformity_checked(int corner, const CornerUniformityEntry &entry, bool &changed)
{
    changed = false;
    if (const int status = set_value(control_code::kCornerSelect, corner))
        return status;
    int max = 0;
    bool area_changed = false, size_changed = false;
    // The area is compared and written only if it differs; a failure here returns with changed
    // still false.
    if (const int status = set_vcp_if_changed(control_code::kCornerArea, entry.PackedArea(), max, area_changed))
        return status;
    changed = area_changed;
    // The same max variable is reused, so it ends holding the size register's maximum.
    const int status = set_vcp_if_changed(control_code::kCornerSize, entry.size_level, max, size_changed);
    changed = changed || size_changed;
    return status;
}
