#pragma once

#include "colour/CAdjustValue.h"
#include "display_protocol/control_codes.h"
#include "tests/dialogs/adjustment_wall.h"

#include <QDialog>

#include <memory>

// Two engine displays for the trim dialogs: the first calibrated through its
// engine, the second by gains, each with the record its dialog reads.
namespace trim_dialog_wall {

constexpr int kEngineDisplay = 0;
constexpr int kGainDisplay = 1;

inline CAdjustValue gain_record()
{
    CAdjustValue record;
    record.calibration_mode = 1;
    record.gain = {{0.8, 0.9, 1.0}};
    record.backlight_setting = 60;
    record.backlight_maximum = 100;
    record.backlight_minimum = 10;
    return record;
}

inline void prepare(adjustment_wall &wall)
{
    wall.store(kEngineDisplay, engine_calibrated_record());
    wall.on_display(kEngineDisplay, [](sim_display &d) { d.controls.set(control_code::kEngineSwitch, 2, 2); });
    wall.store(kGainDisplay, gain_record());
}

// A dialog built without a parent, as the program builds it, and loaded by
// |load|; none when the load fails.
template <class Dialog, class Load>
std::unique_ptr<QDialog> loaded(Load load)
{
    auto dialog = std::make_unique<Dialog>();
    return load(*dialog) == 0 ? std::unique_ptr<QDialog>(std::move(dialog)) : nullptr;
}

} // namespace trim_dialog_wall
