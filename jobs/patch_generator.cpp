/*
 * Reads whether a display's calibration engine is on, reads the pattern control of the generator
 * that this selects, and switches the engine after turning off the pattern of the generator going
 * out of use. Each call first asks engine_patch_generator_on, whose flag picks the generator for
 * the later reads and writes.
 */
#include "jobs/patch_generator.h"

#include "display_protocol/basic_monitor.h"
#include "display_protocol/control_codes.h"

namespace {

constexpr uint kEngineOn = 2;

} // namespace

int engine_patch_generator_on(basic_monitor &link, bool &on)
{
    on = false;
    uint value = 0;
    const int status = link.get_vcp(control_code::kEngineSwitch, value);
    // A display that lacks the engine switch counts as answered, with the flag left false.
    if (status == basic_monitor::kNotSupported)
        return 0;
    on = status == 0 && value == kEngineOn;
    return status;
}

int shown_pattern(basic_monitor &link, bool &engine, std::optional<int> &pattern)
{
    pattern.reset();
    if (const int status = engine_patch_generator_on(link, engine))
        return status;
    int value = 0;
    const int status = link.get_vcp_2c8_or_2c3(value, engine);
    if (status == basic_monitor::kNotSupported)
        return 0;
    if (status == 0)
        pattern = value;
    return status;
}

int switch_engine_clearing_patch(basic_monitor &link, bool on)
{
    bool was_on = false;
    if (const int status = engine_patch_generator_on(link, was_on))
        return status;
    if (was_on != on) {
        const int cleared = link.set_vcp_2c8_or_2c3(kPatternOff, was_on);
        if (cleared != 0 && cleared != basic_monitor::kNotSupported)
            return cleared;
    }
    return link.set_vcp_1147_and_wait(on);
}
