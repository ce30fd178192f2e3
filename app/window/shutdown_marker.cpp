#include "app/window/shutdown_marker.h"

#include "shell/folders.h"
#include "shell/kept_copy.h"
#include "shell/own_file.h"
#include "shell/regular_file.h"
#include "shell/save_file.h"
#include "shell/test_seam.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>

#include <sys/stat.h>

namespace shutdown_marker {

namespace {

const char kContext[] = "shutdown_marker";

// Far more than the form takes: a file longer than this is not the mark,
// and is never read further.
constexpr qint64 kMaxFileBytes = 4096;

const char kSection[] = "[General]";
const char kKey[] = "shutdown_error";

QString tr(const char *text)
{
    return QCoreApplication::translate(kContext, text);
}

test_seam<file_check> &seam()
{
    static test_seam<file_check> instance;
    return instance;
}

void run_check(const QString &path)
{
    if (const file_check check = seam().installed())
        check(path);
}

// The path of a file the start refused and could not set aside: it goes
// aside before the next write, and is never written over.
QString &refused_in_place()
{
    static QString path;
    return path;
}

QByteArray form_of(bool unclean)
{
    return QByteArray(kSection) + '\n' + kKey + '=' + (unclean ? "true" : "false") + '\n';
}

// Reads the form as the settings store of earlier builds wrote it for its
// one key; as that store reads it, each line may end in CR LF or stand
// between blank lines and blanks. False for anything else.
bool parse_form(const QByteArray &bytes, bool *unclean)
{
    QList<QByteArray> lines;
    for (const QByteArray &line : bytes.split('\n')) {
        if (!line.trimmed().isEmpty())
            lines << line.trimmed();
    }
    if (lines.size() != 2 || lines.first() != kSection)
        return false;
    const QByteArray &entry = lines.last();
    const int equals = entry.indexOf('=');
    if (equals < 0 || entry.left(equals).trimmed() != kKey)
        return false;
    const QByteArray value = entry.mid(equals + 1).trimmed();
    if (value != "true" && value != "false")
        return false;
    *unclean = value == "true";
    return true;
}

// Which file an entry is, so that a copy set aside can be told apart from
// another put in its place since it was looked at.
struct file_identity
{
    bool known = false;
    dev_t device = 0;
    ino_t inode = 0;

    static file_identity of(const struct stat &entry) { return {true, entry.st_dev, entry.st_ino}; }
    bool is(const struct stat &entry) const { return known && entry.st_dev == device && entry.st_ino == inode; }
};

// Why the start refused what stood at the file's place, and which file that
// was when it is known.
struct refusal
{
    QString reason; // the system's, or what stood there; empty when damaged
    file_identity identity;
};

QString native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QString refusal_text(const QString &path, const refusal &why)
{
    if (why.reason.isEmpty())
        return tr("The settings file (\"%1\") is damaged: it is not the short file of one setting the program "
                  "writes there.")
            .arg(native(path));
    return tr("The settings file (\"%1\") could not be read: %2.").arg(native(path), why.reason);
}

QString link_text(const QString &path, const QString &target)
{
    return tr("The settings file (\"%1\") was a symbolic link to \"%2\", which the program does not follow: "
              "the file it leads to is left as it was.")
        .arg(native(path), native(target));
}

// What went aside as |kept| shows it: another process may have put something
// else in the file's place between the look at it and the rename.
QString what_went_aside(const QString &path, const QString &kept, const refusal &why)
{
    struct stat copy
    {};
    if (::lstat(QFile::encodeName(kept).constData(), &copy) != 0)
        return refusal_text(path, why);
    if (S_ISLNK(copy.st_mode))
        return link_text(path, QFileInfo(kept).symLinkTarget());
    if (!S_ISREG(copy.st_mode))
        return tr("The settings file (\"%1\") could not be read: %2.").arg(native(path), non_regular_entry(kept));
    if (why.identity.is(copy))
        return refusal_text(path, why);
    return tr("The settings file (\"%1\") was replaced by another file while the program read it.").arg(native(path));
}

// Sets the refused file aside: what the operator is told, or nothing when
// it has gone meanwhile.
QString set_aside_refused(const QString &path, const refusal &why)
{
    QString kept;
    const int error = keep_copy_aside(path, kRegularFileCannotOpen, &kept);
    if (error == ENOENT)
        return QString();
    QString what;
    QString where;
    if (error == 0) {
        what = what_went_aside(path, kept, why);
        where = tr("It is kept as \"%1\".").arg(native(kept));
    } else {
        refused_in_place() = path;
        what = refusal_text(path, why);
        where = tr("It could not be set aside: %1. Until it is moved, whether this run ends properly cannot "
                   "be noted either.")
                    .arg(qt_error_string(error));
    }
    return tr("%1 %2 Whether the program was closed properly last time cannot be told, so it starts as after an "
              "incorrect shutdown: the newest backup copy, if there is one, is opened.")
        .arg(what, where);
}

// Reads the mark from |file|, opened from |path|: whether it is the form,
// with the mark in |unclean|; else why not in |why|.
bool read_opened(const QString &path, QFile &file, bool *unclean, refusal *why)
{
    struct stat opened
    {};
    if (::fstat(file.handle(), &opened) == 0)
        why->identity = file_identity::of(opened);
    run_check(path);
    const QByteArray bytes = file.read(kMaxFileBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        why->reason = file.errorString();
        return false;
    }
    return bytes.size() <= kMaxFileBytes && parse_form(bytes, unclean);
}

// Sets aside what stands at |path| before a write: false, with the outcome
// failed, when it could not be.
bool keep_aside(const QString &path, aside_entry_kind kind, write_outcome *outcome)
{
    std::optional<aside_entry> aside;
    outcome->status = set_aside_before_write(path, kRegularFileCannotOpen, kind, aside, &outcome->reason);
    if (aside)
        outcome->set_aside.append(*aside);
    return outcome->status == 0;
}

// The file the start could not set aside, then anything but a regular file
// in its place; the rename of the write would replace a link, a named pipe
// or a socket without a trace, and fail on a folder.
bool clear_the_place(const QString &path, write_outcome *outcome)
{
    if (refused_in_place() == path) {
        if (!keep_aside(path, aside_entry_kind::refused_at_start, outcome))
            return false;
        refused_in_place().clear();
    }
    if (non_regular_entry(path).isEmpty())
        return true;
    return keep_aside(path, aside_entry_kind::found_in_place, outcome);
}

} // namespace

QString settings_file_path()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/')
           + QCoreApplication::organizationName() + QLatin1Char('/') + QCoreApplication::applicationName()
           + QStringLiteral(".conf");
}

bool read(QString *notice)
{
    if (notice)
        notice->clear();
    const QString path = settings_file_path();
    refused_in_place().clear();
    refusal why;
    struct stat entry
    {};
    if (::lstat(QFile::encodeName(path).constData(), &entry) == 0)
        why.identity = file_identity::of(entry);
    else if (errno == ENOENT || errno == ENOTDIR)
        return false;
    // The check is on the descriptor that is read: a link put in the place
    // since is never followed.
    QFile file(path);
    bool unclean = false;
    if (open_regular_file(file, &why.reason, symbolic_links::refused) == 0 && read_opened(path, file, &unclean, &why))
        return unclean;
    file.close();
    const QString text = set_aside_refused(path, why);
    if (notice)
        *notice = text;
    return !text.isEmpty();
}

write_outcome write(bool unclean)
{
    write_outcome outcome;
    outcome.path = settings_file_path();
    // A fresh account has no such folder yet.
    if (const int error = make_folders(QFileInfo(outcome.path).absolutePath())) {
        outcome.status = kSaveFileCannotOpen;
        outcome.reason = qt_error_string(error);
        return outcome;
    }
    if (!clear_the_place(outcome.path, &outcome))
        return outcome;
    run_check(outcome.path);
    outcome.status = save_own_file(outcome.path, form_of(unclean), &outcome.reason);
    return outcome;
}

QString unwritten_text(const QString &path, const QString &reason)
{
    return tr("The settings file (\"%1\"), which notes whether the program was closed properly, could not be "
              "written: %2. Until it is, the next start cannot tell a crash from a proper close: after a crash it "
              "would not open the newest backup copy.")
        .arg(native(path), reason);
}

QString written_again_text(const QString &path)
{
    return tr("The settings file (\"%1\") is written again.").arg(native(path));
}

QString set_aside_text(const QString &path, const QString &kept_path, aside_entry_kind kind, const QString &link_target)
{
    switch (kind) {
    case aside_entry_kind::link:
        return tr("The settings file (\"%1\") was a symbolic link to \"%2\": the link is kept as \"%3\", the file "
                  "it leads to is left as it was, and the mark is written to a file of its own.")
            .arg(native(path), native(link_target), native(kept_path));
    case aside_entry_kind::refused_at_start:
        return tr("The settings file (\"%1\"), which could not be read at start, is kept as \"%2\"; the mark is "
                  "written to a file of its own.")
            .arg(native(path), native(kept_path));
    case aside_entry_kind::found_in_place: break;
    }
    return tr("The settings file (\"%1\"): what was put in its place while the program ran is kept as \"%2\"; "
              "the mark is written to a file of its own.")
        .arg(native(path), native(kept_path));
}

void set_file_check(file_check check)
{
    seam().install(std::move(check));
}

} // namespace shutdown_marker
