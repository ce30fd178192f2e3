/*
 * Helpers over display_layout_item values: turning a job status summary into the item's block and
 * comparing blocks, recomputing each item's clash flags from all enabled items, telling whether
 * two items share the fields those flags rest on, and finding a display's record by model name and
 * serial number. same_flag_inputs lets a caller skip the recount when none of those fields
 * changed.
 */
#include "controller/display_layout_item.h"

#include "colour/CMonitorTracker.h"

#include <QHash>
#include <QPair>

display_layout_item::job_status_block
display_layout_item::job_status_block::from(const display_job_status_info_item &status)
{
    // Only the counters are copied; the task texts and the reserved field never reach the block,
    // so operator== does not see them either.
    job_status_block block;
    block.pending = status.pending;
    block.running = status.running;
    block.last_result = status.last_result;
    block.task_total = status.task_total;
    block.task_step = status.task_step;
    block.sub_task_total = status.sub_task_total;
    block.sub_task_step = status.sub_task_step;
    return block;
}

bool display_layout_item::job_status_block::operator==(const job_status_block &other) const
{
    return pending == other.pending && running == other.running && last_result == other.last_result
           && task_total == other.task_total && task_step == other.task_step
           && sub_task_total == other.sub_task_total && sub_task_step == other.sub_task_step;
}

namespace {

// Two enabled displays clash when they share an address and monitor ID, or
// report one serial number and model (letter case aside; both must be known).
QPair<qint32, QString> address_key(const display_layout_item &item)
{
    return qMakePair(item.monitor_id, item.connection_address);
}

bool has_identity(const display_layout_item &item)
{
    return !item.serial_number.isEmpty() && !item.model_name.isEmpty();
}

QPair<QString, QString> identity_key(const display_layout_item &item)
{
    return qMakePair(item.serial_number.toCaseFolded(), item.model_name.toCaseFolded());
}

} // namespace

// Counted in one pass rather than by comparing every pair: a full wall
// recounts after each display's Verify.
bool update_derived_flags(QList<display_layout_item> &items)
{
    // The first pass counts each address key and each known identity among enabled items only, so
    // disabled items neither clash nor count. Two enabled items with monitor ID 1 on one address
    // give a count of 2, and both get id_conflict.
    QHash<QPair<qint32, QString>, int> addresses;
    QHash<QPair<QString, QString>, int> identities;
    for (const display_layout_item &item : items) {
        if (!item.enabled)
            continue;
        ++addresses[address_key(item)];
        if (has_identity(item))
            ++identities[identity_key(item)];
    }
    bool any = false;
    for (display_layout_item &item : items) {
        item.id_conflict = item.enabled && addresses.value(address_key(item)) > 1;
        // An item lacking either serial number or model name never gets duplicate_display, even
        // when another item shares the one it has.
        item.duplicate_display = item.enabled && has_identity(item) && identities.value(identity_key(item)) > 1;
        any = any || item.id_conflict || item.duplicate_display;
    }
    return any;
}

bool same_flag_inputs(const display_layout_item &a, const display_layout_item &b)
{
    return a.enabled == b.enabled && a.monitor_id == b.monitor_id && a.connection_address == b.connection_address
           && a.serial_number == b.serial_number && a.model_name == b.model_name;
}

bool look_up_display_record(const CMonitorTracker &records, const display_layout_item &item, CAdjustValue &record)
{
    return read_display_record(records, item, [&record](const CAdjustValue &stored) { record = stored; });
}

bool read_display_record(const CMonitorTracker &records, const display_layout_item &item,
                         const std::function<void(const CAdjustValue &)> &read)
{
    return records.ReadAdjustValue(item.model_name, item.serial_number, read);
}
