/*
 * Helpers for running job sets: judging a finished run, mapping a display's layout orientation to
 * a menu orientation value, and turning a set into the job and position lists the progress dialog
 * takes.
 */
#include "jobs/job_set.h"

#include "controller/display_layout_item.h"
#include "controller/layout_manager.h"

bool job_run::all_succeeded() const
{
    // An empty run counts as not succeeded, so a run with no jobs never looks successful.
    if (results.isEmpty())
        return false;
    for (const job_list_item &job : results)
        if (job.effective_result() != 0)
            return false;
    return true;
}

qint32 osd_orientation_of(const display_layout_item *item)
{
    if (!item)
        return -1;
    switch (item->orientation) {
    case display_layout_item::kLandscape:
        return 0;
    case display_layout_item::kPortrait:
        return 1;
    default:
        return -1;
    }
}

QList<QPair<job_list_item, QList<int>>> job_set_additions(const job_set &set, const layout_manager &layout)
{
    // Shared set: a single pair of the unchanged template and every position.
    if (!set.per_display)
        return {qMakePair(set.job_template, set.positions)};
    QList<QPair<job_list_item, QList<int>>> additions;
    for (int position : set.positions) {
        job_list_item job = set.job_template;
        display_layout_item item;
        // get_item returning 0 means the record was found; otherwise nullptr yields orientation
        // -1.
        job.osd_orientation = osd_orientation_of(layout.get_item(position, item) == 0 ? &item : nullptr);
        additions.append(qMakePair(job, QList<int>{position}));
    }
    return additions;
}
