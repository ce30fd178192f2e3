/*
 * Writes the warning's text, without quotes, to the main window's log, then shows the same text in
 * a warning box.
 */
#include "app/window/logged_warning.h"

#include "app/window/main_window_log.h"
#include "shell/ui/message_boxes.h"

void show_logged_warning(QWidget *parent, const QString &text, bool countdown)
{
    qCWarning(main_window_log).noquote() << text;
    show_notice_box(parent, text, nullptr, QMessageBox::Warning, countdown, false);
}
