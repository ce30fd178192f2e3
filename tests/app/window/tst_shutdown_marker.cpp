// The unclean-shutdown mark in the settings file: its form, which earlier
// builds wrote and read through the framework's settings store; what may
// stand in the file's place (another kind of file, a damaged or huge file, a
// link, something at the store's lock file), on which no read or write
// waits; what the start sets aside and says, as the copy set aside shows it;
// and why a write failed.
#include "app/window/shutdown_marker.h"
#include "shell/kept_copy.h"
#include "shell/own_file.h"
#include "shell/save_file.h"
#include "tests/support/special_files.h"
#include "tests/support/test_program_child.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <unistd.h>

namespace {

// No device: a write through a link to its file's place would replace the
// machine's /dev/null with a file of its own should the check ever be gone.
constexpr special_file kKindsInPlace[] = {special_file::named_pipe, special_file::socket, special_file::folder};

QString expected_notice(const QString &what, const QString &where)
{
    return QStringLiteral("%1 %2 Whether the program was closed properly last time cannot be told, so it starts as "
                          "after an incorrect shutdown: the newest backup copy, if there is one, is opened.")
        .arg(what, where);
}

QString unreadable(const QString &path, const QString &reason)
{
    return QStringLiteral("The settings file (\"%1\") could not be read: %2.").arg(path, reason);
}

QString damaged(const QString &path)
{
    return QStringLiteral("The settings file (\"%1\") is damaged: it is not the short file of one setting the "
                          "program writes there.")
        .arg(path);
}

QString replaced(const QString &path)
{
    return QStringLiteral("The settings file (\"%1\") was replaced by another file while the program read it.")
        .arg(path);
}

QString a_link(const QString &path, const QString &target)
{
    return QStringLiteral("The settings file (\"%1\") was a symbolic link to \"%2\", which the program does not "
                          "follow: the file it leads to is left as it was.")
        .arg(path, target);
}

QByteArray contents_of(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool write_file(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The bytes this process's reads have returned so far, in all its threads;
// -1 where the system does not count them.
qint64 bytes_read_by_process()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray key = "rchar:";
    for (const QByteArray &line : io.readAll().split('\n')) {
        if (line.startsWith(key)) {
            bool ok = false;
            const qint64 count = line.mid(key.size()).trimmed().toLongLong(&ok);
            return ok ? count : -1;
        }
    }
    return -1;
}

QString kept_notice(const QString &kept)
{
    return QStringLiteral("It is kept as \"%1\".").arg(kept);
}

QString system_reason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Puts what a row names in the settings file's place: a special file, or
// a symbolic link to one.
bool put_in_place(special_file kind, bool through_a_link, const QString &path)
{
    if (!through_a_link)
        return make_special_file(kind, path);
    const QString target = path + QStringLiteral(".target");
    return make_special_file(kind, target) && QFile::link(target, path);
}

// Puts |what| in |path|'s place in one step, as another process would:
// "link <target>", "file <bytes>", "folder", "named pipe".
bool swap_in(const QString &path, const QString &what)
{
    const QString beside = path + QStringLiteral(".swapping");
    const QString kind = what.section(QLatin1Char(' '), 0, 0);
    const QString rest = what.section(QLatin1Char(' '), 1);
    bool made = false;
    if (kind == QLatin1String("link"))
        made = QFile::link(rest, beside);
    else if (kind == QLatin1String("file"))
        made = write_file(beside, rest.toUtf8());
    else
        made = make_special_file(*special_file_named(QStringLiteral("a ") + what), beside);
    if (!made)
        return false;
    // A folder takes the place of nothing but a folder or nothing.
    if (kind != QLatin1String("file") && kind != QLatin1String("link") && QFileInfo(path).isFile())
        QFile::remove(path);
    return ::rename(QFile::encodeName(beside).constData(), QFile::encodeName(path).constData()) == 0;
}

} // namespace

class tst_shutdown_marker : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void no_file_reads_as_a_clean_end();
    void mark_is_kept_between_reads();
    void the_form_is_the_one_earlier_builds_read();
    void what_earlier_builds_wrote_is_read_data();
    void what_earlier_builds_wrote_is_read();
    void a_file_not_of_the_form_is_set_aside_as_damaged_data();
    void a_file_not_of_the_form_is_set_aside_as_damaged();
    void fifty_megabytes_of_random_bytes_are_set_aside_at_once();
    void what_is_no_file_is_set_aside_unread_data();
    void what_is_no_file_is_set_aside_unread();
    void writes_set_aside_what_is_no_file_data();
    void writes_set_aside_what_is_no_file();
    void no_lock_file_is_ever_taken_data();
    void no_lock_file_is_ever_taken();
    void a_file_that_cannot_be_set_aside_is_said_so();
    void a_link_is_never_written_through_data();
    void a_link_is_never_written_through();
    void a_link_made_while_running_is_set_aside();
    void a_link_swapped_in_is_never_followed();
    void what_went_aside_is_told_as_its_copy_shows_data();
    void what_went_aside_is_told_as_its_copy_shows();
    void a_mark_that_cannot_be_written_says_why_data();
    void a_mark_that_cannot_be_written_says_why();

private:
    QString path() const { return shutdown_marker::settings_file_path(); }
    QString folder() const { return QFileInfo(path()).absolutePath(); }

    QTemporaryDir m_home;
};

void tst_shutdown_marker::initTestCase()
{
    QVERIFY(m_home.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.path()));
    QCoreApplication::setOrganizationName(QStringLiteral("VARKEL"));
    QCoreApplication::setApplicationName(QStringLiteral("Tessaline"));
    QCOMPARE(path(), m_home.path() + QStringLiteral("/VARKEL/Tessaline.conf"));
}

void tst_shutdown_marker::init()
{
    QFile::remove(folder());
    QVERIFY(QDir(folder()).removeRecursively());
    QVERIFY(QDir().mkpath(folder()));
}

void tst_shutdown_marker::cleanup()
{
    // So that the folder and what it holds go with the test's.
    QFile::setPermissions(folder(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    shutdown_marker::set_file_check({});
    set_kept_copy_check({});
    set_own_file_check({});
}

void tst_shutdown_marker::no_file_reads_as_a_clean_end()
{
    QString notice = QStringLiteral("left from before");
    QVERIFY(!shutdown_marker::read(&notice));
    QCOMPARE(notice, QString());
}

void tst_shutdown_marker::mark_is_kept_between_reads()
{
    QCOMPARE(shutdown_marker::write(true).status, 0);
    QVERIFY(shutdown_marker::read());
    QCOMPARE(shutdown_marker::write(false).status, 0);
    QVERIFY(!shutdown_marker::read());
}

// What the settings store of earlier builds wrote, byte for byte, so that
// such a build still reads the mark; and no file but the mark's is left.
void tst_shutdown_marker::the_form_is_the_one_earlier_builds_read()
{
    QVERIFY(QDir().rmdir(folder()));
    for (bool unclean : {true, false}) {
        const shutdown_marker::write_outcome outcome = shutdown_marker::write(unclean);
        QCOMPARE(outcome.status, 0);
        QCOMPARE(outcome.path, path());
        QVERIFY(outcome.set_aside.isEmpty());
        QCOMPARE(contents_of(path()), QByteArray("[General]\nshutdown_error=") + (unclean ? "true" : "false") + "\n");
        const QSettings earlier(path(), QSettings::IniFormat);
        QCOMPARE(earlier.status(), QSettings::NoError);
        QCOMPARE(earlier.value(QStringLiteral("shutdown_error")).toBool(), unclean);
        QCOMPARE(QDir(folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("Tessaline.conf")});
    }
}

void tst_shutdown_marker::what_earlier_builds_wrote_is_read_data()
{
    QTest::addColumn<QByteArray>("bytes"); // empty: the settings store writes it
    QTest::addColumn<bool>("unclean");
    QTest::newRow("the store's own, set") << QByteArray() << true;
    QTest::newRow("the store's own, clear") << QByteArray() << false;
    QTest::newRow("set") << QByteArray("[General]\nshutdown_error=true\n") << true;
    QTest::newRow("clear") << QByteArray("[General]\nshutdown_error=false\n") << false;
    QTest::newRow("CR LF") << QByteArray("[General]\r\nshutdown_error=true\r\n") << true;
    QTest::newRow("blank lines") << QByteArray("\n[General]\n\n\nshutdown_error=true\n\n") << true;
    QTest::newRow("no last line end") << QByteArray("[General]\nshutdown_error=false") << false;
    QTest::newRow("blanks around") << QByteArray("  [General] \t\nshutdown_error = true \n") << true;
}

// Read as the store read it: the mark, with nothing set aside or said.
void tst_shutdown_marker::what_earlier_builds_wrote_is_read()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, unclean);
    if (bytes.isEmpty()) {
        QSettings earlier(path(), QSettings::IniFormat);
        earlier.setValue(QStringLiteral("shutdown_error"), unclean);
        earlier.sync();
        QCOMPARE(earlier.status(), QSettings::NoError);
    } else {
        QVERIFY(write_file(path(), bytes));
    }
    QString notice = QStringLiteral("left from before");
    QCOMPARE(shutdown_marker::read(&notice), unclean);
    QCOMPARE(notice, QString());
    QCOMPARE(QDir(folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("Tessaline.conf")});
}

void tst_shutdown_marker::a_file_not_of_the_form_is_set_aside_as_damaged_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("blank") << QByteArray("\n\n  \n");
    QTest::newRow("no section") << QByteArray("shutdown_error=false\n");
    QTest::newRow("another section") << QByteArray("[Other]\nshutdown_error=false\n");
    QTest::newRow("no mark") << QByteArray("[General]\n");
    QTest::newRow("another key") << QByteArray("[General]\nshutdown=false\n");
    QTest::newRow("a second key") << QByteArray("[General]\nshutdown_error=false\nmore=1\n");
    QTest::newRow("the mark twice") << QByteArray("[General]\nshutdown_error=false\nshutdown_error=false\n");
    QTest::newRow("another value") << QByteArray("[General]\nshutdown_error=no\n");
    QTest::newRow("cut short") << QByteArray("[General]\nshutdown_err");
    QTest::newRow("a zero byte") << QByteArray("[General]\nshutdown_error=false\n\0", 33);
    QTest::newRow("the form past 4 KiB of blanks")
        << QByteArray("[General]\nshutdown_error=false\n") + QByteArray(4096, '\n');
}

// Whatever else a file holds, the last run's end cannot be known from it:
// it goes aside whole, is said, and the start counts the last run as unclean.
void tst_shutdown_marker::a_file_not_of_the_form_is_set_aside_as_damaged()
{
    QFETCH(QByteArray, bytes);
    QVERIFY(write_file(path(), bytes));
    QString notice;
    QVERIFY(shutdown_marker::read(&notice));
    const QString kept = path() + QStringLiteral(".unreadable");
    QCOMPARE(notice, expected_notice(damaged(path()), kept_notice(kept)));
    QCOMPARE(contents_of(kept), bytes);
    QCOMPARE(int(file_type_at(path())), 0);

    QCOMPARE(shutdown_marker::write(false).status, 0);
    QVERIFY(!shutdown_marker::read(&notice));
    QCOMPARE(notice, QString());
}

// 50 MB of random bytes, which were once read whole at every start: read
// only as far as the mark can reach, set aside and said. Counted in the
// bytes the process reads, not in time, which a fast machine would hide.
void tst_shutdown_marker::fifty_megabytes_of_random_bytes_are_set_aside_at_once()
{
    constexpr int kBytes = 50 * 1000 * 1000;
    // QFile's buffer (16 KiB) and the read of the count itself many times
    // over, yet a fiftieth of the file.
    constexpr qint64 kMostRead = 1024 * 1024;
    QByteArray bytes(kBytes, Qt::Uninitialized);
    QRandomGenerator(20240501).fillRange(reinterpret_cast<quint32 *>(bytes.data()), kBytes / 4);
    QVERIFY(write_file(path(), bytes));

    const qint64 readBefore = bytes_read_by_process();
    if (readBefore < 0)
        QSKIP("/proc/self/io cannot be read here: the bytes the read takes cannot be counted.");
    QString notice;
    QVERIFY(shutdown_marker::read(&notice));
    const qint64 readAfter = bytes_read_by_process();
    QVERIFY(readAfter >= readBefore);
    QVERIFY2(readAfter - readBefore < kMostRead,
             qPrintable(QStringLiteral("%1 bytes read of a file of %2").arg(readAfter - readBefore).arg(kBytes)));
    const QString kept = path() + QStringLiteral(".unreadable");
    QCOMPARE(notice, expected_notice(damaged(path()), kept_notice(kept)));
    QCOMPARE(QFileInfo(kept).size(), qint64(kBytes));

    QCOMPARE(shutdown_marker::write(true).status, 0);
    QCOMPARE(QFileInfo(path()).size(), qint64(sizeof("[General]\nshutdown_error=true\n") - 1));
    QVERIFY(contents_of(kept) == bytes);
}

void tst_shutdown_marker::what_is_no_file_is_set_aside_unread_data()
{
    QTest::addColumn<special_file>("kind");
    QTest::addColumn<bool>("through_a_link");
    QTest::addColumn<int>("keptType"); // of what is kept aside
    // No device, as for the writes.
    QTest::newRow("a named pipe") << special_file::named_pipe << false << int(S_IFIFO);
    QTest::newRow("a socket") << special_file::socket << false << int(S_IFSOCK);
    QTest::newRow("a folder") << special_file::folder << false << int(S_IFDIR);
    QTest::newRow("a link to a named pipe") << special_file::named_pipe << true << int(S_IFLNK);
}

// Read at start: at once, whatever it is, and set aside with what it is,
// so that the settings are kept again from this start on. The last run's
// end cannot be known: it counts as unclean.
void tst_shutdown_marker::what_is_no_file_is_set_aside_unread()
{
    QFETCH(special_file, kind);
    QFETCH(bool, through_a_link);
    QFETCH(int, keptType);
    QVERIFY(put_in_place(kind, through_a_link, path()));
    QString notice;
    bool unclean = false;
    {
        const pipe_watchdog watchdog(through_a_link ? path() + QStringLiteral(".target") : path());
        unclean = shutdown_marker::read(&notice);
        QVERIFY2(!watchdog.fired(), "the read waited on the named pipe");
    }
    QVERIFY(unclean);
    const QString kept = path() + QStringLiteral(".unreadable");
    const QString what = through_a_link ? a_link(path(), path() + QStringLiteral(".target"))
                                        : unreadable(path(), special_file_reason(kind));
    QCOMPARE(notice, expected_notice(what, kept_notice(kept)));
    QCOMPARE(int(file_type_at(kept)), keptType);
    QCOMPARE(int(file_type_at(path())), 0);

    // The mark works again, in a file of its own.
    QCOMPARE(shutdown_marker::write(true).status, 0);
    QCOMPARE(int(file_type_at(path())), int(S_IFREG));
    QVERIFY(shutdown_marker::read(&notice));
    QCOMPARE(notice, QString());
    QCOMPARE(shutdown_marker::write(false).status, 0);
    QVERIFY(!shutdown_marker::read());
    QCOMPARE(int(file_type_at(kept)), keptType);
}

void tst_shutdown_marker::writes_set_aside_what_is_no_file_data()
{
    QTest::addColumn<special_file>("kind");
    for (special_file kind : kKindsInPlace)
        QTest::addRow("%s", special_file_name(kind)) << kind;
}

// The window's end and a restore's guard write the mark while the program
// runs: what was put in the file's place since the start goes aside
// unopened, told as found there, and the mark is written.
void tst_shutdown_marker::writes_set_aside_what_is_no_file()
{
    QFETCH(special_file, kind);
    QVERIFY(make_special_file(kind, path()));
    const mode_t type = file_type_at(path());
    const QString kept = path() + QStringLiteral(".unreadable");
    {
        const pipe_watchdog watchdog(kept);
        const shutdown_marker::write_outcome outcome = shutdown_marker::write(true);
        QVERIFY2(!watchdog.fired(), "the write waited on the named pipe");
        QCOMPARE(outcome.status, 0);
        QCOMPARE(outcome.set_aside.size(), 1);
        QCOMPARE(outcome.set_aside.first().kept_path, kept);
        QCOMPARE(outcome.set_aside.first().kind, aside_entry_kind::found_in_place);
    }
    QCOMPARE(file_type_at(kept), type);
    QVERIFY(shutdown_marker::read());
}

void tst_shutdown_marker::no_lock_file_is_ever_taken_data()
{
    QTest::addColumn<special_file>("kind");
    QTest::addColumn<bool>("marked"); // whether the mark's file is there
    QTest::newRow("a named pipe, no mark yet") << special_file::named_pipe << false;
    QTest::newRow("a named pipe beside the mark") << special_file::named_pipe << true;
    QTest::newRow("a folder, no mark yet") << special_file::folder << false;
    QTest::newRow("a folder beside the mark") << special_file::folder << true;
}

// The settings store took "<file>.lock" before each write and waited for
// it: a named pipe there held it in its open, a folder in its retries, for
// ever. The mark takes no lock, and leaves that name alone.
void tst_shutdown_marker::no_lock_file_is_ever_taken()
{
    QFETCH(special_file, kind);
    QFETCH(bool, marked);
    const QString lock = path() + QStringLiteral(".lock");
    QVERIFY(make_special_file(kind, lock));
    if (marked)
        QVERIFY(write_file(path(), "[General]\nshutdown_error=false\n"));
    {
        const lock_watchdog watchdog(lock);
        QVERIFY(!shutdown_marker::read());
        QCOMPARE(shutdown_marker::write(true).status, 0);
        QVERIFY(shutdown_marker::read());
        QCOMPARE(shutdown_marker::write(false).status, 0);
        QVERIFY2(!watchdog.fired(), "the mark waited on its lock file");
    }
    QVERIFY(!shutdown_marker::read());
    QCOMPARE(file_type_at(lock), kind == special_file::folder ? mode_t(S_IFDIR) : mode_t(S_IFIFO));
}

// Every name it could be kept under taken: it stays, nothing is written
// over it, and the start says why and what that means.
void tst_shutdown_marker::a_file_that_cannot_be_set_aside_is_said_so()
{
    QVERIFY(make_special_file(special_file::named_pipe, path()));
    QVERIFY(QDir().mkpath(path() + QStringLiteral(".unreadable")));
    for (int number = 2; number <= kMaxKeptCopyNames; ++number)
        QVERIFY(QDir().mkpath(QStringLiteral("%1.%2.unreadable").arg(path()).arg(number)));
    QCOMPARE(kept_copy_name(path(), 0), QString());
    QString notice;
    shutdown_marker::write_outcome outcome;
    {
        const pipe_watchdog watchdog(path());
        QVERIFY(shutdown_marker::read(&notice));
        outcome = shutdown_marker::write(true);
        QVERIFY2(!watchdog.fired(), "the marker waited on the named pipe");
    }
    QCOMPARE(notice, expected_notice(unreadable(path(), special_file_reason(special_file::named_pipe)),
                                     QStringLiteral("It could not be set aside: File exists. Until it is moved, "
                                                    "whether this run ends properly cannot be noted either.")));
    QCOMPARE(outcome.status, int(kSaveFileWriteFailed));
    QCOMPARE(outcome.reason, system_reason(EEXIST));
    QCOMPARE(int(file_type_at(path())), int(S_IFIFO));
}

void tst_shutdown_marker::a_link_is_never_written_through_data()
{
    QTest::addColumn<bool>("dangling");
    QTest::newRow("a link to someone's file") << false;
    QTest::newRow("a link to nothing yet") << true;
}

// The file is the program's own: a link in its place, whatever it leads to,
// is set aside as a link at start, and the file it leads to is neither
// written over nor made.
void tst_shutdown_marker::a_link_is_never_written_through()
{
    QFETCH(bool, dangling);
    const QString theirs = m_home.path() + (dangling ? QStringLiteral("/nowhere.txt") : QStringLiteral("/theirs.txt"));
    const QByteArray precious("[General]\nshutdown_error=false\nnot the program's\n");
    if (!dangling)
        QVERIFY(write_file(theirs, precious));
    QVERIFY(QFile::link(theirs, path()));

    QString notice;
    QVERIFY(shutdown_marker::read(&notice));
    const QString kept = path() + QStringLiteral(".unreadable");
    QCOMPARE(notice, expected_notice(a_link(path(), theirs), kept_notice(kept)));
    QCOMPARE(int(file_type_at(kept)), int(S_IFLNK));
    QCOMPARE(shutdown_marker::write(true).status, 0);
    QCOMPARE(shutdown_marker::write(false).status, 0);
    QCOMPARE(int(file_type_at(path())), int(S_IFREG));
    QVERIFY(!shutdown_marker::read());
    if (dangling)
        QVERIFY(!QFileInfo::exists(theirs));
    else
        QCOMPARE(contents_of(theirs), precious);
}

// A link put in the file's place since the start goes aside as a link at
// the next write; the mark is not written through it.
void tst_shutdown_marker::a_link_made_while_running_is_set_aside()
{
    const QString theirs = m_home.path() + QStringLiteral("/theirs.conf");
    const QByteArray precious("[General]\nshutdown_error=true\n");
    QVERIFY(write_file(theirs, precious));
    QVERIFY(QFile::link(theirs, path()));
    const shutdown_marker::write_outcome outcome = shutdown_marker::write(false);
    QCOMPARE(outcome.status, 0);
    QCOMPARE(outcome.set_aside.size(), 1);
    QCOMPARE(outcome.set_aside.first().kind, aside_entry_kind::link);
    QCOMPARE(outcome.set_aside.first().link_target, theirs);
    QCOMPARE(int(file_type_at(outcome.set_aside.first().kept_path)), int(S_IFLNK));
    QCOMPARE(int(file_type_at(path())), int(S_IFREG));
    QVERIFY(!shutdown_marker::read());
    QCOMPARE(contents_of(theirs), precious);
}

// A link swapped into the file's place between the look at it and its use,
// at the read and at the write: the read has what it checked, and the file
// the link leads to is never written.
void tst_shutdown_marker::a_link_swapped_in_is_never_followed()
{
    const QString theirs = m_home.path() + QStringLiteral("/theirs.conf");
    const QByteArray precious("[General]\nshutdown_error=true\n");
    QVERIFY(write_file(theirs, precious));
    QVERIFY(write_file(path(), "[General]\nshutdown_error=false\n"));
    bool swapped = false;
    shutdown_marker::set_file_check([&](const QString &at) {
        if (!swapped)
            swapped = swap_in(at, QStringLiteral("link ") + theirs);
    });

    QString notice;
    QVERIFY(!shutdown_marker::read(&notice));
    QVERIFY(swapped);
    QCOMPARE(notice, QString());
    QCOMPARE(int(file_type_at(path())), int(S_IFLNK));

    // The next write finds the link and sets it aside; a link swapped in
    // again after that look is replaced, not followed.
    swapped = false;
    const shutdown_marker::write_outcome outcome = shutdown_marker::write(true);
    QVERIFY(swapped);
    QCOMPARE(outcome.status, 0);
    QCOMPARE(outcome.set_aside.size(), 1);
    QCOMPARE(outcome.set_aside.first().kind, aside_entry_kind::link);
    QCOMPARE(int(file_type_at(path())), int(S_IFREG));
    QCOMPARE(contents_of(path()), QByteArray("[General]\nshutdown_error=true\n"));
    QCOMPARE(contents_of(theirs), precious);

    QVERIFY(write_file(theirs, "[General]\nshutdown_error=false\n"));
    swapped = false;
    QCOMPARE(shutdown_marker::write(true).status, 0);
    QCOMPARE(contents_of(theirs), QByteArray("[General]\nshutdown_error=false\n"));
}

void tst_shutdown_marker::what_went_aside_is_told_as_its_copy_shows_data()
{
    QTest::addColumn<QString>("inPlace");   // as swap_in takes it
    QTest::addColumn<QString>("swappedIn"); // just before the rename
    QTest::addColumn<QString>("told");      // "damaged", "replaced", "link", or a reason
    const QString theirs = QStringLiteral("link /theirs.conf");
    QTest::newRow("a damaged file, then a link") << "file damaged" << theirs << "link";
    QTest::newRow("a link, then a file") << theirs << "file [General]" << "replaced";
    QTest::newRow("a named pipe, then a file") << "named pipe" << "file [General]" << "replaced";
    QTest::newRow("a damaged file, then another") << "file damaged" << "file [General]" << "replaced";
    QTest::newRow("a damaged file, then a folder") << "file damaged" << "folder" << "Is a directory";
    QTest::newRow("a link, then a named pipe") << theirs << "named pipe" << "Is a named pipe";
    QTest::newRow("a damaged file, left alone") << "file damaged" << QString() << "damaged";
}

// Another process may put something else in the file's place between the
// start's look at it and the rename that sets it aside: what is said is
// what went aside, as its kept copy shows it.
void tst_shutdown_marker::what_went_aside_is_told_as_its_copy_shows()
{
    QFETCH(QString, inPlace);
    QFETCH(QString, swappedIn);
    QFETCH(QString, told);
    const auto at_home = [&](QString what) {
        return what.replace(QStringLiteral("link /"), QStringLiteral("link ") + m_home.path() + QLatin1Char('/'));
    };
    QVERIFY(swap_in(path(), at_home(inPlace)));
    bool swapped = swappedIn.isEmpty();
    set_kept_copy_check([&](const QString &at) {
        if (!swapped)
            swapped = swap_in(at, at_home(swappedIn));
    });
    QString notice;
    QVERIFY(shutdown_marker::read(&notice));
    QVERIFY(swapped);
    const QString kept = path() + QStringLiteral(".unreadable");
    QString what;
    if (told == QLatin1String("damaged"))
        what = damaged(path());
    else if (told == QLatin1String("replaced"))
        what = replaced(path());
    else if (told == QLatin1String("link"))
        what = a_link(path(), m_home.path() + QStringLiteral("/theirs.conf"));
    else
        what = unreadable(path(), told);
    QCOMPARE(notice, expected_notice(what, kept_notice(kept)));
}

void tst_shutdown_marker::a_mark_that_cannot_be_written_says_why_data()
{
    QTest::addColumn<QString>("obstacle");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("error");
    QTest::newRow("a file where the folder belongs") << "file" << int(kSaveFileCannotOpen) << ENOTDIR;
    QTest::newRow("a read-only folder") << "read-only" << int(kSaveFileCannotOpen) << EACCES;
    QTest::newRow("a full disk") << "full" << int(kSaveFileWriteFailed) << ENOSPC;
}

// Why, in the system's words, for the status bar to say; the mark on the
// disk stays as it was.
void tst_shutdown_marker::a_mark_that_cannot_be_written_says_why()
{
    QFETCH(QString, obstacle);
    QFETCH(int, status);
    QFETCH(int, error);
    if (obstacle == QLatin1String("read-only") && ::geteuid() == 0) {
        if (!run_current_row_as_nobody(*this))
            QSKIP("runs as root and cannot change to the user nobody, and root writes in every folder");
        return;
    }
    QCOMPARE(shutdown_marker::write(false).status, 0);
    if (obstacle == QLatin1String("file")) {
        QVERIFY(QDir(folder()).removeRecursively());
        QVERIFY(write_file(folder(), "someone's"));
    } else if (obstacle == QLatin1String("read-only")) {
        QVERIFY(QFile::setPermissions(folder(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    } else {
        set_own_file_check([error](const QString &) { return error; });
    }
    const shutdown_marker::write_outcome outcome = shutdown_marker::write(true);
    QCOMPARE(outcome.path, path());
    QCOMPARE(outcome.status, status);
    QCOMPARE(outcome.reason, system_reason(error));
    QVERIFY(!shutdown_marker::read());
}

int main(int argc, char **argv)
{
    const run_as_nobody_when_asked user(argc, argv);
    QCoreApplication app(argc, argv);
    tst_shutdown_marker test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_shutdown_marker.moc"
