#pragma once

#include "display_protocol/wait_service.h"

// For tests whose simulated displays always answer: a reply time-out floor a
// busy machine can meet, so that a display starved for a while is not taken
// for a silent one.
inline void expect_answering_displays()
{
    constexpr qint64 kAnsweringDisplayFloorMs = 2000;
    wait_service::set_io_timeout_floor_ms(kAnsweringDisplayFloorMs);
}
