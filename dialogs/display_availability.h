#pragma once

#include <QString>

class CAdjustValue;
struct display_layout_item;

// Why a display of the wall cannot take a procedure, as the status columns
// show it: "Disabled", "ID Conflict" or "Not verified"; empty when it can.
QString display_unavailable_text(const display_layout_item &item);

// Whether a display's record lets it take the engine's reference updates
// (the uniformity update, the factory colour calibration update and the
// reset to the factory calibration). Without the uniformity capability
// there are none; without the engine there is nothing to run them or to
// keep the history they are told by.
enum class engine_update_support { kNotSupported, kNoEngine, kSupported };
engine_update_support engine_update_support_of(const CAdjustValue &record);

// "No Quillon Engine"
QString no_engine_text();

// Why such a display takes no update: "Not supported" or the text above;
// empty when it does.
QString engine_update_unavailable_text(engine_update_support support);
