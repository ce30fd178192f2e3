/*
 * Holds the rules behind the uniformity correction update dialog. It decodes the packed point
 * counts from preferences and turns them into a time estimate. It reads the engine switch,
 * uniformity level and pattern levels from the monitor. It builds the HTML status text from the
 * display's availability, its record and its calibration history. It also lays out the measurement
 * markers on a scaled picture of the screen, with one extra point at the centre.
 */
#include "dialogs/uniformity_update_rules.h"

#include "colour/CAdjustValue.h"
#include "controller/display_layout_item.h"
#include "dialogs/calibration_history_scan.h"
#include "dialogs/display_availability.h"
#include "display_protocol/basic_monitor.h"
#include "display_protocol/control_codes.h"

#include <QCoreApplication>
#include <QLocale>

#include <cmath>

namespace {

constexpr int kMinimumPoints = 3;
constexpr int kMaximumPoints = 10;
constexpr double kMinutesPerPoint = 0.2;
constexpr double kMinutesExtra = 0.5;
// Engine switch values above this count as on.
constexpr int kEngineOff = 1;
// The screen picture has 100:56 proportions, and markers are a kMarkersAcross-th of its long side.
constexpr double kScreenLong = 100.0;
constexpr double kScreenShort = 56.0;
constexpr double kPictureMargin = 10.0;
constexpr double kMarkersAcross = 11.0;

const char *const kContext = "KQ_update_uniformity_correction_dialog";

QString tr(const char *text)
{
    return QCoreApplication::translate(kContext, text);
}

int checked_count(int count)
{
    // An out-of-range count becomes the minimum rather than the nearest bound, so 11 becomes 3.
    return count >= kMinimumPoints && count <= kMaximumPoints ? count : kMinimumPoints;
}

QString icon(const char *path)
{
    return QStringLiteral("<img src=\"%1\">&nbsp;").arg(QLatin1String(path));
}

QString user_update_text(const calibration_history_item &entry, bool portrait)
{
    // The first two extra bytes hold the counts, and portrait swaps them so the text follows the
    // screen as it is turned.
    const int first = entry.further_bytes[0];
    const int second = entry.further_bytes[1];
    const QString points =
        tr("%1 horizontally by %2 vertically").arg(portrait ? second : first).arg(portrait ? first : second);
    // Closes the current label cell, fills the value cell and opens the next right-aligned label
    // cell.
    const QString row_start = QStringLiteral("</td><td>%1</td></tr><tr><td align=\"right\">");
    // Texts from the display are shown as text, never as markup.
    return tr("The display is currently using a user uniformity update instead of the original factory uniformity "
              "calibration.")
           + QStringLiteral("<br><table style=\"width:100%\"><tr><td align=\"right\">") + tr("Performed:")
           + row_start.arg(QLocale().toString(entry.date_time.date(), QLocale::ShortFormat))
           + tr("Color Sensor Model:") + row_start.arg(entry.sensor_model.toHtmlEscaped())
           + tr("Serial Number:") + row_start.arg(entry.sensor_serial.toHtmlEscaped()) + tr("Measurement Points:")
           + QStringLiteral("</td><td>") + points + QStringLiteral("</td></tr></table>");
}

bool corners_applied(const CAdjustValue &record)
{
    for (int corner = 0; corner < CAdjustValue::kCornerCount; ++corner) {
        CornerUniformityEntry entry;
        record.GetChannelEntry(corner, entry);
        // A corner is centred when each offset is half its span (integer division: span 63 gives
        // 31). The first corner off centre means a correction is applied.
        if (entry.first_offset != entry.first_span / 2 || entry.second_offset != entry.second_span / 2)
            return true;
    }
    return false;
}

} // namespace

uniformity_point_counts uniformity_point_counts::from_preferences(int packed)
{
    uniformity_point_counts counts;
    // The low byte is horizontal and the next byte is vertical: 0x0504 gives 4 by 5.
    counts.horizontal = checked_count(packed & 0xFF);
    counts.vertical = checked_count((packed >> 8) & 0xFF);
    return counts;
}

QString uniformity_estimate_text(int horizontal, int vertical)
{
    // One point more than the grid, for the centre point that measurement_point_layout_for
    // appends. For example, 4 by 5 gives 21 points and 21 × 0.2 + 0.5 = 4.7 minutes.
    const int points = horizontal * vertical + 1;
    // In tenths of a minute, so that the shortest form of the figure is the
    // figure itself (20.7, not 20.700000000000003).
    const double minutes = std::lround((points * kMinutesPerPoint + kMinutesExtra) * 10) / 10.0;
    return tr("Total of %1 measurement points. Estimated time to complete is %2 minutes.").arg(points).arg(minutes);
}

uniformity_display_state read_uniformity_state(basic_monitor &monitor)
{
    uniformity_display_state state;
    uint engine = 0;
    state.engine_on = monitor.get_vcp(control_code::kEngineSwitch, engine) == 0 && engine > kEngineOff;
    state.level_read = monitor.get_vcp_with_max(control_code::kUniformityLevel, state.level, state.level_maximum) == 0;
    // A failed read zeroes both the level and its maximum.
    if (!state.level_read)
        state.level = state.level_maximum = 0;
    state.pattern_read = monitor.get_vcp_2c8_or_2c3(state.pattern, true) == 0;
    // The RGB levels are read only after the pattern read succeeds, and their own result is not
    // checked.
    if (state.pattern_read)
        monitor.get_rgb_levels(state.levels[0], state.levels[1], state.levels[2], state.level_maxima[0],
                               state.level_maxima[1], state.level_maxima[2], true);
    return state;
}

uniformity_status uniformity_status_for(const display_layout_item &item, const CAdjustValue *record, bool engine_on,
                                        int level, bool portrait)
{
    uniformity_status status;
    status.text = display_unavailable_text(item);
    // The checks go in order: an unavailable display, a missing record (ok false, no text), an
    // engine that cannot take the update, the engine being off, then the history. Each of them
    // ends the status early.
    if (!status.text.isEmpty())
        return status;
    if (!record) {
        status.ok = false;
        return status;
    }
    // Whether the engine is on means nothing for a display that cannot take
    // the update.
    status.text = engine_update_unavailable_text(engine_update_support_of(*record));
    if (!status.text.isEmpty())
        return status;
    status.updatable = true;
    if (!engine_on) {
        status.text = icon(":/images/Resources/alerts_red_icon_20.png") + tr("Quillon Engine is currently Off.");
        return status;
    }
    // Looks through the history for either kind of uniformity update or a factory calibration, and
    // the kind found picks the message.
    const history_scan_result scan = scan_calibration_history(
        record->GetCalibrationHistory(),
        {calibration_history_item::kUniformityUpdate, calibration_history_item::kUniformityUpdateAlt},
        {calibration_history_item::kFactoryCalibration});
    switch (scan.found) {
    case history_scan_result::kUser:
        status.text = user_update_text(scan.entry, portrait);
        break;
    case history_scan_result::kFactory:
        status.text = tr("The display is currently using the original factory uniformity calibration.");
        break;
    case history_scan_result::kUndetermined:
        status.text = tr("Unable to determine the current calibration status.");
        status.undetermined = true;
        break;
    }
    const QString warning = QStringLiteral("<br>") + icon(":/images/Resources/alerts_yellow_icon_20.png");
    // A level of 0 takes priority, so at most one warning is added.
    if (level == 0)
        status.text += warning + tr("<b>Uniformity Correction Level is currently Off.</b>");
    else if (corners_applied(*record))
        status.text += warning + tr("Corner Uniformity correction is currently being applied.");
    return status;
}

measurement_point_layout measurement_point_layout_for(QSizeF widget, int horizontal, int vertical, bool portrait)
{
    measurement_point_layout layout;
    const QSizeF screen = portrait ? QSizeF(kScreenShort, kScreenLong) : QSizeF(kScreenLong, kScreenShort);
    const QSizeF room(qMax(widget.width() - kPictureMargin, 0.0), qMax(widget.height() - kPictureMargin, 0.0));
    // The scale fits the screen shape into the widget less the margin: a 210 × 210 landscape
    // widget gives a room of 200 × 200 and a scale of 2. The screen is then drawn at 200 × 112
    // from (5, 49), with markers of about 18.2.
    const double scale = qMin(room.width() / screen.width(), room.height() / screen.height());
    const QSizeF drawn = screen * scale;
    layout.screen = QRectF(QPointF((widget.width() - drawn.width()) / 2, (widget.height() - drawn.height()) / 2), drawn);
    layout.marker = qMax(drawn.width(), drawn.height()) / kMarkersAcross;
    // The grid is inset by one marker, so the outer markers sit fully inside the screen.
    const QRectF grid = layout.screen.adjusted(layout.marker, layout.marker, -layout.marker, -layout.marker);
    for (int row = 0; row < vertical; ++row) {
        for (int column = 0; column < horizontal; ++column) {
            // A single column or row sits on the centre line, and otherwise the points are spread
            // so that the first and last touch the grid edges.
            const double x = horizontal > 1 ? grid.left() + grid.width() * column / (horizontal - 1) : grid.center().x();
            const double y = vertical > 1 ? grid.top() + grid.height() * row / (vertical - 1) : grid.center().y();
            layout.centres << QPointF(x, y);
        }
    }
    // The centre point comes last, after the rows.
    layout.centres << layout.screen.center();
    return layout;
}
