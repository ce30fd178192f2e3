#include "shell/kept_copy.h"

#include "colour/stream_record.h"
#include "shell/test_seam.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace {

QString numbered_name(const QString &path, int status, int number)
{
    const QString suffix =
        status == stream_record::kErrVersion ? QStringLiteral(".newer-version") : QStringLiteral(".unreadable");
    return number == 1 ? path + suffix : QStringLiteral("%1.%2%3").arg(path).arg(number).arg(suffix);
}

// Renames |from| to |to| in one step unless |to| exists, also when another
// process makes |to| meanwhile: 0 or the system's error number.
int rename_without_replacing(const QString &from, const QString &to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // A file system without that kind of rename: a second link to the file
    // fails on a name that is taken, and the first then goes.
    if (::link(source.constData(), target.constData()) != 0)
        return errno;
    if (::unlink(source.constData()) != 0) {
        const int error = errno;
        ::unlink(target.constData());
        return error;
    }
    return 0;
}

// Whether anything, a dangling link included, has |name|.
bool name_taken(const QString &name)
{
    const QFileInfo entry(name);
    return entry.exists() || entry.isSymLink();
}

test_seam<kept_copy_check> &seam()
{
    static test_seam<kept_copy_check> instance;
    return instance;
}

} // namespace

QString kept_copy_name(const QString &path, int status)
{
    for (int number = 1; number <= kMaxKeptCopyNames; ++number) {
        const QString name = numbered_name(path, status, number);
        if (!name_taken(name))
            return name;
    }
    return QString();
}

int keep_copy_aside(const QString &path, int status, QString *kept)
{
    if (const kept_copy_check check = seam().installed())
        check(path);
    int error = EEXIST;
    for (int number = 1; number <= kMaxKeptCopyNames && error == EEXIST; ++number) {
        const QString name = numbered_name(path, status, number);
        error = rename_without_replacing(path, name);
        if (error == 0 && kept)
            *kept = name;
    }
    return error;
}

void set_kept_copy_check(kept_copy_check check)
{
    seam().install(std::move(check));
}
