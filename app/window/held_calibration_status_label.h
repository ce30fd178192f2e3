#pragma once

#include "app/window/held_calibration_write_notice.h"

#include <QLabel>

class QStatusBar;
class held_calibration_writer;

// The status bar's word on the files of the two lists kept beside the
// preferences: what held_calibration_write_notice makes of what the lists'
// writer tells, also of failures told before the window was there. Said in
// the status bar, not in a box: the lists are written in the middle of runs
// that a box would stop. Each warning goes to the log too. Shown only while
// something stands.
class held_calibration_status_label : public QLabel
{
    Q_OBJECT

public:
    held_calibration_status_label(const held_calibration_writer &writer, const QString &not_applied_path,
                                  const QString &runs_under_way_path, QStatusBar *bar);

private:
    void write_failed(const QString &path, const QString &reason);
    void written(const QString &path);
    void set_aside(const QString &path, const QString &kept_path, aside_entry_kind kind, const QString &link_target);
    void show_warning(const QString &warning);

    held_calibration_write_notice m_notice;
    QStatusBar *m_bar;
};
