/*
 * Parses the comma-separated model table through read_model_lines, which hands each usable line to
 * a filter supplied by the caller. read_model_list keeps released models whose backlight mark is
 * 0, and read_models_file_entries keeps every released model with its configuration. Both clear
 * their output first and judge release against today's date, taken once per call.
 */
#include "shell/model_table.h"

#include <QDate>
#include <QFile>
#include <QTextStream>

#include <functional>

namespace {

constexpr int kMinimumFields = 5;

struct model_line {
    QString model;
    int configuration;
    int backlightMark;
    int releaseYear;
    int releaseMonth;
};

bool released(const model_line &line, const QDate &today)
{
    // In the current year, a release month of 3 passes from March on and a month of 4 waits until
    // April; an earlier year always passes, so a year field that parsed as 0 counts as released.
    return line.releaseYear < today.year()
           || (line.releaseYear == today.year() && today.month() >= line.releaseMonth);
}

// Calls |take| for every line with enough fields; -1 when the file cannot be
// opened, else the number of non-blank lines read.
int read_model_lines(const QString &path, const std::function<void(const model_line &)> &take)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    QTextStream in(&file);
    int nonBlankLines = 0;
    QString text;
    while (in.readLineInto(&text)) {
        text = text.trimmed();
        if (text.isEmpty())
            continue;
        ++nonBlankLines;
        // Comment lines are counted as non-blank before they are skipped, so a file holding only
        // comments still makes read_models_file_entries return 1.
        if (text.startsWith(QLatin1Char(';')))
            continue;
        const QStringList fields = text.split(QLatin1Char(','));
        if (fields.size() < kMinimumFields)
            continue;
        // A field that is no number counts as 0.
        take({QString(fields[0]).remove(QLatin1Char('"')), fields[1].toInt(), fields[2].toInt(),
              fields[3].toInt(), fields[4].toInt()});
    }
    return nonBlankLines;
}

} // namespace

int read_model_list(const QString &path, QStringList &models)
{
    models.clear();
    const QDate today = QDate::currentDate();
    const int lines = read_model_lines(path, [&](const model_line &line) {
        if (line.backlightMark == 0 && released(line, today))
            models.append(line.model);
    });
    // The line count is dropped here, so an empty or comment-only file gives 0 with an empty list.
    return lines < 0 ? -1 : 0;
}

qint8 read_models_file_entries(const QString &path, QList<QPair<QString, int>> &entries)
{
    entries.clear();
    const QDate today = QDate::currentDate();
    const int lines = read_model_lines(path, [&](const model_line &line) {
        if (released(line, today))
            entries.append(qMakePair(line.model, line.configuration));
    });
    if (lines < 0)
        return -1;
    return lines > 0 ? 1 : 0;
}
