/*
 * Maps the preferred backlight setting to the display's backlight code, and consults the program's
 * model list only for the by-model choice.
 */
#include "shell/backlight_type.h"

#include "shell/preferences.h"
#include "shell/shell_registry.h"

namespace {

constexpr int kCcflBacklight = 0;
constexpr int kLedBacklight = 3;

enum preferred_backlight : quint8 { kByModel = 0, kCcfl = 1, kLed = 2 };

} // namespace

int backlight_type_for_model(const QString &model)
{
    const CPreferences *preferences = shell_registry::preferences();
    if (!preferences)
        return kCcflBacklight;
    switch (preferences->GetBacklightType()) {
    case kCcfl:
        return kCcflBacklight;
    case kLed:
        return kLedBacklight;
    case kByModel:
        return shell_registry::model_list().contains(model, Qt::CaseInsensitive) ? kCcflBacklight
                                                                                  : kLedBacklight;
    }
    // Reached for a stored preference outside the three known values, which falls back to CCFL
    // just as missing preferences do.
    return kCcflBacklight;
}
