#pragma once

#include "jobs/calibration_status_kind.h"
#include "tests/jobs/wall_task_fixture.h"

#include <QList>
#include <QString>
#include <QStringList>

// A moment of a calibration job: the first report of a step's text or of a
// step picture.
struct calibration_moment
{
    QString text;
    int picture = -1;

    bool reached(const job_recording &run) const
    {
        if (picture < 0)
            return run.step_texts().contains(text);
        for (const calibration_job_status_info_item &task : run.status(CAL_STATUS_TASK))
            if (task.value == picture)
                return true;
        return false;
    }
    QString name() const { return picture >= 0 ? QStringLiteral("picture %1").arg(picture) : text; }
};

// Each step of the calibration in |run|, in the order it began: its texts
// and step pictures, without the job's own steps around the task.
inline QList<calibration_moment> calibration_moments(const job_recording &run)
{
    static const QStringList kJobSteps = {QStringLiteral("Connecting..."), QStringLiteral("Identifying display"),
                                          QStringLiteral("Complete"), QString()};
    QList<calibration_moment> moments;
    QStringList texts;
    QList<int> pictures;
    for (const job_event &event : run.events()) {
        if (event.kind == job_event::kStep && !kJobSteps.contains(event.text) && !texts.contains(event.text)) {
            texts << event.text;
            moments << calibration_moment{event.text};
        } else if (event.kind == job_event::kStatus && event.status.kind == CAL_STATUS_TASK
                   && !pictures.contains(event.status.value)) {
            pictures << event.status.value;
            moments << calibration_moment{QString(), event.status.value};
        }
    }
    return moments;
}
