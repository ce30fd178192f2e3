// The display link, identity, controls, control lists with their settle
// times, usage counters, clock, power and remote-control keys.
#include "display_protocol/basic_monitor.h"

#include "display_protocol/PDCommProtocol_retry.h"
#include "display_protocol/control_codes.h"
#include "display_protocol/display_clock_record.h"
#include "display_protocol/link_change_record.h"
#include "display_protocol/link_status.h"
#include "display_protocol/wait_service.h"

#include <QCoreApplication>
#include <QScopedValueRollback>

#include <cstring>

namespace {

// The longest time, in milliseconds, that set_vcp_raw lets the Qt event loop run after each write.
// The loop runs only at the outermost write, never inside event processing.
constexpr int kEventProcessingMs = 100;
// The repeat count passed to the link with every remote-control key that send_ir_sequence sends.
constexpr int kIrRepeatCount = 3;
// The pause send_ir_sequence makes for a zero byte in its key string. No key is sent for that
// byte.
constexpr uint kIrPauseMs = 1000;
// The pause after each key that send_ir_sequence sends, before the next byte is handled.
constexpr uint kIrKeyPauseMs = 200;
// settle_time_for_control waits this long itself for the engine switch code and then returns 0.
// apply_item therefore adds no second wait for that code.
constexpr uint kEngineSwitchPauseMs = 2000;
// Written even when it already holds the value.
constexpr int kAlwaysWrittenControl = control_code::kEngineLuminance;

// One row of codes that share one settle time. settle_time_for_control scans the rows in order, so
// a code listed twice gets the time of its first row.
struct settle_row
{
    std::initializer_list<int> codes;
    int ms;
};

// Example: a write of kInputResolution is followed by 10000 ms, and one of kEngineLuminance by
// 1000 ms. A code in no row gets 0, and so no pause.
const settle_row kSettleTimes[] = {
    {{control_code::kColorPreset, control_code::kColorMode, control_code::kVcp2E8, control_code::kEnginePictureMode,
      control_code::kVcp1051, control_code::kEngineBlackLevel, control_code::kVcp105B,
      control_code::kNativeGamutEnable, control_code::kVcp105F, control_code::kVcp1069, control_code::kVcp1071},
     2000},
    {{control_code::kEngineLuminance}, 1000},
    {{control_code::kInputResolution}, 10000},
    {{control_code::kVcp1107, control_code::kVcp113F, control_code::kVcp1142, control_code::kVcp1143}, 3000},
};

// A luminance bound and its settle time. A row matches only when the luminance is strictly above
// |above|, so the rows must stay in descending order.
struct luminance_row
{
    double above;
    int ms;
};

// Traced through settle_time_for_luminance: 200 gives 4000 ms and 120 gives 5000 ms. Exactly 100
// is not above 100, so it falls through to kLowLuminanceSettleMs.
const luminance_row kLuminanceSettle[] = {{150.0, 4000}, {100.0, 5000}};
constexpr int kLowLuminanceSettleMs = 10000;

// Decodes as Latin-1, which maps each byte to one character, so no byte value is rejected in
// identity and version strings.
QString text_of(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes);
}

} // namespace

// The link is created here and told to watch m_stop. stop_job's store is therefore seen by
// commands the link is already running, not only between them.
basic_monitor::basic_monitor(QObject *parent)
    : QObject(parent), m_link(std::make_unique<PDCommProtocol_retry>())
{
    // An empty first byte marks the capability string as not yet read. get_identity_strings and
    // get_capability_mpu_version test exactly this byte before reading it.
    m_capability_string[0] = '\0';
    // The link keeps a pointer to m_stop, so m_stop must stay at this address as long as the link
    // uses it.
    m_link->set_stop_flag(&m_stop);
}

basic_monitor::~basic_monitor() = default;

// Only sets the atomic flag. The link, pause_unless_stopped and apply_vcp_list each check it at
// their own points, so a stop takes effect at the next such check.
void basic_monitor::stop_job()
{
    m_stop.store(true);
}

// Saves the link's earlier restoring state before turning it on. A scope nested inside another
// then leaves the outer scope's state as it found it.
basic_monitor::restoring_scope::restoring_scope(basic_monitor &monitor)
    : m_link(*monitor.m_link), m_was_restoring(m_link.restoring())
{
    m_link.set_restoring(true);
}

basic_monitor::restoring_scope::~restoring_scope()
{
    // Puts back the saved state, not false, so the end of an inner scope does not end restoring
    // for the outer one.
    m_link.set_restoring(m_was_restoring);
}

// Swaps |record| in and keeps the record open before. Scopes therefore stack, and a null |record|
// turns every m_changes check in this file into a no-op.
basic_monitor::change_recording::change_recording(basic_monitor &monitor, link_change_record *record)
    : m_monitor(monitor), m_was_open(monitor.m_changes)
{
    m_monitor.m_changes = record;
}

basic_monitor::change_recording::~change_recording()
{
    m_monitor.m_changes = m_was_open;
}

bool basic_monitor::may_have_reached_display(int status) const
{
    // kBusy comes from link_command before any command is sent. kStopped counts as reaching the
    // display only when the link says its last command made an attempt. Every other status,
    // including link failures, counts as possibly reaching it.
    if (status == kBusy)
        return false;
    return status != kStopped || m_link->last_command_attempted();
}

void basic_monitor::settle(uint ms)
{
    // While restoring, the full wait runs even after a stop. Otherwise a stop ends it early.
    if (m_link->restoring())
        pause(ms);
    else
        pause_unless_stopped(ms);
}

void basic_monitor::note_unrestorable(int status)
{
    // Nothing is noted without an open record, or when the command surely never left.
    if (m_changes && may_have_reached_display(status))
        m_changes->note_unrestorable_write();
}

// Clears everything tied to one display model, so the next reads fetch the capabilities again and
// find the level register family anew.
void basic_monitor::forget_display()
{
    m_capability_string[0] = '\0';
    m_capabilities.clear();
    m_rgb_family = kFamilyUnknown;
}

// --- link and identity -------------------------------------------------------

void basic_monitor::set_retry_count(int attempts)
{
    // Negative counts are clamped to 0 before the unsigned cast. For example, -3 becomes 0 rather
    // than a huge attempt count.
    m_link->set_attempt_count(static_cast<quint32>(qMax(0, attempts)));
}

int basic_monitor::get_retry_count() const
{
    return static_cast<int>(m_link->get_attempt_count());
}

int basic_monitor::open_link(QString port, int link_kind)
{
    // Reopening from inside event processing would change the link under the command in progress,
    // so it is refused with kBusy.
    if (m_processing_events)
        return kBusy;
    // The display is forgotten before the attempt, so a failed open also leaves no stale
    // capabilities behind.
    forget_display();
    const int status = m_link->open_link(port, link_kind);
    // The port label gets the bare port name on success and red HTML text otherwise.
    emit com_port_changed(status == kOk ? port
                                        : QStringLiteral("<font COLOR=red>Unable to open ") + port
                                              + QStringLiteral("</font>"));
    return status;
}

QString basic_monitor::model_name_hint() const
{
    return QString();
}

bool basic_monitor::is_link_open() const
{
    // A link with no transport counts as closed.
    return m_link->transport() && m_link->transport()->is_open();
}

void basic_monitor::set_monitor_id(quint8 destination)
{
    // Ignored without any status while events are processed inside a command. The caller cannot
    // tell that nothing changed.
    if (m_processing_events)
        return;
    forget_display();
    m_link->set_destination(destination);
}

quint8 basic_monitor::get_monitor_id() const
{
    return static_cast<quint8>(m_link->get_destination());
}

int basic_monitor::read_capabilities()
{
    // Both are cleared first, so a failed read leaves them empty rather than describing the
    // previous display.
    m_capabilities.clear();
    m_capability_string[0] = '\0';
    // In: the buffer capacity. Out: whatever the link reports; only the buffer itself is used
    // afterwards.
    int length = kCapabilityBufferSize;
    const int status = link_command([&] { return m_link->read_capability_string(m_capability_string, &length); });
    // Forces a terminator into the last byte, so parse and qstrnlen stay inside the buffer even
    // when the link filled all 8192 bytes.
    m_capability_string[kCapabilityBufferSize - 1] = '\0';
    if (status < 0)
        return status;
    return m_capabilities.parse(m_capability_string);
}

int basic_monitor::get_capabilities_string(char *dst, int len) const
{
    // A null or empty destination is not an error: it returns kOk with nothing copied.
    if (!dst || len <= 0)
        return kOk;
    const int length = static_cast<int>(qstrnlen(m_capability_string, kCapabilityBufferSize));
    // Copies the string and its terminator when they fit. For "abc" with len 10, 4 bytes are
    // copied. With len 2, only "ab" is copied and no terminator.
    const int copied = qMin(len, length + 1);
    std::memcpy(dst, m_capability_string, static_cast<size_t>(copied));
    return kOk;
}

int basic_monitor::save_current_settings()
{
    // The record hears of the save before it is sent, and hears of it as done only if the command
    // may have reached the display.
    if (m_changes)
        m_changes->note_coming_save();
    const int status = link_command([&] { return m_link->save_current_settings(); });
    if (m_changes && may_have_reached_display(status))
        m_changes->note_save();
    pause_after(status, m_pause_after_save);
    return status;
}

int basic_monitor::send_c207()
{
    const int status = link_command([&] { return m_link->send_c207(); });
    // These commands change the display in a way no written value gives back, so they are noted as
    // unrestorable.
    note_unrestorable(status);
    pause_after(status, m_pause_after_c207);
    return status;
}

int basic_monitor::send_c206()
{
    const int status = link_command([&] { return m_link->send_c206(); });
    note_unrestorable(status);
    pause_after(status, m_pause_after_c206);
    return status;
}

int basic_monitor::get_serial_number(QString &text)
{
    QByteArray bytes;
    const int status = link_command([&] { return m_link->get_serial_number(&bytes); });
    // On failure the text is emptied rather than left holding an earlier value.
    text = status == kOk ? text_of(bytes) : QString();
    return status;
}

int basic_monitor::get_model_name(QString &text)
{
    QByteArray bytes;
    const int status = link_command([&] { return m_link->get_model_name(&bytes); });
    text = status == kOk ? text_of(bytes) : QString();
    return status;
}

int basic_monitor::get_identity_string(QString &text, int selector)
{
    QByteArray bytes;
    // |selector| is narrowed to one byte for the link.
    const int status = link_command([&] { return m_link->get_identity_string(static_cast<quint8>(selector), &bytes); });
    text = status == kOk ? text_of(bytes) : QString();
    return status;
}

int basic_monitor::get_identity_strings(QString &first, QString &second, QString &third, QString &fourth)
{
    first.clear();
    second.clear();
    third.clear();
    fourth.clear();
    const int status = get_identity_string(first, 0);
    // When selector 0 fails, |first| falls back to the capability MPU version, reading the
    // capabilities only if they were never read. The failure status is still returned.
    if (status != kOk) {
        if (m_capability_string[0] == '\0')
            read_capabilities();
        first = text_of(m_capabilities.mpu_version());
        return status;
    }
    QString *rest[] = {&second, &third, &fourth};
    // Selectors 1 to 3 stop at the first failure, and kOk is returned anyway. If selector 2 fails,
    // |second| is filled while |third| and |fourth| stay empty.
    for (int selector = 1; selector <= 3; ++selector) {
        if (get_identity_string(*rest[selector - 1], selector) != kOk)
            break;
    }
    return kOk;
}

int basic_monitor::get_capability_mpu_version(QString &text)
{
    int status = kOk;
    // Capabilities are fetched only when none are held. |text| is set even after a failed read,
    // from the cleared capabilities.
    if (m_capability_string[0] == '\0')
        status = read_capabilities();
    text = text_of(m_capabilities.mpu_version());
    return status;
}

// --- controls ---------------------------------------------------------------

int basic_monitor::get_vcp_raw(int code, int &current, int &max, quint8 &result, quint8 &type)
{
    quint16 current16 = 0, max16 = 0;
    result = type = 0;
    const int status = link_command(
        [&] { return m_link->get_parameter_code(code, &result, &type, &max16, &current16); });
    current = current16;
    max = max16;
    // Only a value the display actually gave is noted as read, so the record never takes a failed
    // read's zero as an earlier value.
    if (m_changes && status == kOk && result == 0)
        m_changes->note_read(code, current);
    return status;
}

int basic_monitor::get_vcp_with_max(int code, int &value, int &max)
{
    quint8 result = 0, type = 0;
    const int status = get_vcp_raw(code, value, max, result, type);
    if (status != kOk)
        return status;
    // A link failure passes through as it is; only an answer with a nonzero result becomes
    // kNotSupported.
    return result == 0 ? kOk : kNotSupported;
}

int basic_monitor::get_vcp(int code, uint &value)
{
    int current = 0, max = 0;
    const int status = get_vcp_with_max(code, current, max);
    value = static_cast<uint>(current);
    return status;
}

int basic_monitor::set_vcp_raw(int code, uint value, quint8 &result, quint8 &type, int &max, int &current)
{
    // When the record still needs this control's earlier value, it is read first. On success
    // get_vcp_raw notes it. On failure the record gets the read's status, or kNotSupported when
    // the display answered with a nonzero result.
    if (m_changes && m_changes->needs_found_value(code)) {
        int found = 0, found_max = 0;
        quint8 found_result = 0, found_type = 0;
        const int read = get_vcp_raw(code, found, found_max, found_result, found_type);
        if (read != kOk || found_result != 0)
            m_changes->note_unread(code, read == kOk ? int(kNotSupported) : read);
    }
    if (m_changes)
        m_changes->note_coming_write(code);
    quint16 current16 = 0, max16 = 0;
    result = type = 0;
    const int status = link_command([&] {
        // The value is truncated to 16 bits. For example, 0x12345 goes out as 0x2345.
        return m_link->set_parameter_code(code, static_cast<quint16>(value), &result, &type, &max16, &current16);
    });
    current = current16;
    max = max16;
    // A write the display answered as not taken changed nothing.
    const bool refused = status == link_status::kRefused || (status == kOk && result != 0);
    // Only a write that may have reached the display and was not refused is noted. A refused or
    // unsent write changed nothing to put back.
    if (m_changes && may_have_reached_display(status) && !refused)
        m_changes->note_write(code, static_cast<quint16>(value));
    if (!m_processing_events) {
        // Slots run here may reach this object again; they are refused (kBusy)
        // rather than interleave a second command with this one.
        QScopedValueRollback<bool> guard(m_processing_events, true);
        // User input is excluded, so clicks and keys are not handled in the middle of a write.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, kEventProcessingMs);
    }
    return status;
}

int basic_monitor::set_vcp(int code, uint &value)
{
    using power_writer = int (basic_monitor::*)(int, int &);
    struct pseudo_row
    {
        int code;
        power_writer write;
    };
    // These codes are outside the 16-bit control range the link writes, and are routed to
    // power-setting writes instead.
    static const pseudo_row kPseudoCodes[] = {
        {kPowerSaveTime, &basic_monitor::set_power_setting_ca0b_3},
        {kStandbyTime, &basic_monitor::set_power_setting_ca0b_5},
        {kPowerSaveMode, &basic_monitor::set_power_save_mode},
    };
    for (const pseudo_row &row : kPseudoCodes) {
        if (row.code != code)
            continue;
        int acknowledged = 0;
        const int status = (this->*row.write)(static_cast<int>(value), acknowledged);
        // For a pseudo code, |value| becomes the display's acknowledged byte, and only on success.
        // The writers narrow |value| to a byte, so 300 goes out as 44.
        if (status == kOk)
            value = static_cast<uint>(acknowledged);
        return status;
    }
    quint8 result = 0, type = 0;
    int max = 0, current = 0;
    const int status = set_vcp_raw(code, value, result, type, max, current);
    if (status != kOk)
        return status;
    // A write the display answered with a nonzero result leaves |value| as the caller passed it.
    if (result != 0)
        return kNotSupported;
    // On success |value| is what the display reports as current, which can differ from what was
    // asked.
    value = static_cast<uint>(current);
    return kOk;
}

int basic_monitor::get_pair(int code, int &value, int &max)
{
    return get_vcp_with_max(code, value, max);
}

int basic_monitor::set_value(int code, int value)
{
    // Goes through set_vcp, so the power pseudo codes work here too. The reported value is
    // dropped.
    uint v = static_cast<uint>(value);
    return set_vcp(code, v);
}

int basic_monitor::set_then_pause(int code, int value, uint pause_ms)
{
    const int status = set_value(code, value);
    // No pause when the command never left, as after kBusy or a stop before any attempt.
    pause_after(status, pause_ms);
    return status;
}

int basic_monitor::read_support(int code, bool &supported, int &current)
{
    int max = 0;
    quint8 result = 0, type = 0;
    const int status = get_vcp_raw(code, current, max, result, type);
    // Supported only when the display answered and its result was 0. Failures also leave
    // |supported| false, and the read's status says why.
    supported = status == kOk && result == 0;
    return status;
}

int basic_monitor::read_support(int code, bool &supported)
{
    int current = 0;
    return read_support(code, supported, current);
}

int basic_monitor::get_brightness(int &value, int &max) { return get_pair(control_code::kBrightness, value, max); }
int basic_monitor::get_contrast(int &value, int &max) { return get_pair(control_code::kContrast, value, max); }
int basic_monitor::get_vcp_92(int &value, int &max) { return get_pair(control_code::kBlackLevel, value, max); }
int basic_monitor::get_video_gain_red(int &value, int &max)
{
    return get_pair(control_code::kVideoGainRed, value, max);
}
int basic_monitor::get_video_gain_green(int &value, int &max)
{
    return get_pair(control_code::kVideoGainGreen, value, max);
}
int basic_monitor::get_video_gain_blue(int &value, int &max)
{
    return get_pair(control_code::kVideoGainBlue, value, max);
}
int basic_monitor::set_brightness(int value) { return set_value(control_code::kBrightness, value); }
int basic_monitor::set_contrast(int value) { return set_value(control_code::kContrast, value); }
int basic_monitor::set_vcp_92(int value) { return set_value(control_code::kBlackLevel, value); }
int basic_monitor::set_video_gain_red(int value) { return set_value(control_code::kVideoGainRed, value); }
int basic_monitor::set_video_gain_green(int value) { return set_value(control_code::kVideoGainGreen, value); }
int basic_monitor::set_video_gain_blue(int value) { return set_value(control_code::kVideoGainBlue, value); }
int basic_monitor::get_color_preset(int &value, int &max) { return get_pair(control_code::kColorPreset, value, max); }
int basic_monitor::set_color_preset(int value)
{
    return set_then_pause(control_code::kColorPreset, value, m_pause_after_color_preset);
}
int basic_monitor::get_vcp_268(int &value, int &max) { return get_pair(control_code::kColorMode, value, max); }
int basic_monitor::set_vcp_268(int value) { return set_then_pause(control_code::kColorMode, value, m_pause_after_268); }
int basic_monitor::set_osd_orientation(int value) { return set_value(control_code::kOsdOrientation, value); }

int basic_monitor::restore_factory_color_defaults()
{
    // Writes 1 to the factory colour reset control, then gives the display
    // m_pause_after_factory_reset to act on it.
    return set_then_pause(control_code::kRestoreFactoryColor, 1, m_pause_after_factory_reset);
}

int basic_monitor::supports_vcp_2f8(bool &supported)
{
    return read_support(control_code::kVcp2F8, supported);
}

int basic_monitor::set_vcp_2f8_and_commit()
{
    const int status = set_value(control_code::kVcp2F8, 1);
    // The commit command is sent only after the write succeeded. Otherwise the write's status is
    // returned and nothing more is sent.
    return status == kOk ? send_c206() : status;
}

int basic_monitor::reset_vcp_268()
{
    const int status = set_vcp_268(1);
    // Message 1 is broadcast whatever the write's status.
    broadcast_message(1, 0);
    return status;
}

int basic_monitor::reapply_video_gains()
{
    int red = 0, green = 0, blue = 0;
    return read_and_reapply_video_gains(red, green, blue);
}

int basic_monitor::read_and_reapply_video_gains(int &red, int &green, int &blue)
{
    // All three gains are read before any is written, so a failed read writes nothing. Each write
    // uses the value just read, and the first failure ends the sequence.
    int max = 0;
    if (const int status = get_video_gain_red(red, max))
        return status;
    if (const int status = get_video_gain_green(green, max))
        return status;
    if (const int status = get_video_gain_blue(blue, max))
        return status;
    if (const int status = set_video_gain_red(red))
        return status;
    if (const int status = set_video_gain_green(green))
        return status;
    return set_video_gain_blue(blue);
}

void basic_monitor::pause(uint ms)
{
    // Never cut short by a stop; pause_unless_stopped is the interruptible form.
    wait_service::sleep_ms(ms);
}

void basic_monitor::pause_after(int status, uint ms)
{
    if (may_have_reached_display(status))
        pause(ms);
}

void basic_monitor::pause_unless_stopped(uint ms)
{
    wait_service::sleep_ms_unless(ms, m_stop);
}

void basic_monitor::broadcast_message(int message, int value)
{
    emit Broadcast_MessageOut(message, value);
}

// --- control lists ----------------------------------------------------------

int basic_monitor::settle_time_for_control(int code, int value)
{
    if (code == control_code::kEngineMode)
        return value == 3 ? 0 : 5000;
    if (code == control_code::kEngineSwitch) {
        // Waits here rather than returning a time, so the engine switch gets its wait even while
        // restoring after a stop.
        settle(kEngineSwitchPauseMs);
        return 0;
    }
    for (const settle_row &row : kSettleTimes) {
        for (int c : row.codes) {
            if (c == code)
                return row.ms;
        }
    }
    return 0;
}

int basic_monitor::settle_time_for_luminance(double luminance)
{
    for (const luminance_row &row : kLuminanceSettle) {
        if (luminance > row.above)
            return row.ms;
    }
    return kLowLuminanceSettleMs;
}

int basic_monitor::apply_item(vcp_list_item &item)
{
    // kRead only fills |value| and |max|. No write or settle pause follows.
    if (item.action == vcp_list_item::kRead)
        return get_vcp_with_max(item.code, item.value, item.max);
    // The write-max and write-half-max actions need the maximum, so they always read first. Other
    // writes read only when |read_first| asks.
    const bool reads = item.read_first || item.action == vcp_list_item::kWriteMax
                       || item.action == vcp_list_item::kWriteHalfMax;
    if (reads) {
        int current = 0, max = 0;
        if (const int status = get_vcp_with_max(item.code, current, max))
            return status;
        item.max = max;
        item.found = current;
        switch (item.action) {
        case vcp_list_item::kWriteMax: item.value = max; break;
        case vcp_list_item::kWriteZero: item.value = 0; break;
        // With max 255, kWriteHalfMax writes 127 (integer division), and kWriteMax writes 255.
        case vcp_list_item::kWriteHalfMax: item.value = max / 2; break;
        default: break;
        }
        // A value already in place is not written and gets no settle pause. The engine luminance
        // control is written and settled in every case.
        if (item.value == current && item.code != kAlwaysWrittenControl)
            return kOk;
    }
    uint written = static_cast<uint>(item.value);
    // The display answers an input resolution write only once it has
    // switched: the write alone gets the slow link's reply waits.
    const bool slow = item.code == control_code::kInputResolution;
    // The slow link is switched back off right after the write, so no other command gets its
    // longer waits.
    if (slow)
        set_slow_link(true);
    const int status = set_vcp(item.code, written);
    if (slow)
        set_slow_link(false);
    const bool settles = !(item.code == control_code::kEngineMode && (item.value == 2 || item.value == 3));
    // The settle pause follows even a failed write, and a stop ends it early.
    if (settles)
        pause_unless_stopped(static_cast<uint>(settle_time_for_control(item.code, item.value)));
    return status;
}

int basic_monitor::apply_vcp_list(QList<vcp_list_item> &list, bool progress)
{
    const int n = list.size();
    for (int i = 0; i < n; ++i) {
        // A stop ends the list before the next item unless restoring, in which case the remaining
        // items still run.
        if (m_stop.load() && !m_link->restoring())
            return kStopped;
        if (progress)
            emit set_get_vcp_progess(i, n);
        // Each item is copied, applied and stored back, so results and found values reach the
        // caller even when the list ends early.
        vcp_list_item item = list.at(i);
        item.result = apply_item(item);
        list[i] = item;
        // kNotSupported only marks its own item; any other failure ends the list.
        if (item.result != kOk && item.result != kNotSupported)
            return item.result;
    }
    // The final n of n is emitted only when every item ran. An empty list emits 0 of 0 and returns
    // kOk.
    if (progress)
        emit set_get_vcp_progess(n, n);
    return kOk;
}

// --- usage counters ---------------------------------------------------------

int basic_monitor::get_usage_half_hours(int code, double &hours)
{
    uint value = 0;
    const int status = get_vcp(code, value);
    // A count of 7 gives 3.5 hours. On failure hours are 0.0.
    hours = status == kOk ? value * 0.5 : 0.0;
    return status;
}

int basic_monitor::get_usage_minutes(int high_code, int low_code, double &hours)
{
    hours = 0.0;
    uint high = 0, low = 0;
    if (const int status = get_vcp(high_code, high))
        return status;
    if (const int status = get_vcp(low_code, low))
        return status;
    // The two reads give the high and low 16 bits of a minute count. High 1 and low 0 give 65536
    // minutes, about 1092.27 hours; high 0 and low 90 give 1.5 hours.
    hours = static_cast<double>((high & 0xFFFFu) << 16 | (low & 0xFFFFu)) / 60.0;
    return kOk;
}

int basic_monitor::get_usage_hours(int (basic_monitor::*minutes)(double &),
                                   int (basic_monitor::*half_hours)(double &), double &hours)
{
    const int status = (this->*minutes)(hours);
    // The minute counters are tried first. On any failure the half-hour counter is read, and its
    // status is returned.
    return status == kOk ? kOk : (this->*half_hours)(hours);
}

int basic_monitor::get_usage_half_hours_a(double &hours)
{
    return get_usage_half_hours(control_code::kUsageHalfHoursA, hours);
}
int basic_monitor::get_usage_half_hours_b(double &hours)
{
    return get_usage_half_hours(control_code::kUsageHalfHoursB, hours);
}
int basic_monitor::get_usage_minutes_a(double &hours)
{
    return get_usage_minutes(control_code::kUsageMinutesAHigh, control_code::kUsageMinutesALow, hours);
}
int basic_monitor::get_usage_minutes_b(double &hours)
{
    return get_usage_minutes(control_code::kUsageMinutesBHigh, control_code::kUsageMinutesBLow, hours);
}

int basic_monitor::get_usage_hours_a(double &hours)
{
    return get_usage_hours(&basic_monitor::get_usage_minutes_a, &basic_monitor::get_usage_half_hours_a, hours);
}

int basic_monitor::get_usage_hours_b(double &hours)
{
    return get_usage_hours(&basic_monitor::get_usage_minutes_b, &basic_monitor::get_usage_half_hours_b, hours);
}

// --- clock, power, timing, keys ---------------------------------------------------

int basic_monitor::get_date_time(QDateTime &date_time, quint8 &daylight_saving)
{
    display_clock_record clock;
    if (const int status = link_command([&] { return m_link->get_date_time(&clock); }))
        return status;
    // The display's year byte counts from 2000. Seconds are always 0, and the record's weekday is
    // not read back.
    const QDate date(2000 + clock.year, clock.month, clock.day);
    const QTime time(clock.hour, clock.minute, 0);
    // A date or time the display gives that Qt rejects is reported as kBadFrame, with both outputs
    // left unchanged.
    if (!date.isValid() || !time.isValid())
        return link_status::kBadFrame;
    date_time = QDateTime(date, time);
    daylight_saving = clock.daylight_saving;
    return kOk;
}

int basic_monitor::set_date_time(const QDateTime &date_time, quint8 daylight_saving)
{
    const QDate date = date_time.date();
    const QTime time = date_time.time();
    // The year must fit the one-byte offset from 2000, so only 2000 to 2255 pass. For example,
    // 2024 is sent as 24. Seconds are dropped.
    if (!date.isValid() || !time.isValid() || date.year() < 2000 || date.year() > 2000 + 0xFF)
        return link_status::kBadFrame;
    display_clock_record clock;
    clock.year = static_cast<quint8>(date.year() - 2000);
    clock.month = static_cast<quint8>(date.month());
    clock.day = static_cast<quint8>(date.day());
    // Qt's day of week: 1 for Monday through 7 for Sunday.
    clock.weekday = static_cast<quint8>(date.dayOfWeek());
    clock.hour = static_cast<quint8>(time.hour());
    clock.minute = static_cast<quint8>(time.minute());
    clock.daylight_saving = daylight_saving;
    return link_command([&] { return m_link->set_date_time(&clock); });
}

int basic_monitor::set_mode_c011(quint8 mode)
{
    quint8 result = 0, mode_now = 0;
    // The display's result and current mode are read into locals and not returned.
    return link_command([&] { return m_link->set_mode_c011(mode, &result, &mode_now); });
}

int basic_monitor::set_power_state(quint8 mode)
{
    quint16 mode_now = 0;
    return link_command([&] { return m_link->set_power_state(mode, &mode_now); });
}

int basic_monitor::get_power_state(quint8 &mode)
{
    quint16 mode16 = 0, max = 0;
    const int status = link_command([&] { return m_link->get_power_state(&mode16, &max); });
    // The power state is narrowed from 16 bits to one byte, and the reported maximum is dropped.
    mode = static_cast<quint8>(mode16);
    return status;
}

int basic_monitor::get_timing_report(quint8 &status_byte, float &horizontal_khz, float &vertical_hz)
{
    return link_command([&] { return m_link->get_timing_report(&status_byte, &horizontal_khz, &vertical_hz); });
}

int basic_monitor::get_self_test_report(quint8 *report, int &count)
{
    return link_command([&] { return m_link->get_self_test_report(report, &count); });
}

int basic_monitor::send_ir_sequence(const QByteArray &keys)
{
    // Each byte is handled in order. The first failing key returns its status, and the keys after
    // it are never sent.
    for (char key : keys) {
        const quint8 code = static_cast<quint8>(key);
        if (code == 0) {
            pause(kIrPauseMs);
            continue;
        }
        // Every key goes out with kIrRepeatCount and is followed by kIrKeyPauseMs. A string of
        // key, zero, key gives key, 200 ms, 1000 ms, key, 200 ms.
        if (const int status = link_command([&] { return m_link->send_ir_key(code, kIrRepeatCount); }))
            return status;
        pause(kIrKeyPauseMs);
    }
    return kOk;
}

void basic_monitor::set_slow_link(bool slow)
{
    m_link->set_slow_link(slow);
}

// --- power settings -----------------------------------------------------------

int basic_monitor::get_power_save_mode(quint8 &mode)
{
    return link_command([&] { return m_link->get_power_save_mode(&mode); });
}

int basic_monitor::set_power_save_mode(int mode, int &acknowledged)
{
    quint8 ack = 0;
    // |mode| is narrowed to one byte, and |acknowledged| takes the display's reply byte even when
    // the command failed.
    const int status = link_command([&] { return m_link->set_power_save_mode(static_cast<quint8>(mode), &ack); });
    acknowledged = ack;
    return status;
}

int basic_monitor::get_power_setting_ca0b_2(quint8 &value)
{
    return link_command([&] { return m_link->get_power_setting_2(&value); });
}

int basic_monitor::set_power_setting_ca0b_3(int value, int &acknowledged)
{
    quint8 ack = 0;
    // Reached from set_vcp for kPowerSaveTime. The value is narrowed to one byte, as in the other
    // power writers.
    const int status = link_command([&] { return m_link->set_power_setting_3(static_cast<quint8>(value), &ack); });
    acknowledged = ack;
    return status;
}

int basic_monitor::get_power_setting_ca0b_4(quint8 &value)
{
    return link_command([&] { return m_link->get_power_setting_4(&value); });
}

int basic_monitor::set_power_setting_ca0b_5(int value, int &acknowledged)
{
    quint8 ack = 0;
    // Reached from set_vcp for kStandbyTime, with the same byte narrowing and acknowledgement as
    // set_power_setting_ca0b_3.
    const int status = link_command([&] { return m_link->set_power_setting_5(static_cast<quint8>(value), &ack); });
    acknowledged = ack;
    return status;
}
