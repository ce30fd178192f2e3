#pragma once

#include <QtGlobal>

class QKeyEvent;

// Tells the presses of a key held down, which the window system repeats,
// from the operator's own presses. A repeat comes as a release and a press
// at the same moment; the window system marks the pair as a repeat only when
// it sees both at once, so a busy program is handed some of them unmarked.
class key_repeat_tracker
{
public:
    void released(const QKeyEvent &release);
    // True when |press| repeats a key held down.
    bool repeats(const QKeyEvent &press);

private:
    int m_key = 0;          // of the last release, until the next press
    ulong m_released_at = 0;
};
