#include "jobs/patch_generator.h"

#include "display_protocol/basic_monitor.h"
#include "display_protocol/control_codes.h"

namespace {

constexpr uint kEngineOn = 2;

} // namespace

bool engine_patch_generator_on(basic_monitor &link)
{
    uint value = 0;
    return link.get_vcp(control_code::kEngineSwitch, value) == 0 && value == kEngineOn;
}

int switch_engine_clearing_patch(basic_monitor &link, bool on)
{
    const bool was_on = engine_patch_generator_on(link);
    if (was_on != on)
        link.set_vcp_2c8_or_2c3(kPatternOff, was_on);
    return link.set_vcp_1147_and_wait(on);
}
