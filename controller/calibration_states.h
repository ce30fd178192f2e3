#pragma once

#include "controller/held_calibration.h"

#include <QObject>
#include <QVector>

class CMonitorTracker;
class held_calibration_store;
class layout_manager;

// Each display's calibration state (held_calibration.h) as the wall's
// layout, the records and the list of displays that do not hold their
// calibration give it now, and one signal whenever any display's state
// changes, whichever of the three changed it. The views that show the
// state follow that signal. User-interface thread only; the records the
// jobs store from their own threads are checked once a burst of them is in.
class calibration_states : public QObject
{
    Q_OBJECT

public:
    calibration_states(const layout_manager &layout, const CMonitorTracker &records,
                       const held_calibration_store &not_held, QObject *parent = nullptr);

    // The state of the display at |index|; uncalibrated for an index outside
    // the wall and for a disabled display or one with an ID conflict, whose
    // record is not looked at.
    calibration_state state_of(int index) const;

signals:
    void changed();

private:
    QVector<calibration_state> read_states() const;
    void recheck();

    const layout_manager &m_layout;
    const CMonitorTracker &m_records;
    const held_calibration_store &m_notHeld;
    QVector<calibration_state> m_states;
};
