#pragma once

#include <functional>

class CMonitorTracker;
class QObject;

// Runs |refresh| when |records| change: at once for a record stored on
// |context|'s thread; the records the display jobs store from their own
// threads, dozens at a time on a large wall, are gathered into one call once
// that thread has taken in every report waiting. Ends with |context|, which
// lives on the thread of |records| and may end while jobs store records.
// Returns a call that refreshes at once in place of a gathered call that is
// due, for news that cannot wait: the records gathered so far are in it.
std::function<void()> follow_stored_records(const CMonitorTracker &records, QObject *context,
                                            std::function<void()> refresh);
