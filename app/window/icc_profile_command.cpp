/*
 * Builds the file path and the request for a display's ICC profile. The proposed name is the
 * display's model name and serial number in the given folder. A path the operator picks keeps an
 * .icc or .icm ending, or gets the resource extension added. The request takes its white point and
 * luminance from the corrected measurements, its primaries from the uncorrected ones, and its tone
 * response from the target.
 */
#include "app/window/icc_profile_command.h"

#include "colour/CAdjustValue.h"
#include "colour/CTargetValue.h"
#include "controller/display_layout_item.h"
#include "shell/string_resource.h"

namespace {

constexpr int kIccExtensionId = 17; // ".icm"
constexpr double kDefaultGamma = 2.2;

// Model and serial joined by a space; used both as the file name and as the profile's description.
QString display_name(const display_layout_item &item)
{
    return item.model_name + QLatin1Char(' ') + item.serial_number;
}

} // namespace

QString proposed_icc_profile_path(const QString &folder, const display_layout_item &item)
{
    return folder + QLatin1Char('/') + display_name(item) + string_resource(kIccExtensionId);
}

QString icc_profile_path(const QString &chosen)
{
    // Compared without regard to case, so a chosen "Wall.ICC" is kept as given, while "Wall" gets
    // the extension string appended.
    if (chosen.endsWith(QLatin1String(".icc"), Qt::CaseInsensitive)
        || chosen.endsWith(QLatin1String(".icm"), Qt::CaseInsensitive))
        return chosen;
    return chosen + string_resource(kIccExtensionId);
}

IccDisplayProfileRequest icc_profile_request(const QString &path, const display_layout_item &item,
                                             const CAdjustValue &record, const CTargetValue &target)
{
    IccDisplayProfileRequest request;
    request.file_path = path;
    request.description = display_name(item);
    const CColorValue &measured = record.measurements;
    // White and its Y come from the corrected measurements, while the three primaries below come
    // from the uncorrected ones.
    request.white_xy = measured.corrected.white.ToCIExy();
    request.luminance = measured.corrected.white.Y;
    request.red_xy = measured.uncorrected.red.ToCIExy();
    request.green_xy = measured.uncorrected.green.ToCIExy();
    request.blue_xy = measured.uncorrected.blue.ToCIExy();
    request.model_id = 0;
    switch (target.GetGammaType()) {
    case CTargetValue::kGammaPower:
        request.gamma = target.GetGamma();
        break;
    case CTargetValue::kGammaCurve:
        // The one target curve is given to all three channels and use_curves is set; gamma is not
        // assigned on this path.
        request.red_curve = request.green_curve = request.blue_curve = target.GetCurve();
        request.use_curves = true;
        break;
    default:
        // Any gamma type other than power or curve gets a power of 2.2.
        request.gamma = kDefaultGamma;
        break;
    }
    return request;
}
