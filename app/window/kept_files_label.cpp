#include "app/window/kept_files_label.h"

#include "app/window/main_window_log.h"

#include <QPainter>
#include <QStatusBar>
#include <QStyle>

namespace {

constexpr int kWrittenAgainMessageMs = 10000;

QString tooltip_of(const QStringList &details)
{
    // Rich text, so that a tooltip of long notices wraps within the screen.
    QString html;
    for (const QString &text : details)
        html += QStringLiteral("<p>") + text.toHtmlEscaped() + QStringLiteral("</p>");
    return html;
}

} // namespace

kept_files_label::kept_files_label(QStatusBar *bar) : QLabel(bar), m_bar(bar)
{
    setObjectName(QStringLiteral("keptFilesLabel"));
    setTextFormat(Qt::PlainText);
    hide();
}

void kept_files_label::keep(const QString &path, kept_file_kind kind)
{
    m_notices.keep(path, kind);
}

void kept_files_label::drop(const QString &path)
{
    m_notices.drop(path);
    refresh();
}

void kept_files_label::write_failed(const QString &path, const QString &reason)
{
    QString changed;
    const QString warning = m_notices.write_failed(path, reason, &changed);
    if (!changed.isEmpty()) {
        // Not warned again: the file's failure stands. The log keeps its news
        // once, though, as whoever reads it later to remedy the failure
        // should look for the reason that holds now, not the first.
        qCInfo(main_window_log).noquote() << "status:" << changed;
        refresh();
    }
    say(warning);
}

void kept_files_label::written(const QString &path)
{
    const QString news = m_notices.written(path);
    if (news.isEmpty())
        return;
    qCInfo(main_window_log).noquote() << "status:" << news;
    refresh();
    m_bar->showMessage(news, kWrittenAgainMessageMs);
}

void kept_files_label::set_aside(const QString &path, const QString &kept_path, aside_entry_kind aside,
                                 const QString &link_target)
{
    say(m_notices.set_aside(path, kept_path, aside, link_target));
}

void kept_files_label::say(const QString &warning)
{
    if (warning.isEmpty())
        return;
    qCWarning(main_window_log).noquote() << warning;
    // In front of a passing message, which would hide it until it passed.
    m_bar->clearMessage();
    refresh();
}

void kept_files_label::refresh()
{
    // A reason is the system's: no line break of its own may add a line.
    setText(m_notices.summary().simplified());
    setToolTip(tooltip_of(m_notices.details()));
    setVisible(!text().isEmpty());
}

QSize kept_files_label::minimumSizeHint() const
{
    // So little that the status bar never widens the window for it: the
    // line is cut short instead.
    return QSize(fontMetrics().horizontalAdvance(QStringLiteral("\u2026")), QLabel::minimumSizeHint().height());
}

void kept_files_label::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawFrame(&painter);
    const QRect area = contentsRect();
    style()->drawItemText(&painter, area, alignment(), palette(), isEnabled(),
                          fontMetrics().elidedText(text(), Qt::ElideRight, area.width()), foregroundRole());
}
