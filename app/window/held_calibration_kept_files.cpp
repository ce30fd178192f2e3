/*
 * Hands the two lists' files to a kept_files_label, worded as their kinds, and connects the
 * writer's three signals to the label's slots queued, so they run on the label's thread. Failures
 * the writer still holds from before these connections existed are then replayed into the label.
 */
#include "app/window/held_calibration_kept_files.h"

#include "app/window/kept_files_label.h"
#include "controller/held_calibration_writer.h"

void follow_held_calibration_writer(kept_files_label *label, const held_calibration_writer &writer,
                                    const QString &not_applied_path, const QString &runs_under_way_path)
{
    // Kept before any signal is connected or replayed: kept_file_notices says nothing of a path it
    // does not keep, so a failure arriving first would be lost.
    label->keep(not_applied_path, kept_file_kind::not_applied_list);
    label->keep(runs_under_way_path, kept_file_kind::runs_under_way_list);
    // Queued because the writer tells from its own thread and the label's slots touch widgets.
    QObject::connect(&writer, &held_calibration_writer::write_failed, label, &kept_files_label::write_failed,
                     Qt::QueuedConnection);
    QObject::connect(&writer, &held_calibration_writer::written, label, &kept_files_label::written,
                     Qt::QueuedConnection);
    QObject::connect(&writer, &held_calibration_writer::set_aside, label, &kept_files_label::set_aside,
                     Qt::QueuedConnection);
    // Listening now: a failure told before is asked for, one told since
    // comes again and adds nothing.
    const QHash<QString, QString> unwritten = writer.unwritten();
    for (auto file = unwritten.constBegin(); file != unwritten.constEnd(); ++file)
        label->write_failed(file.key(), file.value());
}
