#include "controller/held_calibration.h"

#include "colour/CAdjustValue.h"
#include "controller/display_layout_item.h"
#include "controller/held_calibration_store.h"

#include <QCoreApplication>
#include <QDir>

namespace {

const char kContext[] = "held_calibration";

} // namespace

calibration_state calibration_state_of(const CAdjustValue *record, bool listed_not_held)
{
    if (!record || record->GetCalibrationDateTime().isNull())
        return calibration_state::uncalibrated;
    return listed_not_held ? calibration_state::not_applied : calibration_state::held;
}

calibration_state calibration_state_of(const display_layout_item &item, const CAdjustValue *record,
                                       const held_calibration_store *not_held)
{
    return calibration_state_of(record, not_held && not_held->not_held(item.model_name, item.serial_number));
}

QString calibration_not_held_text()
{
    return QCoreApplication::translate(kContext, "Calibration\nnot applied");
}

QString calibration_not_held_advice()
{
    return QCoreApplication::translate(kContext,
                                       "The display does not hold its calibration: an operation that was cancelled "
                                       "or failed changed it or left it unfinished. Restore Calibration (Reset/Restore "
                                       "dock) writes it again, or calibrate the display again.");
}

QString held_calibration_file_refused_text(const held_calibration_store &not_held)
{
    if (not_held.load_result() == 0)
        return QString();
    const QString where =
        not_held.keep_error().isEmpty()
            ? QCoreApplication::translate(kContext, "It is kept as \"%1\".")
                  .arg(QDir::toNativeSeparators(not_held.kept_path()))
            : QCoreApplication::translate(kContext, "It could not be set aside: %1.").arg(not_held.keep_error());
    return QCoreApplication::translate(kContext, "The list of displays that do not hold their calibration (\"%1\") "
                                                 "could not be read. %2 A display that was on it reads "
                                                 "\"Calibrated\" although it may not hold its calibration: "
                                                 "calibrate it again or restore its calibration.")
        .arg(QDir::toNativeSeparators(not_held.path()), where);
}

QString held_calibration_file_unwritten_text(const QString &path, const QString &reason)
{
    return QCoreApplication::translate(kContext, "Which displays do not hold their calibration could not be "
                                                 "written to \"%1\": %2. The window says so until the program "
                                                 "ends, but not after a restart.")
        .arg(QDir::toNativeSeparators(path), reason);
}
