/*
 * Holds a table of the controls that may be kept and given back, each with an optional
 * translatable name and an inclusive value range, and answers three questions about a code by
 * searching it. listed says whether the code has a row. keeps also requires a found value, where
 * there is one, to lie within that row's range. name_of translates the row's name, or the generic
 * "setting" when the row is missing or has no name.
 */
#include "display_protocol/found_controls.h"

#include "display_protocol/control_codes.h"

#include <QCoreApplication>

#include <algorithm>
#include <iterator>

namespace {

using namespace control_code;

// One row of the table: a code, its operator's name, and the inclusive bounds that keeps checks a
// found value against.
struct found_control
{
    qint32 code;
    const char *name; // null: a control the display keeps to itself, named by its number
    qint32 minimum;
    qint32 maximum;
};

constexpr qint32 kWord = 0xFFFF; // one 16-bit word on the wire: no range the program knows
constexpr qint32 kThousandths = 1000; // a chromaticity coordinate
constexpr qint32 kOff = 1, kOn = 2;   // patch generators and the engine switch

// Must equal the context given to QT_TRANSLATE_NOOP in every row and in kUnnamed, or translate
// finds no translation for the marked names.
const char kContext[] = "found_controls";
const char *const kUnnamed = QT_TRANSLATE_NOOP("found_controls", "setting");

// Searched front to back by row_of, so a code listed twice would use its first row; the order has
// no other effect.
constexpr found_control kControls[] = {
    {kBrightness, QT_TRANSLATE_NOOP("found_controls", "brightness"), 0, kWord},
    {kContrast, QT_TRANSLATE_NOOP("found_controls", "contrast"), 0, kWord},
    {kColorPreset, QT_TRANSLATE_NOOP("found_controls", "colour preset"), 0, kWord},
    {kVideoGainRed, QT_TRANSLATE_NOOP("found_controls", "red gain"), 0, kWord},
    {kVideoGainGreen, QT_TRANSLATE_NOOP("found_controls", "green gain"), 0, kWord},
    {kVideoGainBlue, QT_TRANSLATE_NOOP("found_controls", "blue gain"), 0, kWord},
    {kVcp066, nullptr, 0, kWord},
    {kColorMode, QT_TRANSLATE_NOOP("found_controls", "colour mode"), 0, kWord},
    {kVcp2E8, nullptr, 0, kWord},
    {kPatchGenerator, QT_TRANSLATE_NOOP("found_controls", "test patch"), kOff, kOn},
    {kEnginePatchGenerator, QT_TRANSLATE_NOOP("found_controls", "calibration engine's test patch"), kOff, kOn},
    {kEngineSwitch, QT_TRANSLATE_NOOP("found_controls", "calibration engine switch"), kOff, kOn},
    {kEngineLuminance, QT_TRANSLATE_NOOP("found_controls", "calibration engine's white luminance"), 0, kWord},
    {kEnginePictureMode, QT_TRANSLATE_NOOP("found_controls", "calibration engine's picture mode"), 0, kWord},
    {kVcp1051, nullptr, 0, kWord},
    {kEngineWhiteX, QT_TRANSLATE_NOOP("found_controls", "calibration engine's white point x"), 0, kThousandths},
    {kEngineWhiteY, QT_TRANSLATE_NOOP("found_controls", "calibration engine's white point y"), 0, kThousandths},
    {kEngineBlackLevel, QT_TRANSLATE_NOOP("found_controls", "calibration engine's black level"), 0, kWord},
    {kEngineGamutFirst + 0, QT_TRANSLATE_NOOP("found_controls", "calibration engine's red x"), 0, kThousandths},
    {kEngineGamutFirst + 1, QT_TRANSLATE_NOOP("found_controls", "calibration engine's red y"), 0, kThousandths},
    {kEngineGamutFirst + 2, QT_TRANSLATE_NOOP("found_controls", "calibration engine's green x"), 0, kThousandths},
    {kEngineGamutFirst + 3, QT_TRANSLATE_NOOP("found_controls", "calibration engine's green y"), 0, kThousandths},
    {kEngineGamutFirst + 4, QT_TRANSLATE_NOOP("found_controls", "calibration engine's blue x"), 0, kThousandths},
    {kEngineGamutFirst + 5, QT_TRANSLATE_NOOP("found_controls", "calibration engine's blue y"), 0, kThousandths},
    {kVcp105B, nullptr, 0, kWord},
    {kNativeGamutEnable, QT_TRANSLATE_NOOP("found_controls", "native gamut switch"), 0, kWord},
    {kVcp1062, nullptr, 0, kWord},
    {kEngineMode, QT_TRANSLATE_NOOP("found_controls", "calibration engine's mode"), 0, kWord},
    {kVcp1069, nullptr, 0, kWord},
    {kVcp11B0, nullptr, 0, kWord},
};

const found_control *row_of(qint32 code)
{
    // A linear search over every row; the result points into the static table, so it stays valid
    // for the program's life.
    const auto row = std::find_if(std::begin(kControls), std::end(kControls),
                                  [code](const found_control &c) { return c.code == code; });
    return row == std::end(kControls) ? nullptr : row;
}

} // namespace

namespace found_controls {

bool listed(qint32 code)
{
    return row_of(code) != nullptr;
}

bool keeps(const found_settings::control &control)
{
    const found_control *row = row_of(control.code);
    if (!row)
        return false;
    // A control whose earlier value no read found is kept on its code alone. Otherwise both bounds
    // count: white x (0x1052) found at 1000 is kept but 1001 is not, and brightness takes anything
    // from 0 to 0xFFFF.
    return !control.value || (*control.value >= row->minimum && *control.value <= row->maximum);
}

QString name_of(qint32 code)
{
    const found_control *row = row_of(code);
    // An unlisted code and a listed one with a null name both come out as the translated
    // "setting".
    return QCoreApplication::translate(kContext, row && row->name ? row->name : kUnnamed);
}

} // namespace found_controls
