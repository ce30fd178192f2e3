/*
 * Tracks which displays a job is changing, on top of a held_calibration_store that keeps them in a
 * file. A count per display lets several jobs share one listing, and a set marks the displays a
 * crash cut off. Every method takes the one mutex. Those that must see the file written take the
 * writer's ticket under the lock and wait on it after letting go, so other threads are not held up
 * during the disk write.
 */
#include "controller/held_calibration_runs.h"

#include <QMutexLocker>

held_calibration_runs::held_calibration_runs(const QString &path, held_calibration_writer *writer)
    : m_list(path, writer)
{
}

int held_calibration_runs::load_into(held_calibration_store &not_held)
{
    QMutexLocker lock(&m_mutex);
    const int status = m_list.load();
    m_list.put_all_on(not_held);
    // The cut set is rebuilt from what the file held, so every display listed at start counts as
    // cut off until note_given_back.
    m_cut.clear();
    for (const display_key &display : m_list.displays())
        m_cut.insert(display);
    return status;
}

int held_calibration_runs::note_start(const QString &model_name, const QString &serial_number)
{
    held_calibration_writer::ticket write;
    {
        QMutexLocker lock(&m_mutex);
        // The count rises on every start, and only as many ends let the display go: two starts and
        // then one end leave the count at 1 and the display listed.
        ++m_runs[display_key(model_name, serial_number)];
        m_list.set_word(model_name, serial_number, not_applied_word::restorable);
        // Also when the display was noted already: its write may still be queued.
        write = m_list.pending_write();
    }
    return m_list.wait_for(write);
}

void held_calibration_runs::note_end(const QString &model_name, const QString &serial_number)
{
    QMutexLocker lock(&m_mutex);
    const display_key key(model_name, serial_number);
    const auto run = m_runs.find(key);
    if (run == m_runs.end())
        return;
    // Another job on the display still runs: it stays noted.
    if (--run.value() > 0)
        return;
    m_runs.erase(run);
    // A cut display stays listed after its last run ends, keeping what the cut task found for a
    // later give-back.
    if (!m_cut.contains(key))
        m_list.set_word(model_name, serial_number, not_applied_word::none);
}

std::optional<found_settings> held_calibration_runs::cut_run(const QString &model_name,
                                                             const QString &serial_number) const
{
    QMutexLocker lock(&m_mutex);
    if (!m_cut.contains(display_key(model_name, serial_number)))
        return std::nullopt;
    return m_list.found(model_name, serial_number);
}

void held_calibration_runs::note_given_back(const QString &model_name, const QString &serial_number)
{
    QMutexLocker lock(&m_mutex);
    const display_key key(model_name, serial_number);
    if (!m_cut.remove(key))
        return;
    // Given back again should a crash come before this is on the disk: the
    // same values, so no harm.
    if (m_runs.contains(key))
        m_list.set_found(model_name, serial_number, found_settings());
    else
        m_list.set_word(model_name, serial_number, not_applied_word::none);
}

void held_calibration_runs::note_left_to_give_back(const QString &model_name, const QString &serial_number,
                                                   const found_settings &left)
{
    QMutexLocker lock(&m_mutex);
    if (m_cut.contains(display_key(model_name, serial_number)))
        m_list.set_found(model_name, serial_number, left);
}

int held_calibration_runs::keep_found(const QString &model_name, const QString &serial_number,
                                      const found_settings &found)
{
    held_calibration_writer::ticket write;
    {
        QMutexLocker lock(&m_mutex);
        m_list.set_found(model_name, serial_number, found);
        write = m_list.pending_write();
    }
    return m_list.wait_for(write);
}

int held_calibration_runs::size() const
{
    QMutexLocker lock(&m_mutex);
    return m_list.size();
}

int held_calibration_runs::wait_for_file()
{
    held_calibration_writer::ticket write;
    {
        QMutexLocker lock(&m_mutex);
        write = m_list.pending_write();
    }
    return m_list.wait_for(write);
}
