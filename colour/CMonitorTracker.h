#pragma once

#include "colour/monitor_tracker_item.h"

#include <QDataStream>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>

#include <atomic>
#include <functional>

// The one store of the wall's per-display records, keyed by model name and
// serial number (exact, case-sensitive). Display jobs on worker threads and
// the user interface copy records out and write them back; every access holds
// the store's mutex for the whole lookup and copy, and data_changed is emitted
// after the mutex is released, from the thread that made the change.
class CMonitorTracker : public QObject
{
    Q_OBJECT

public:
    static constexpr qint32 kMagic = 43962; // 0xABBA
    static constexpr qint32 kVersion = 100;

    CMonitorTracker();

    // Copies the record with the item's keys into |item| and returns its index;
    // -1 and a default record with empty keys when there is none.
    int GetAdjustValue(monitor_tracker_item &item) const;
    // Calls |read| with the record of the display, in place and under the
    // store's lock, and returns true; false without a call when there is none.
    // Copying a record rebuilds its curves, which a large wall's many status
    // checks cannot afford. |read| must not use the store.
    bool ReadAdjustValue(const QString &modelName, const QString &serialNumber,
                         const std::function<void(const CAdjustValue &)> &read) const;
    // Overwrites the record with the item's keys or appends a copy; marks the
    // store modified unless the stored form of the record is unchanged.
    // Returns 0.
    int SetAdjustValue(const monitor_tracker_item &item);
    int Clear();
    int GetCount() const;

    bool IsModified() const { return m_modified; }
    void SetModified(bool modified) { m_modified = modified; }

    // A wrong magic or version leaves the store unchanged. Otherwise the store
    // is emptied and refilled; at the first damaged record its code is
    // returned and the records read before it stay.
    int Read(QDataStream &stream);
    int Write(QDataStream &stream) const;

signals:
    void data_changed();

private:
    int FindIndex(const QString &modelName, const QString &serialNumber) const;
    // True when the store now holds something it did not.
    bool Store(const monitor_tracker_item &item);

    const monitor_tracker_item m_defaultItem;
    QList<monitor_tracker_item> m_items;
    // Where each key's record lies in |m_items|: a full wall's status checks
    // look every display up, many times a refresh.
    QHash<QPair<QString, QString>, int> m_index;
    std::atomic<bool> m_modified{false};
    mutable QMutex m_mutex;
};
