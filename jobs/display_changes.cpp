/*
 * Undoes the remembered changes, newest first, all under the link's restoring scope.
 */
#include "jobs/display_changes.h"

#include "display_protocol/basic_monitor.h"

int display_changes::restore()
{
    const basic_monitor::restoring_scope restoring(m_link);
    int first_error = 0;
    while (!m_undo.empty()) {
        // Every undo runs even after an error; only the first nonzero status is returned.
        const int status = m_undo.back()();
        m_undo.pop_back();
        if (first_error == 0)
            first_error = status;
    }
    return first_error;
}
