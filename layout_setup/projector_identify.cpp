/*
 * Makes a projector on the LAN show itself. It opens a LAN link to |address| and addresses the
 * display by the id it reports. It switches the display on when it is off, then cycles its RGB
 * levels. The link is closed by opening kLinkNone whatever the outcome. The result is the status
 * of the step that failed, or of the final cycle.
 */
#include "layout_setup/projector_identify.h"

#include "controller/display_commands.h"
#include "display_protocol/PDCommProtocol.h"
#include "display_protocol/basic_monitor.h"

namespace {

constexpr quint8 kAnyDisplay = '*';
constexpr int kOwnMonitorId = 0x23E;
constexpr int kHighestMonitorId = 100;
constexpr quint8 kPowerOn = 1;
constexpr uint kSwitchOnWaitMs = 10000;

void address_by_own_id(basic_monitor &monitor)
{
    monitor.set_monitor_id(kAnyDisplay);
    int current = 0;
    int max = 0;
    quint8 result = 0;
    quint8 type = 0;
    // The id read back replaces the '*' address only when the call returns 0, its reported result
    // is 0 and the value lies in 1..kHighestMonitorId. Otherwise the display stays addressed by
    // '*'.
    if (monitor.get_vcp_raw(kOwnMonitorId, current, max, result, type) == 0 && result == 0 && current >= 1
        && current <= kHighestMonitorId)
        monitor.set_monitor_id(quint8(basic_monitor::kMonitorIdBase + current));
}

int identify_on_open_link(basic_monitor &monitor)
{
    address_by_own_id(monitor);
    quint8 state = 0;
    if (const int status = monitor.get_power_state(state))
        return status;
    if (state == kPowerOn)
        return monitor.cycle_rgb_levels();
    if (monitor.set_power_state(kPowerOn) != 0)
        return kErrDisplayNotPoweredOn;
    // After a successful switch-on the code waits 10 seconds before cycling levels, and that wait
    // is skipped for a display that was already on.
    monitor.pause(kSwitchOnWaitMs);
    return monitor.cycle_rgb_levels();
}

} // namespace

int identify_projector(basic_monitor &monitor, const QString &address)
{
    int status = monitor.open_link(address, PDCommProtocol::kLinkLan);
    if (status == 0)
        status = identify_on_open_link(monitor);
    monitor.open_link(QString(), PDCommProtocol::kLinkNone);
    return status;
}
