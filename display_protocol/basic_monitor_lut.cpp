// Lookup tables: size, the three builders and both upload forms.
#include "display_protocol/basic_monitor.h"

#include "colour/CAdjustValue.h"
#include "colour/CSpline.h"
#include "colour/CTargetValue.h"
#include "display_protocol/PDCommProtocol_retry.h"
#include "display_protocol/control_codes.h"
#include "display_protocol/link_status.h"

#include <algorithm>
#include <cmath>

namespace {

// Default length: three channels of 1024 entries.
constexpr int kDefaultEntries = 3072;
// Short table length: three channels of 256 entries.
constexpr int kShortEntries = 768;
// Default maximum entry value, used unless the display reports its own maximum.
constexpr int kDefaultMax = 4080;
// Entries sent per link write.
constexpr int kBlock = 8;
constexpr int kChannelStride = 0x400;      // C205 addresses: one 1024-entry block per channel
constexpr int kShortChannelSize = 256;     // C20B addresses: one 256-entry block per channel
constexpr int kMaxWireValue = 0xFFFF;
// Colour modes written through set_vcp_268 before an upload; see color_mode_for_gamma_table.
constexpr int kProgrammableTable = 6;
constexpr int kSecondProgrammableTable = 13;
constexpr int kThirdProgrammableTable = 14;
constexpr int kLastFixedColorMode = 13;   // a display showing a mode above it has the further tables
// Curve outputs in [0, 1] are scaled to 0..65535.
constexpr int kCurveScale = 65535;
constexpr uint kShortTablePauseMs = 500;

int round_down_half(double value)
{
    // Halves round upward; for example, 2.5 gives 3 and -2.5 gives -2.
    return static_cast<int>(std::floor(value + 0.5));
}

// |count| entries of |table| from |first|, as 16-bit wire values.
QVector<quint16> wire_block(const int *first, int count)
{
    QVector<quint16> block(count);
    for (int i = 0; i < count; ++i)
        block[i] = static_cast<quint16>(qBound(0, first[i], kMaxWireValue));
    return block;
}

// One test-table value for index |i| of |n| with maximum |m|.
int test_table_value(int kind, int i, int n, int m)
{
    // Kind 1 with m = 4080 gives 340 at index 0, 4080 at indices 1 and 2, 510 at index 3, 340 up
    // to index 9, and 0 beyond.
    if (kind == 1) {
        if (i == 0)
            return m / 12;
        if (i == 1 || i == 2)
            return m;
        if (i == 3)
            return m / 8;
        return i <= 9 ? m / 12 : 0;
    }
    // Kind 2 is chosen by distance from the end; for example, with n = 1024, index 1020 has d = 4
    // and gets m / 3, the last entry (d = 1) gets 0, and d 2 to 3 gets m.
    if (kind == 2) {
        struct distance_row { int from, to, divisor; };
        static const distance_row kRows[] = {{2, 3, 1}, {4, 4, 3}, {5, 6, 6}, {7, 8, 8}, {9, 10, 10}};
        const int d = n - i;
        for (const distance_row &row : kRows) {
            if (d >= row.from && d <= row.to)
                return m / row.divisor;
        }
        return 0;
    }
    // Any other kind is a linear ramp; for example, n = 1024, m = 4080 and i = 512 give 2041.99,
    // rounded to 2042.
    return round_down_half(static_cast<double>(m) * i / (n - 1));
}

} // namespace

int basic_monitor::get_lut_size(int &entries, int &max)
{
    // Defaults stay in place when neither register is supported.
    entries = kDefaultEntries;
    max = kDefaultMax;
    bool short_table = false, own_max = false;
    if (const int status = read_support(control_code::kShortLookupTable, short_table))
        return status;
    int current = 0;
    if (const int status = read_support(control_code::kLookupTableMaximum, own_max, current))
        return status;
    if (short_table)
        entries = kShortEntries;
    // A maximum of 0 would turn every table into zeros: keep the default.
    if (own_max && current > 0)
        max = current;
    return kOk;
}

int basic_monitor::build_lut_from_calibration(const CAdjustValue &record, const CTargetValue &target,
                                              QVector<int> &table)
{
    int entries = 0, max = 0;
    if (const int status = get_lut_size(entries, max))
        return status;
    const int n = entries / 3;
    QVector<int> built(entries, 0);
    // Trim multipliers apply only when the gain trim flag is set.
    const bool trimmed = record.visual_trim_flags & CAdjustValue::kTrimGains;
    std::array<int, 3> channel_max {};
    for (size_t c = 0; c < 3; ++c) {
        const double gain = record.gain[c] * (trimmed ? record.visual_trim_multiplier[c] : 1.0);
        // Capped at max; for example, max 4080 with an effective gain of 0.95 gives 3876.
        channel_max[c] = std::min(round_down_half(max * gain), max);
    }
    const bool native = target.GetGammaType() == CTargetValue::kGammaNative;
    const CColorValue::ChannelCurves &curves = record.measurements.correction_curves;
    // Curves are required only for a non-native gamma; the native gamma uses the straight ramp.
    if (!native && std::any_of(curves.begin(), curves.end(), [](const CSpline &c) { return !c.IsValid(); }))
        return kNoCorrectionCurve;
    for (int i = 0; i < n; ++i) {
        const double x = static_cast<double>(i) / (n - 1);
        for (size_t c = 0; c < 3; ++c) {
            const double level = native ? x : curves[c].Evaluate(x);
            // A curve that leaves [0, 1] would wrap on the wire.
            built[static_cast<int>(c) * n + i] = qBound(0, round_down_half(channel_max[c] * level), max);
        }
    }
    // The output is assigned only on success, so a failure leaves the caller's table unchanged.
    table = built;
    return kOk;
}

int basic_monitor::build_lut_from_calibration_ex(int kind, QVector<int> &table)
{
    int entries = 0, max = 0;
    if (const int status = get_lut_size(entries, max))
        return status;
    const int n = entries / 3;
    QVector<int> built(entries, 0);
    for (int i = 0; i < n; ++i) {
        const int v = test_table_value(kind, i, n, max);
        // The same value goes into all three channels.
        built[i] = built[n + i] = built[2 * n + i] = v;
    }
    table = built;
    return kOk;
}

int basic_monitor::build_lut_from_curves(const CSpline &red, const CSpline &green, const CSpline &blue,
                                         QVector<int> &table)
{
    broadcast_message(2, 99);
    // Always 768 entries scaled to 65535, independent of get_lut_size, and it never fails.
    QVector<int> built(kShortEntries, 0);
    const CSpline *curves[] = {&red, &green, &blue};
    for (int i = 0; i < kShortChannelSize; ++i) {
        const double x = i / 255.0;
        for (int c = 0; c < 3; ++c)
            built[c * kShortChannelSize + i] = qBound(0, round_down_half(curves[c]->Evaluate(x) * kCurveScale),
                                                      kCurveScale);
    }
    table = built;
    return kOk;
}

void basic_monitor::progress(int &step, int total)
{
    // Reports the current step, then advances, so step always holds the next step to report.
    emit set_get_vcp_progess(step, total);
    ++step;
}

int basic_monitor::write_lut_channels(const QVector<int> &table, int &step, int total)
{
    struct block { int first_entry, count, offset; };
    QVector<block> blocks;
    // A 768-entry table is placed in channel slots 1024 apart; for example, green entry 256 goes
    // to offset 0x400. A longer table is written at contiguous offsets, and its last block may be
    // shorter.
    if (table.size() == kShortEntries) {
        for (int c = 0; c < 3; ++c) {
            for (int j = 0; j < kShortChannelSize; j += kBlock)
                blocks.append({c * kShortChannelSize + j, kBlock, c * kChannelStride + j});
        }
    } else {
        for (int offset = 0; offset < table.size(); offset += kBlock)
            blocks.append({offset, std::min(kBlock, table.size() - offset), offset});
    }
    progress(step, total);
    for (const block &b : blocks) {
        const QVector<quint16> values = wire_block(table.constData() + b.first_entry, b.count);
        const int status = link_command([&] { return m_link->write_lut_block(b.offset, values.constData(), b.count); });
        note_unrestorable(status);
        if (status != kOk)
            return status;
        broadcast_message(1, 0);
        progress(step, total);
        // The stop flag is checked after each block, so at least one block is written before a
        // stop takes effect.
        if (m_stop.load())
            return kStopped;
    }
    return kOk;
}

int basic_monitor::color_mode_for_gamma_table(int number)
{
    // Gamma table 2 maps to mode 13 and 3 to mode 14; any other number maps to mode 6.
    switch (number) {
    case 2: return kSecondProgrammableTable;
    case 3: return kThirdProgrammableTable;
    default: return kProgrammableTable;
    }
}

int basic_monitor::upload_lut(const QVector<int> &table, int gamma_table_number)
{
    // The long form addresses three 1024-entry channel blocks.
    if (table.isEmpty())
        return link_status::kNoValues;
    if (table.size() > 3 * kChannelStride)
        return link_status::kTooManyValues;
    // An estimate of the step count; for example, 3072 entries give 384 blocks plus 6, for 390
    // steps.
    const int total = table.size() / kBlock + 6;
    int step = 1;
    emit set_get_vcp_progess(0, total);
    int current = 0, max = 0;
    if (const int status = get_vcp_268(current, max))
        return status;
    // The table-specific modes are used only when the display already shows a mode above 13;
    // otherwise mode 6 is used.
    const int wanted = current > kLastFixedColorMode ? color_mode_for_gamma_table(gamma_table_number)
                                                     : kProgrammableTable;
    if (const int status = set_vcp_268(wanted))
        return status;
    broadcast_message(1, 0);
    progress(step, total);
    if (table.size() == kShortEntries)
        set_then_pause(control_code::kShortLookupTable, 1, kShortTablePauseMs);
    if (const int status = write_lut_channels(table, step, total))
        return status;
    progress(step, total);
    // C206 is sent before C207 here, in the reverse order of upload_lut_c20b.
    if (const int status = send_c206())
        return status;
    broadcast_message(1, 0);
    if (m_stop.load())
        return kStopped;
    progress(step, total);
    if (const int status = send_c207())
        return status;
    broadcast_message(1, 0);
    progress(step, total);
    return kOk;
}

int basic_monitor::upload_lut_c20b(const std::vector<int> &table)
{
    // Channels sit 256 entries apart in this form: a longer channel would
    // overwrite the next one, so such a table is refused before any write.
    const int size = static_cast<int>(table.size());
    // The table needs equal channels; for example, 600 entries give n = 200, 25 blocks per
    // channel, and 81 steps.
    if (size == 0 || size % 3 != 0)
        return link_status::kNoValues;
    const int n = size / 3;
    if (n > kShortChannelSize)
        return link_status::kTooManyValues;
    const int total = size / kBlock + 6;
    emit set_get_vcp_progess(0, total);
    int current = 0, max = 0;
    // The read status is ignored; on failure, current stays 0, so the mode is written anyway.
    get_vcp_268(current, max);
    if (current != kProgrammableTable) {
        if (const int status = set_vcp_268(kProgrammableTable))
            return status;
    }
    broadcast_message(1, 0);
    emit set_get_vcp_progess(1, total);
    if (const int status = set_value(control_code::kShortLookupTable, 1))
        return status;
    // Steps 0 and 1 are already reported above.
    int step = 2;
    for (int c = 0; c < 3; ++c) {
        for (int j = 0; j < n; j += kBlock) {
            const int count = std::min(kBlock, n - j);
            const QVector<quint16> values = wire_block(table.data() + c * n + j, count);
            // Each channel starts at a multiple of 256, whatever its length n.
            const int offset = c * kShortChannelSize + j;
            const int status =
                link_command([&] { return m_link->write_lut_block_c20b(offset, values.constData(), count); });
            note_unrestorable(status);
            if (status != kOk)
                return status;
            broadcast_message(1, 0);
            progress(step, total);
        }
    }
    // The stop flag is checked only once all blocks are sent, never between them.
    if (m_stop.load())
        return kStopped;
    if (const int status = send_c207())
        return status;
    broadcast_message(1, 0);
    progress(step, total);
    // The display has applied and stored the table: its upload ends also
    // after a stop.
    const restoring_scope restoring(*this);
    if (const int status = send_c206())
        return status;
    broadcast_message(1, 0);
    progress(step, total);
    return kOk;
}

int basic_monitor::read_lut_block(int start, int count, QVector<int> &values)
{
    // Cleared first; the values are filled only when every chunk was read.
    values.clear();
    if (count <= 0)
        return link_status::kNoValues;
    QVector<int> read;
    for (int done = 0; done < count; done += PDCommProtocol::kMaxLutValues) {
        // Reads in chunks of at most kMaxLutValues; the last chunk may be shorter.
        const int chunk = std::min<int>(PDCommProtocol::kMaxLutValues, count - done);
        quint16 block[PDCommProtocol::kMaxLutValues] = {};
        if (const int status = link_command([&] { return m_link->read_lut_block(start + done, block, chunk); }))
            return status;
        for (int i = 0; i < chunk; ++i)
            read.append(block[i]);
    }
    values = read;
    return kOk;
}
