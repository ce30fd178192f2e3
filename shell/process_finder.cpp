/*
 * Finds a process by program file name by walking the numeric folders under /proc. For each one,
 * runs compares the name against two things: the last path element of the first command-line
 * argument, and the target of the executable link. The first process that matches ends the search,
 * and it is killed first when asked.
 */
#include "shell/process_finder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

// The last path element; Windows programs run through a compatibility layer
// carry backslash paths.
QString file_name_of(const QString &path)
{
    // lastIndexOf gives -1 when a separator is absent, so cut + 1 is 0 and the whole text is kept;
    // "C:\\Games\\x.exe" gives "x.exe".
    const int cut = qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1);
}

QString program_on_command_line(const QString &processFolder)
{
    QFile cmdline(processFolder + QStringLiteral("/cmdline"));
    if (!cmdline.open(QIODevice::ReadOnly))
        return QString();
    // Arguments in cmdline are separated by NUL bytes, so the text up to the first NUL is the
    // program as it was invoked.
    const QByteArray arguments = cmdline.read(4096);
    return file_name_of(QString::fromLocal8Bit(arguments.left(arguments.indexOf('\0'))));
}

QString executable_file(const QString &processFolder)
{
    return file_name_of(QFileInfo(processFolder + QStringLiteral("/exe")).symLinkTarget());
}

bool runs(const QString &processFolder, const QString &imageName)
{
    const auto same = [&imageName](const QString &name) {
        return !name.isEmpty() && name.compare(imageName, Qt::CaseInsensitive) == 0;
    };
    // An empty name never matches, so a process with an empty command line or an unreadable
    // executable link is only judged by the other name.
    return same(program_on_command_line(processFolder)) || same(executable_file(processFolder));
}

} // namespace

bool find_process_by_image_name(const QString &imageName, bool terminate)
{
    if (imageName.isEmpty())
        return false;
    const QDir proc(QStringLiteral("/proc"));
    for (const QString &entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool numeric = false;
        const pid_t pid = entry.toInt(&numeric);
        // Entries such as "self" are not numbers and are skipped.
        if (!numeric || pid <= 0 || !runs(proc.filePath(entry), imageName))
            continue;
        if (terminate)
            ::kill(pid, SIGKILL);
        return true;
    }
    return false;
}
