/*
 * Keeps a cached vector of every display's calibration state and emits changed only when a
 * recomputation differs from it. A recomputation is started by a layout change, by a burst of
 * records stored from job threads, or by a change to the list of displays that do not hold their
 * calibration. Each recomputation rereads every display.
 */
#include "controller/calibration_states.h"

#include "colour/CMonitorTracker.h"
#include "colour/stored_records_follower.h"
#include "controller/held_calibration_store.h"
#include "controller/layout_manager.h"

calibration_states::calibration_states(const layout_manager &layout, const CMonitorTracker &records,
                                       const held_calibration_store &not_held, QObject *parent)
    : QObject(parent), m_layout(layout), m_records(records), m_notHeld(not_held)
{
    // Filled at construction, so the first recheck compares against real states and a trigger that
    // changes nothing emits no signal.
    m_states = read_states();
    connect(&layout, &layout_manager::layout_changed, this, &calibration_states::recheck);
    // The records the jobs store from their own threads are checked once a
    // burst of them is in, like the views take them in.
    follow_stored_records(records, this, [this] { recheck(); });
    connect(&not_held, &held_calibration_store::changed, this, &calibration_states::recheck);
}

calibration_state calibration_states::state_of(int index) const
{
    display_layout_item item;
    if (m_layout.get_item(index, item) != 0 || !item.enabled || item.id_conflict)
        return calibration_state::uncalibrated;
    // Stays uncalibrated when the display has no record, because the callback then never runs.
    calibration_state state = calibration_state::uncalibrated;
    read_display_record(m_records, item,
                        [&](const CAdjustValue &record) { state = calibration_state_of(item, &record, &m_notHeld); });
    return state;
}

QVector<calibration_state> calibration_states::read_states() const
{
    QVector<calibration_state> states(m_layout.item_count());
    for (int i = 0; i < states.size(); ++i)
        states[i] = state_of(i);
    return states;
}

void calibration_states::recheck()
{
    QVector<calibration_state> states = read_states();
    if (states == m_states)
        return;
    m_states = std::move(states);
    emit changed();
}
