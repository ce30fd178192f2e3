#include "jobs/ui/key_repeats.h"

#include <QKeyEvent>

void key_repeat_tracker::released(const QKeyEvent &release)
{
    m_key = release.key();
    m_released_at = release.timestamp();
}

bool key_repeat_tracker::repeats(const QKeyEvent &press)
{
    // Events made up without a time say nothing by it.
    const bool same_moment = m_released_at != 0 && press.key() == m_key && press.timestamp() == m_released_at;
    m_key = 0;
    m_released_at = 0;
    return press.isAutoRepeat() || same_moment;
}
