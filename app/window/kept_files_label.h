#pragma once

#include "app/window/kept_file_notices.h"

#include <QLabel>

class QStatusBar;

// The status bar's word on the files the program keeps (kept_file_notices):
// said in the status bar, not in a box, as they are written in the middle of
// runs that a box would stop. One line whatever stands, cut short rather
// than wrapped or widening the window, so the wall view and the docks keep
// their room for as long as a disk stays full; the whole of each notice is
// in its tooltip and in the log. Shown only while something stands. A file
// written again is said as a passing message; one whose failure stands and
// whose reason changes shows the new reason, and the log's news says it.
class kept_files_label : public QLabel
{
    Q_OBJECT

public:
    explicit kept_files_label(QStatusBar *bar);

    // As kept_file_notices' own.
    void keep(const QString &path, kept_file_kind kind);
    void drop(const QString &path);
    void write_failed(const QString &path, const QString &reason);
    void written(const QString &path);
    void set_aside(const QString &path, const QString &kept_path, aside_entry_kind aside, const QString &link_target);

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void say(const QString &warning);
    void refresh();

    kept_file_notices m_notices;
    QStatusBar *m_bar;
};
