/*
 * A status-bar label that turns the lists' writer's signals into text through its
 * held_calibration_write_notice and shows what stands. The constructor connects the signals queued
 * and replays failures the writer still holds. write_failed and set_aside pass a non-empty warning
 * to show_warning, which logs it, sets the label to the notice's standing text and shows it.
 * written logs the news, refreshes the label, hides it when nothing stands any more, and shows the
 * news as a passing message.
 */
#include "app/window/held_calibration_status_label.h"

#include "app/window/main_window_log.h"
#include "controller/held_calibration_writer.h"

#include <QStatusBar>

namespace {

// How long the written-again news stays as a passing message, in milliseconds: ten seconds.
constexpr int kWrittenAgainMessageMs = 10000;

} // namespace

held_calibration_status_label::held_calibration_status_label(const held_calibration_writer &writer,
                                                             const QString &not_applied_path,
                                                             const QString &runs_under_way_path, QStatusBar *bar)
    : QLabel(bar), m_notice(not_applied_path, runs_under_way_path), m_bar(bar)
{
    setObjectName(QStringLiteral("listWarningLabel"));
    setWordWrap(true);
    // Hidden until a warning stands; show_warning and written decide its visibility from then on.
    hide();
    // From the writer's thread.
    connect(&writer, &held_calibration_writer::write_failed, this, &held_calibration_status_label::write_failed,
            Qt::QueuedConnection);
    connect(&writer, &held_calibration_writer::written, this, &held_calibration_status_label::written,
            Qt::QueuedConnection);
    connect(&writer, &held_calibration_writer::set_aside, this, &held_calibration_status_label::set_aside,
            Qt::QueuedConnection);
    // Listening now: a failure told before is asked for, one told since
    // comes again and adds nothing.
    const QHash<QString, QString> unwritten = writer.unwritten();
    for (auto file = unwritten.constBegin(); file != unwritten.constEnd(); ++file)
        write_failed(file.key(), file.value());
}

void held_calibration_status_label::write_failed(const QString &path, const QString &reason)
{
    show_warning(m_notice.write_failed(path, reason));
}

void held_calibration_status_label::written(const QString &path)
{
    // Empty when no failure stood for that path, so a routine write logs nothing and leaves the
    // widgets alone.
    const QString news = m_notice.written(path);
    if (news.isEmpty())
        return;
    qCInfo(main_window_log).noquote() << "status:" << news;
    setText(m_notice.standing());
    // Hidden again when the cleared failure was the last thing standing; an aside text still keeps
    // it shown.
    setVisible(!text().isEmpty());
    m_bar->showMessage(news, kWrittenAgainMessageMs);
}

void held_calibration_status_label::set_aside(const QString &path, const QString &kept_path, aside_entry_kind kind,
                                              const QString &link_target)
{
    show_warning(m_notice.set_aside(path, kept_path, kind, link_target));
}

void held_calibration_status_label::show_warning(const QString &warning)
{
    // The notice returns empty for a repeated failure or a path of neither list, so nothing is
    // logged or shown twice.
    if (warning.isEmpty())
        return;
    qCWarning(main_window_log).noquote() << warning;
    setText(m_notice.standing());
    // In front of a passing message, which would hide it until it passed.
    m_bar->clearMessage();
    show();
}
