#pragma once

#include <QList>
#include <QtGlobal>

#include <algorithm>
#include <optional>

// What a task found on a display before it changed it: each control it
// wrote, in the order of their first writes, with the value the control held
// then, and whether it saved the display's settings. Kept outside the task
// (held_calibration_runs) from before each first write goes out, so that a
// display whose task a crash cut off can be given back what it held
// (link_change_record::give_back_cut_run).
struct found_settings
{
    struct control
    {
        qint32 code = 0;
        std::optional<qint32> value; // none: the read before the write found none
        qint32 unread = 0;           // then why, as link_change_record tells it

        bool operator==(const control &other) const
        {
            return code == other.code && value == other.value && unread == other.unread;
        }
    };

    QList<control> controls;
    bool saved = false;

    bool empty() const { return controls.isEmpty() && !saved; }
    // The index in controls of |code|'s; -1 when it is not there.
    int index_of(qint32 code) const
    {
        const auto found =
            std::find_if(controls.cbegin(), controls.cend(), [code](const control &c) { return c.code == code; });
        return found == controls.cend() ? -1 : int(found - controls.cbegin());
    }
    bool operator==(const found_settings &other) const
    {
        return controls == other.controls && saved == other.saved;
    }
    bool operator!=(const found_settings &other) const { return !(*this == other); }
};
