/*
 * Keeps a project's wall as a list of display items and answers questions about it. The list comes
 * from create_layout through layout_builder, from a project stream, or from edits through set_item
 * and the update slots. After changes that can affect them, update_derived_flags recomputes each
 * item's id_conflict and duplicate_display over the whole list. The index queries filter the list,
 * always leaving out items with an ID conflict. Those that need a display's record read it from
 * the CMonitorTracker, leaving m_status at 0 or -1 for the last look-up. set_item, create_layout
 * and reset_items set m_modified; reading a stream does not.
 */
#include "controller/layout_manager.h"

#include "colour/CMonitorTracker.h"
#include "colour/stream_record.h"
#include "controller/held_calibration.h"
#include "controller/layout_builder.h"
#include "shell/preferences.h"
#include "shell/serial_ports.h"

#include <QVector>

#include <algorithm>

namespace {

// Always offered as the last choice in the LAN address list, even when no display uses it.
const QString kDefaultIpAddress = QStringLiteral("192.168.0.10");
// The scan for the lowest ID starts here, so a wall whose IDs are all above 99 reports 99.
constexpr int kHighestPresetMonitorId = 99;
// Smallest item record of a stream (version 100): five numbers, a flag and
// three strings of at least their length word.
constexpr qint64 kMinItemBytes = 5 * 4 + 1 + 3 * 4;

// A wall that can be built, or the empty one a new project starts with.
bool is_readable_wall_size(qint32 columns, qint32 rows)
{
    // Both must be 0 together; 0 columns with 3 rows is refused.
    return (columns == 0 && rows == 0) || is_valid_wall_size(columns, rows);
}

} // namespace

layout_manager::layout_manager(CMonitorTracker *records, CPreferences *preferences, QObject *parent)
    : QObject(parent), m_records(records), m_preferences(preferences)
{
}

int layout_manager::get_item(int index, display_layout_item &item) const
{
    // Gives -1 for an index outside the list, and the item is left untouched.
    if (!isIndex(index))
        return -1;
    item = m_items.at(index);
    return 0;
}

int layout_manager::set_item(int index, const display_layout_item &item, bool notify)
{
    if (!isIndex(index))
        return -1;
    // The flags depend on a few fields only; on a large wall recomputing them
    // for every status change would cost more than the change itself.
    const bool flags_hold = same_flag_inputs(m_items[index], item);
    // Kept so that, when the flag inputs are unchanged, the old flags replace whatever |item|
    // carried in.
    const display_layout_item before = m_items[index];
    m_items[index] = item;
    if (flags_hold) {
        m_items[index].id_conflict = before.id_conflict;
        m_items[index].duplicate_display = before.duplicate_display;
    } else {
        // The whole list is recomputed, because a changed ID or identity on one display can make
        // or clear a conflict on others.
        update_derived_flags(m_items);
    }
    m_modified = true;
    // With notify false, several edits can be made before one signal, for example through
    // update_layout, which also recomputes the flags.
    if (notify)
        emit layout_changed();
    return 0;
}

int layout_manager::get_size(int &columns, int &rows) const
{
    columns = m_columns;
    rows = m_rows;
    // Returns the item count; the size comes back through the references.
    return m_items.size();
}

int layout_manager::find_item_by_position(int column, int row) const
{
    // The first match wins; a list read from a stream holds at most one display per cell.
    for (int i = 0; i < m_items.size(); ++i) {
        if (m_items[i].column == column && m_items[i].row == row)
            return i;
    }
    return -1;
}

int layout_manager::get_lowest_monitor_id() const
{
    // An empty wall reports 1.
    if (m_items.isEmpty())
        return 1;
    int lowest = kHighestPresetMonitorId;
    for (const display_layout_item &item : m_items)
        lowest = std::min(lowest, int(item.monitor_id));
    return lowest;
}

bool layout_manager::any_address_conflict() const
{
    return std::any_of(m_items.begin(), m_items.end(),
                       [](const display_layout_item &item) { return item.id_conflict; });
}

bool layout_manager::any_identity_conflict() const
{
    return std::any_of(m_items.begin(), m_items.end(),
                       [](const display_layout_item &item) { return item.duplicate_display; });
}

int layout_manager::create_layout(int columns, int rows, int first_monitor_id, int start_corner,
                                  const QString &address, int connection_type, bool step_monitor_id,
                                  bool clockwise, bool zigzag, bool step_address, int orientation)
{
    // Checked before any member changes, so a refused request leaves the current wall and its
    // items as they were.
    if (!is_valid_wall_size(columns, rows) || start_corner < kTopLeft || start_corner > kBottomRight)
        return -1;
    layout_parameters parameters;
    parameters.columns = columns;
    parameters.rows = rows;
    parameters.first_monitor_id = first_monitor_id;
    parameters.start_corner = start_corner;
    parameters.address = address;
    parameters.connection_type = connection_type;
    parameters.monitor_id_step = step_monitor_id ? 1 : 0;
    parameters.clockwise = clockwise;
    parameters.zigzag = zigzag;
    parameters.address_step = step_address ? 1 : 0;
    parameters.orientation = orientation;

    m_columns = columns;
    m_rows = rows;
    m_startCorner = start_corner;
    m_clockwise = clockwise;
    m_zigzag = zigzag;
    m_stepAddress = step_address;
    // Every item is replaced; the old wall's identities, verification and job status are not
    // carried over.
    m_items = build_layout_items(parameters);
    update_derived_flags(m_items);
    m_modified = true;
    emit layout_changed();
    return 0;
}

void layout_manager::reset_items()
{
    QString port;
    if (m_preferences) {
        // The port comes from the preferences when there are any, else from the first serial port
        // found, else it is empty.
        port = m_preferences->GetSerialPortName();
    } else {
        QStringList ports;
        list_com_port_names(ports);
        port = ports.value(0);
    }
    // Each display keeps its position and monitor ID; identity, verification, status and
    // orientation are cleared, and every display is put on RS-232 at that one port.
    for (display_layout_item &item : m_items) {
        item.enabled = true;
        item.verify_status = display_layout_item::kNotVerified;
        item.model_name.clear();
        item.serial_number.clear();
        item.display_text.clear();
        item.connection_type = display_layout_item::kRs232;
        item.connection_address = port;
        item.id_conflict = item.duplicate_display = false;
        item.job_status = display_layout_item::job_status_block();
        item.orientation = display_layout_item::kOrientationNotSet;
    }
    m_modified = true;
    emit layout_changed();
}

void layout_manager::update_layout()
{
    update_derived_flags(m_items);
    emit layout_changed();
}

QList<int> layout_manager::indexesWhere(bool current_only, bool enabled_only,
                                        const std::function<bool(const display_layout_item &)> &test) const
{
    auto passes = [&](int index) {
        const display_layout_item &item = m_items.at(index);
        // A display with an ID conflict never passes, whatever enabled_only says.
        return !item.id_conflict && (item.enabled || !enabled_only) && test(item);
    };
    QList<int> indexes;
    // current_only yields at most the selected index, never the whole list.
    if (current_only) {
        // The selection is kept across rebuilds, so it may point past the list.
        if (isIndex(m_currentIndex) && passes(m_currentIndex))
            indexes.append(m_currentIndex);
        return indexes;
    }
    for (int i = 0; i < m_items.size(); ++i) {
        if (passes(i))
            indexes.append(i);
    }
    return indexes;
}

QList<int> layout_manager::get_display_indexes(bool current_only, bool enabled_only) const
{
    return indexesWhere(current_only, enabled_only, [](const display_layout_item &) { return true; });
}

QList<int> layout_manager::get_connected_display_indexes(bool current_only, bool enabled_only) const
{
    return indexesWhere(current_only, enabled_only, [](const display_layout_item &item) {
        return item.verify_status == display_layout_item::kVerified;
    });
}

QStringList layout_manager::get_ip_address_list() const
{
    QStringList addresses;
    for (const display_layout_item &item : m_items) {
        if (item.connection_type == display_layout_item::kLan && !item.connection_address.isEmpty()
            && !addresses.contains(item.connection_address))
            addresses.append(item.connection_address);
    }
    // Addresses keep the order of first use, with duplicates dropped; the default comes last
    // unless a display already uses it.
    if (!addresses.contains(kDefaultIpAddress))
        addresses.append(kDefaultIpAddress);
    return addresses;
}

bool layout_manager::lookUpRecord(const display_layout_item &item, CAdjustValue &record)
{
    // m_status says only whether this look-up found a record: 0 or -1.
    const bool found = m_records && look_up_display_record(*m_records, item, record);
    m_status = found ? 0 : -1;
    return found;
}

QList<int> layout_manager::indexesWithRecord(bool current_only, bool enabled_only, const record_test &test)
{
    QList<int> indexes;
    for (int index : get_display_indexes(current_only, enabled_only)) {
        const display_layout_item &item = m_items.at(index);
        bool passes = false;
        // passes stays false when there is no tracker or no record, so a display without a record
        // never passes.
        const bool found = m_records && read_display_record(*m_records, item, [&](const CAdjustValue &record) {
            passes = test(item, record);
        });
        // Overwritten for each display, so after the loop m_status reflects only the last one
        // looked up.
        m_status = found ? 0 : -1;
        if (passes)
            indexes.append(index);
    }
    return indexes;
}

namespace {

bool calibrated(const CAdjustValue &record)
{
    // A null calibration time means the display was never calibrated.
    return !record.GetCalibrationDateTime().isNull();
}

bool measured(const CAdjustValue &record)
{
    return !record.measurements.measurement_date_time.isNull();
}

bool verified(const display_layout_item &item)
{
    return item.verify_status == display_layout_item::kVerified;
}

} // namespace

QList<int> layout_manager::get_calibrated_display_indexes(bool current_only, bool enabled_only)
{
    return indexesWithRecord(current_only, enabled_only,
                             [](const display_layout_item &, const CAdjustValue &record) { return calibrated(record); });
}

QList<int> layout_manager::get_calibrated_display_indexes_by_mode(quint8 mode, bool current_only, bool enabled_only)
{
    return indexesWithRecord(current_only, enabled_only, [mode](const display_layout_item &, const CAdjustValue &record) {
        return calibrated(record) && record.calibration_mode == mode;
    });
}

QList<int> layout_manager::get_uncalibrated_display_indexes(bool current_only, bool enabled_only)
{
    return indexesWithRecord(current_only, enabled_only,
                             [](const display_layout_item &, const CAdjustValue &record) { return !calibrated(record); });
}

QList<int> layout_manager::get_calibration_not_held_display_indexes(bool current_only, bool enabled_only)
{
    return indexesWithRecord(
        current_only, enabled_only, [this](const display_layout_item &item, const CAdjustValue &record) {
            // Decided by calibration_state_of from both the record and m_notHeld, not by the
            // record alone.
            return calibration_state_of(item, &record, m_notHeld) == calibration_state::not_applied;
        });
}

QList<int> layout_manager::get_unmeasured_display_indexes(bool current_only, bool enabled_only)
{
    return indexesWithRecord(current_only, enabled_only,
                             [](const display_layout_item &, const CAdjustValue &record) { return !measured(record); });
}

QList<int> layout_manager::get_display_indexes_by_calibration_state(bool current_only, bool enabled_only,
                                                                    bool uncalibrated, bool calibrated_only)
{
    return indexesWithRecord(current_only, enabled_only,
                             [uncalibrated, calibrated_only](const display_layout_item &item, const CAdjustValue &record) {
                                 // Only verified displays whose record has a non-zero engine
                                 // capability word count at all.
                                 if (!verified(item) || record.engine_capability_word == 0)
                                     return false;
                                 // uncalibrated alone keeps displays never calibrated, and
                                 // calibrated_only alone keeps calibrated ones; both true or both
                                 // false keeps every display that got this far.
                                 if (uncalibrated != calibrated_only)
                                     return uncalibrated ? !calibrated(record) : calibrated(record);
                                 return true;
                             });
}

QList<int> layout_manager::get_display_indexes_with_record_flag(bool current_only, bool enabled_only)
{
    return indexesWithRecord(current_only, enabled_only, [](const display_layout_item &item, const CAdjustValue &record) {
        // Also verified only; the record's capability flags must be non-zero.
        return verified(item) && record.capability_flags != 0;
    });
}

int layout_manager::count_measured_displays(bool current_only, bool enabled_only)
{
    // Counts the filtered list, so conflicted displays are not counted, nor disabled ones when
    // enabled_only is set.
    return indexesWithRecord(current_only, enabled_only,
                             [](const display_layout_item &, const CAdjustValue &record) { return measured(record); })
        .size();
}

QStringList layout_manager::get_display_device_texts(bool current_only, bool enabled_only)
{
    QStringList texts;
    for (int index : get_display_indexes(current_only, enabled_only)) {
        CAdjustValue record;
        // This collects MAC addresses, skipping displays without a record or with an empty
        // address.
        if (lookUpRecord(m_items.at(index), record) && !record.GetMacAddress().isEmpty())
            texts.append(record.GetMacAddress());
    }
    return texts;
}

QStringList layout_manager::get_display_mac_addresses()
{
    QStringList addresses;
    // Unlike get_display_device_texts, this goes over every item, disabled and conflicted ones
    // included, and keeps duplicates.
    for (const display_layout_item &item : m_items) {
        CAdjustValue record;
        if (lookUpRecord(item, record) && !record.GetMacAddress().isEmpty())
            addresses.append(record.GetMacAddress());
    }
    return addresses;
}

int layout_manager::readItems(QDataStream &stream, qint32 version, qint32 columns, qint32 rows,
                              QList<display_layout_item> &items) const
{
    qint32 count = 0;
    // read_count is given the 100-display limit and the smallest item size to bound the count
    // before any item is read.
    if (!stream_record::read_count(stream, &count, kMaxWallDisplays, kMinItemBytes))
        return stream_record::kErrRead;
    // The views lay out a grid of this size, with or without displays in it.
    if (!is_readable_wall_size(columns, rows) || count > columns * rows)
        return stream_record::kErrRead;
    // One display per cell: the views and the look-up by position see only
    // the first of a stack.
    QVector<bool> taken(columns * rows, false);
    for (qint32 i = 0; i < count; ++i) {
        display_layout_item item;
        quint8 enabled = 0;
        stream >> item.column >> item.row >> enabled >> item.monitor_id >> item.verify_status
            >> item.serial_number >> item.model_name >> item.connection_type >> item.connection_address;
        // Display text and orientation are read only from versions that have them; older records
        // keep the item's defaults.
        if (version >= kFirstVersionWithText)
            stream >> item.display_text;
        if (version >= kFirstVersionWithOrientation)
            stream >> item.orientation;
        // Views place displays by position: one outside the wall is damage.
        if (stream.status() != QDataStream::Ok || item.column < 0 || item.column >= columns || item.row < 0
            || item.row >= rows)
            return stream_record::kErrRead;
        // Cells are numbered row by row: column 2, row 1 on a 3-wide wall is cell 5.
        const int cell = item.row * columns + item.column;
        if (taken[cell])
            return stream_record::kErrRead;
        taken[cell] = true;
        // Any non-zero byte reads as enabled.
        item.enabled = enabled != 0;
        items.append(item);
    }
    return stream_record::kOk;
}

QDataStream &layout_manager::read(QDataStream &stream)
{
    // Cleared first: on any failure the list stays empty, while columns, rows and start corner
    // change only when the whole read succeeds.
    m_items.clear();
    qint32 version = 0;
    m_status = stream_record::read_header(stream, quint32(kMagic), 0, kVersion, &version);
    if (m_status != stream_record::kOk)
        return stream;
    qint32 columns = 0;
    qint32 rows = 0;
    qint32 startCorner = 0;
    stream >> columns >> rows >> startCorner;
    QList<display_layout_item> items;
    // The header fields are checked before the items, so a stream cut short there is a read error.
    m_status = stream.status() == QDataStream::Ok ? readItems(stream, version, columns, rows, items) : stream_record::kErrRead;
    if (m_status != stream_record::kOk)
        return stream;
    m_columns = columns;
    m_rows = rows;
    m_startCorner = startCorner;
    m_items = items;
    // Conflict flags are not stored, so they are recomputed here. Reading leaves m_modified as it
    // was.
    update_derived_flags(m_items);
    return stream;
}

QDataStream &layout_manager::write(QDataStream &stream) const
{
    // Always writes the newest version with text and orientation, so a project read in an older
    // version is written back in the newest; the field order must match readItems.
    stream << kMagic << kVersion << m_columns << m_rows << m_startCorner << qint32(m_items.size());
    for (const display_layout_item &item : m_items) {
        stream << item.column << item.row << quint8(item.enabled ? 1 : 0) << item.monitor_id << item.verify_status
               << item.serial_number << item.model_name << item.connection_type << item.connection_address
               << item.display_text << item.orientation;
    }
    return stream;
}

void layout_manager::update_display_job_status_info_item(int index, display_job_status_info_item item)
{
    if (!isIndex(index))
        return;
    // Only this item's row is signalled, not the whole layout.
    m_items[index].job_status = display_layout_item::job_status_block::from(item);
    emit display_job_status_info_item_changed(index);
}

void layout_manager::update_display_model_info_status_item(int position, QString model_name,
                                                           QString serial_number, int verify_status)
{
    if (!isIndex(position))
        return;
    display_layout_item &item = m_items[position];
    item.model_name = model_name;
    item.serial_number = serial_number;
    // A negative verify_status leaves the current one.
    if (verify_status >= 0)
        item.verify_status = verify_status;
    // A display that now reports the identity of another is a duplicate.
    update_derived_flags(m_items);
    emit layout_changed();
}

void layout_manager::selection_changed(int position)
{
    // Stored unchecked; indexesWhere checks it against the list before use.
    m_currentIndex = position;
}

void layout_manager::reset_all_display_job_status_info_item()
{
    // One signal per item, since each reset is a change for that index.
    for (int i = 0; i < m_items.size(); ++i) {
        m_items[i].job_status = display_layout_item::job_status_block();
        emit display_job_status_info_item_changed(i);
    }
}
