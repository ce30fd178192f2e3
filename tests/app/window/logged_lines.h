#pragma once

#include <QLoggingCategory>
#include <QString>
#include <QStringList>

// The main window's log, kept while the object lives: its warnings, the
// lines that start with |prefix| (its news by default) without it, and both
// in the order they were written. Every other message goes on as before.
class logged_lines
{
public:
    explicit logged_lines(const QString &prefix = QStringLiteral("status: "))
    {
        s_prefix = prefix;
        s_warnings.clear();
        s_prefixed.clear();
        s_both.clear();
        QLoggingCategory::setFilterRules(QStringLiteral("tessaline.mainwindow.info=true"));
        s_previous = qInstallMessageHandler(&keep);
    }
    ~logged_lines()
    {
        qInstallMessageHandler(s_previous);
        QLoggingCategory::setFilterRules(QString());
    }
    logged_lines(const logged_lines &) = delete;
    logged_lines &operator=(const logged_lines &) = delete;

    QStringList warnings() const { return s_warnings; }
    QStringList prefixed() const { return s_prefixed; }
    QStringList both() const { return s_both; }

private:
    static void keep(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        const bool ours = qstrcmp(context.category, "tessaline.mainwindow") == 0;
        if (text.startsWith(s_prefix)) {
            s_prefixed << text.mid(s_prefix.size());
            s_both << s_prefixed.last();
        } else if (ours && type == QtWarningMsg) {
            s_warnings << text;
            s_both << text;
        } else if (s_previous) {
            s_previous(type, context, text);
        }
    }

    static inline QString s_prefix;
    static inline QStringList s_warnings;
    static inline QStringList s_prefixed;
    static inline QStringList s_both;
    static inline QtMessageHandler s_previous = nullptr;
};
