/*
 * Finds clashes between the displays of a wall layout. Two enabled items with the same monitor id
 * and connection address are marked as an id conflict. Two with the same serial number and model
 * name, ignoring case, are marked as the same display listed twice. update_derived_flags
 * recomputes both flags over the whole list. same_flag_inputs compares just the fields those flags
 * depend on. The job-status block copies and compares a status's progress counters, and the record
 * lookups read a display's stored adjustment by its model and serial.
 */
#include "app/controller/display_layout_item.h"

#include "colour/CMonitorTracker.h"

display_layout_item::job_status_block
display_layout_item::job_status_block::from(const display_job_status_info_item &status)
{
    // Copies the same seven fields that operator== compares; a field added to one of them belongs
    // in the other too.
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

bool same_address(const display_layout_item &a, const display_layout_item &b)
{
    // Both must match: the same id on another address is no conflict.
    return a.monitor_id == b.monitor_id && a.connection_address == b.connection_address;
}

bool same_display(const display_layout_item &a, const display_layout_item &b)
{
    // An item with no serial or no model never matches, not even another blank one, so displays
    // whose identity was not read are not all flagged together.
    if (a.serial_number.isEmpty() || a.model_name.isEmpty() || b.serial_number.isEmpty()
        || b.model_name.isEmpty())
        return false;
    return a.serial_number.compare(b.serial_number, Qt::CaseInsensitive) == 0
           && a.model_name.compare(b.model_name, Qt::CaseInsensitive) == 0;
}

} // namespace

bool update_derived_flags(QList<display_layout_item> &items)
{
    // Cleared first, so an item whose partner was removed or disabled loses its flag.
    for (display_layout_item &item : items)
        item.id_conflict = item.duplicate_display = false;
    bool any = false;
    // Both relations are symmetric, so each pair is compared once and both
    // of its items are flagged.
    for (int i = 0; i < items.size(); ++i) {
        // A disabled item takes no part: it is never flagged and flags nothing.
        if (!items[i].enabled)
            continue;
        for (int j = i + 1; j < items.size(); ++j) {
            if (!items[j].enabled)
                continue;
            if (same_address(items[i], items[j]))
                items[i].id_conflict = items[j].id_conflict = any = true;
            if (same_display(items[i], items[j]))
                items[i].duplicate_display = items[j].duplicate_display = any = true;
        }
    }
    // E.g. three enabled items where the first and third share id and address: true, with only
    // those two marked as id conflicts.
    return any;
}

bool same_flag_inputs(const display_layout_item &a, const display_layout_item &b)
{
    // Exactly the fields update_derived_flags reads, so a list in which every item compares equal
    // here gets the same flags.
    return a.enabled == b.enabled && a.monitor_id == b.monitor_id && a.connection_address == b.connection_address
           && a.serial_number == b.serial_number && a.model_name == b.model_name;
}

bool look_up_display_record(const CMonitorTracker &records, const display_layout_item &item, CAdjustValue &record)
{
    // |record| is assigned only if ReadAdjustValue calls the callback; the result is
    // ReadAdjustValue's own.
    return read_display_record(records, item, [&record](const CAdjustValue &stored) { record = stored; });
}

bool read_display_record(const CMonitorTracker &records, const display_layout_item &item,
                         const std::function<void(const CAdjustValue &)> &read)
{
    return records.ReadAdjustValue(item.model_name, item.serial_number, read);
}
