#include "controller/held_calibration_runs.h"

#include <QMetaObject>
#include <QMutexLocker>

held_calibration_runs::held_calibration_runs(const QString &path, QObject *parent)
    : QObject(parent), m_list(path)
{
    connect(&m_list, &held_calibration_store::save_failed, this, &held_calibration_runs::save_failed,
            Qt::DirectConnection);
    m_writer.setObjectName(QStringLiteral("calibration runs under way"));
    m_inbox.moveToThread(&m_writer);
    m_writer.start();
}

held_calibration_runs::~held_calibration_runs()
{
    // Behind every end already queued: none is lost.
    QMetaObject::invokeMethod(&m_inbox, [this] { m_writer.quit(); }, Qt::QueuedConnection);
    m_writer.wait();
}

int held_calibration_runs::load_into(held_calibration_store &not_held)
{
    QMutexLocker lock(&m_mutex);
    const int status = m_list.load();
    m_list.move_all_to(not_held);
    m_size.store(m_list.size());
    return status;
}

int held_calibration_runs::note_start(const QString &model_name, const QString &serial_number)
{
    QMutexLocker lock(&m_mutex);
    ++m_runs[display_key(model_name, serial_number)];
    const int status = m_list.set_held(model_name, serial_number, false);
    m_size.store(m_list.size());
    return status;
}

void held_calibration_runs::note_end(const QString &model_name, const QString &serial_number)
{
    const display_key display(model_name, serial_number);
    QMetaObject::invokeMethod(&m_inbox, [this, display] { end_now(display); }, Qt::QueuedConnection);
}

void held_calibration_runs::end_now(const display_key &display)
{
    QMutexLocker lock(&m_mutex);
    const auto run = m_runs.find(display);
    if (run == m_runs.end())
        return;
    // Another job on the display still runs: it stays noted.
    if (--run.value() > 0)
        return;
    m_runs.erase(run);
    m_list.set_held(display.first, display.second, true);
    m_size.store(m_list.size());
}
