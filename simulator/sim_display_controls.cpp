// The controls of a simulated display: its model, the get and set
// parameter requests, and what reading or writing a control does besides
// storing a value.
#include "simulator/sim_display.h"

#include "simulator/sim_control_codes.h"
#include "simulator/sim_hex.h"
#include "simulator/sim_model_controls.h"

#include <algorithm>
#include <cmath>

namespace {

using namespace sim_code;

constexpr quint8 kUnsupported = 0x01;
constexpr quint8 kExpertMode = 2;
// before_read subtracts this from the monitor_id character, so 'C' (67) reads back as 3.
constexpr int kFirstMonitorIdCharacter = 64;   // ID 1 is 'A'
// A switch of input resolution keeps the reply longer than a set parameter
// request's normal wait (6 s), within that of the slow link (14 s).
constexpr int kInputResolutionSwitchMs = 10000;

// A linear search of the listed codes, used where a code may be any of a few.
bool is_one_of(quint16 code, std::initializer_list<quint16> codes)
{
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// "(11 12 82)": input codes as the capability string lists them.
QByteArray code_list(const QList<quint16> &codes)
{
    // Each code becomes two hex digits, the codes are joined by single spaces and the list is
    // wrapped in parentheses. An empty list gives "()".
    QList<QByteArray> parts;
    for (quint16 code : codes)
        parts << sim_hex::encode(code, 2);
    return "(" + parts.join(' ') + ")";
}

// The reading of the sensor or fan a selector names (1 …), 0 for none.
quint16 selected(const std::array<quint16, 3> &readings, quint16 selector)
{
    // The selector counts from 1, so selector 2 reads readings[1], and 0 or anything above 3 reads
    // 0.
    return selector >= 1 && selector <= readings.size() ? readings[selector - 1u] : 0;
}

} // namespace

// An unknown name returns false and leaves every setting untouched. Otherwise the control set is
// rebuilt before report_native_panel and update_video run, because both write into or read from
// it.
bool sim_display::apply_model(const QByteArray &name)
{
    const sim_model_profile *p = sim_model_profile::find(name);
    if (!p)
        return false;
    profile = p;
    model_name = name;
    controls = sim_model_controls::build(*p);
    inputs = QList<quint16>(p->inputs.begin(), p->inputs.end());
    // The previous model's refused key is cleared first. A zero key in the profile means no key is
    // refused.
    refused_ir_keys.clear();
    if (p->refused_ir_key)
        refused_ir_keys.insert(p->refused_ir_key);
    identity_texts[0] = p->firmware;
    // Writes to the input resolution control wait kInputResolutionSwitchMs before their reply,
    // scaled later by time_scale.
    write_reply_delays_ms.insert(kInputResolution, kInputResolutionSwitchMs);
    // Older-generation profiles get 7-byte schedule entries and no extended schedules.
    schedule_entry_bytes = p->older_generation ? 7 : 8;
    extended_schedules = !p->older_generation;
    // The input codes are listed under control 60. mpu_ver uses the name from its fourth character
    // on, so a model "ABC123" reports "123-1.000".
    capability_string = "(prot(monitor)type(LCD)model(" + name + ")cmds(01 02 03 07 0C F3)"
                        "vcp(02 04 05 08 10 12 14(01 05 06 08 0B) 16 18 1A 60" + code_list(inputs) + " D6(01 04))"
                        "vcp_p02(68 C3 F9)mccs_ver(2.1)mpu_ver(" + name.mid(3) + "-1.000))";
    // Only engine models get native panel chromaticities and a history holding just the factory
    // calibration.
    if (p->engine) {
        report_native_panel();
        record_factory_calibration();
    }
    update_video();
    return true;
}

// Type 'C' is a read answered with 'D'; any other type is a write answered with 'F' whose body
// also carries a 4-digit value. The body must end exactly after page, opcode and value, or the
// request is refused.
sim_reply sim_display::parameter_reply(char type, const QByteArray &body)
{
    const char reply_type = type == 'C' ? 'D' : 'F';
    int pos = 0;
    quint32 page = 0, opcode = 0, value = 0;
    const bool ok = sim_hex::take(body, &pos, 2, &page) && sim_hex::take(body, &pos, 2, &opcode)
                    && (type == 'C' || sim_hex::take(body, &pos, 4, &value)) && pos == body.size();
    if (!ok)
        return sim_reply::refusal(reply_type);
    // The page is the high byte and the opcode the low one: page 02 with opcode 68 gives code
    // 0x0268.
    const quint16 code = static_cast<quint16>(page << 8 | opcode);
    std::optional<read_refusal::answer_kind> refused;
    // Derived controls are refreshed before the refusal check so a read reports current values.
    // For writes, refused stays empty.
    if (type == 'C') {
        before_read(code);
        refused = refuses_read(code);
    }
    if (refused == read_refusal::refused)
        return sim_reply::refusal(reply_type);
    if (refused == read_refusal::silent)
        return sim_reply::none();
    // An expert control out of reach answers exactly as an absent one.
    sim_control *control = reachable(code) ? controls.find(code) : nullptr;
    sim_reply reply(reply_type);
    if (!control || !control->supported || refused == read_refusal::unsupported) {
        // An unsupported reply echoes page and opcode with result 01 and zero type, maximum and
        // value.
        reply.hex(kUnsupported, 2).hex(page, 2).hex(opcode, 2).hex(0, 2).hex(0, 4).hex(0, 4);
        return reply;
    }
    quint8 result = 0;
    // A write to a read-only control stores nothing but still replies with result 01 and the
    // control's fields.
    if (type == 'E' && control->read_only) {
        result = kUnsupported;
    } else if (type == 'E') {
        const quint16 written = static_cast<quint16>(value);
        const std::optional<write_refusal::answer_kind> refusal = refuses_write(code, written);
        if (refusal == write_refusal::unsupported) {
            result = kUnsupported;
        } else if (refusal || !accept_write(code, written)) {
            return sim_reply::refusal(reply_type);
        } else {
            control->current = kept_value(code, *control, written);
            after_write(code);
            // after_write sets other controls, so the entry is looked up again before the reply
            // reads it.
            control = controls.find(code);
            // The configured delay is scaled by time_scale: 10000 ms at 0.5 becomes 5000 ms.
            const auto delay = write_reply_delays_ms.constFind(code);
            if (delay != write_reply_delays_ms.constEnd())
                reply.delay(static_cast<int>(std::lround(delay.value() * time_scale)));
        }
    }
    reply.hex(result, 2).hex(page, 2).hex(opcode, 2).hex(control->type, 2).hex(control->max, 4);
    reply.hex(control->current, 4);
    // The full reply is still built, then its check is corrupted.
    if (refused == read_refusal::spoilt_check)
        reply.spoil(sim_fault_kind::corrupt_check);
    return reply;
}

bool sim_display::reachable(quint16 code) const
{
    if (is_one_of(code, {kExpertLevels[0], kExpertLevels[1], kExpertLevels[2], kAutoBiasGain}))
        return expert_mode == kExpertMode;
    return true;
}

std::optional<sim_display::write_refusal::answer_kind> sim_display::refuses_write(quint16 code, quint16 value)
{
    write_refusal &r = refused_writes;
    // A refusal matches on code and, unless kAnyValue, on the written value. sim_fault::take_one
    // on its remaining count decides whether this match still counts.
    if (r.code != code || (r.value != write_refusal::kAnyValue && r.value != value) || !sim_fault::take_one(r.remaining))
        return std::nullopt;
    return r.answer;
}

std::optional<sim_display::read_refusal::answer_kind> sim_display::refuses_read(quint16 code)
{
    read_refusal &r = refused_reads;
    // Read refusals match on code only and otherwise work like refuses_write.
    if (r.code != code || !sim_fault::take_one(r.remaining))
        return std::nullopt;
    return r.answer;
}

bool sim_display::accept_write(quint16 code, quint16 value)
{
    // Only procedure writes on engine models can fail, when the engine rejects the selection.
    if (code == kProcedure && has_engine())
        return engine.select(value);
    return true;
}

// An input the display lacks is answered like any write but not taken.
quint16 sim_display::kept_value(quint16 code, const sim_control &control, quint16 value) const
{
    // With no input list every input is taken. Otherwise an unlisted input keeps the current one,
    // while the write is still answered as accepted.
    if (code == kInput && !inputs.isEmpty() && !inputs.contains(value))
        return control.current;
    return control.stored(value);
}

void sim_display::before_read(quint16 code)
{
    // Monitor ID, temperature and fan state are computed at each read; temperature and fan follow
    // their selector controls.
    if (code == kMonitorId)
        controls.force(kMonitorId, static_cast<quint16>(static_cast<quint8>(monitor_id) - kFirstMonitorIdCharacter));
    else if (code == kTemperature)
        controls.force(kTemperature, selected(temperatures, controls.value(kTemperatureSelect)));
    else if (code == kFanState)
        controls.force(kFanState, selected(fan_states, controls.value(kFanSelect)));
    if (!has_engine())
        return;
    // Only reads of the state and run controls poll the engine; these and the progress and
    // procedure reads then copy its state into the controls.
    if (code == kEngineState || code == kEngineRun)
        engine.poll();
    if (is_one_of(code, {kEngineState, kEngineRun, kEngineProgress, kProcedure}))
        sync_engine();
    // A read of any native chromaticity code re-reports the panel, picking up a panel the engine
    // has learned.
    if (code >= kNativeWhiteX && code < kNativeGamutFirst + 6)
        report_native_panel();
}

void sim_display::after_write(quint16 code)
{
    if (code == kEngineState && has_engine()) {
        engine.command_written(controls.value(kEngineState));
        sync_engine();
    } else if (code == kProcedure && has_engine()) {
        sync_engine();
    } else if (code == kCornerSelect) {
        // The low two bits of the selector pick one of four corners. Selecting loads that corner's
        // area and size into their controls, with size capped at 2.
        const corner_state &c = corners[controls.value(kCornerSelect) & 3];
        controls.set(kCornerArea, c.area, c.area_max);
        controls.set(kCornerSize, c.size, 2);
    } else if (code == kCornerArea || code == kCornerSize) {
        // Area and size writes are saved into whichever corner is currently selected.
        corner_state &c = corners[controls.value(kCornerSelect) & 3];
        c.area = controls.value(kCornerArea);
        c.size = controls.value(kCornerSize);
    } else if (code == kFactoryColourReset) {
        for (quint16 gain : {kGainRed, kGainGreen, kGainBlue}) {
            if (sim_control *c = controls.find(gain))
                c->current = c->max;
        }
    } else if (code == kDefaultsReset) {
        const quint16 group = controls.value(kDefaultsReset);
        // Other group values are stored but reset nothing.
        if (group == sim_model_controls::kPictureDefaults || group == sim_model_controls::kSizeDefaults)
            sim_model_controls::reset(static_cast<sim_model_controls::reset_group>(group), controls);
    }
    // Every accepted write refreshes the video state, whatever the code.
    update_video();
}
