// The unclean-shutdown mark over what may stand in the settings file's
// place: no read or write waits on it, and the start sets it aside and
// counts the last run as unclean, since what it left cannot be known.
#include "app/window/shutdown_marker.h"
#include "shell/kept_copy.h"
#include "tests/support/special_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// No device: the store writes through a link to its file's place, and
// would replace the machine's /dev/null with a file of its own should the
// check ever be gone.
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

QString kept_notice(const QString &kept)
{
    return QStringLiteral("It is kept as \"%1\".").arg(kept);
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

} // namespace

class tst_shutdown_marker : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void no_file_reads_as_a_clean_end();
    void mark_is_kept_between_reads();
    void what_is_no_file_is_set_aside_unread_data();
    void what_is_no_file_is_set_aside_unread();
    void writes_never_open_what_is_no_file_data();
    void writes_never_open_what_is_no_file();
    void a_file_that_cannot_be_set_aside_is_said_so();
    void a_link_is_never_written_through_data();
    void a_link_is_never_written_through();
    void a_link_made_while_running_is_left_alone();

private:
    QString path() const { return shutdown_marker::settings_file_path(); }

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
    const QString folder = QFileInfo(path()).absolutePath();
    QVERIFY(QDir(folder).removeRecursively());
    QVERIFY(QDir().mkpath(folder));
}

void tst_shutdown_marker::no_file_reads_as_a_clean_end()
{
    QString notice = QStringLiteral("left from before");
    QVERIFY(!shutdown_marker::read(&notice));
    QCOMPARE(notice, QString());
}

void tst_shutdown_marker::mark_is_kept_between_reads()
{
    shutdown_marker::write(true);
    QVERIFY(shutdown_marker::read());
    shutdown_marker::write(false);
    QVERIFY(!shutdown_marker::read());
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
    shutdown_marker::write(true);
    QCOMPARE(int(file_type_at(path())), int(S_IFREG));
    QVERIFY(shutdown_marker::read(&notice));
    QCOMPARE(notice, QString());
    shutdown_marker::write(false);
    QVERIFY(!shutdown_marker::read());
    QCOMPARE(int(file_type_at(kept)), keptType);
}

void tst_shutdown_marker::writes_never_open_what_is_no_file_data()
{
    QTest::addColumn<special_file>("kind");
    for (special_file kind : kKindsInPlace)
        QTest::addRow("%s", special_file_name(kind)) << kind;
}

// The window's end and a restore's guard write the mark while the program
// runs: what was put in the file's place since the start is left as it is
// and said in the log, never opened.
void tst_shutdown_marker::writes_never_open_what_is_no_file()
{
    QFETCH(special_file, kind);
    QVERIFY(make_special_file(kind, path()));
    const mode_t type = file_type_at(path());
    {
        const pipe_watchdog watchdog(path());
        for (bool unclean : {true, false}) {
            QTest::ignoreMessage(QtWarningMsg,
                                 qPrintable(QStringLiteral("shutdown mark %1 not written to \"%2\": %3")
                                                .arg(unclean ? QStringLiteral("set") : QStringLiteral("clear"), path(),
                                                     special_file_reason(kind))));
            shutdown_marker::write(unclean);
        }
        QVERIFY2(!watchdog.fired(), "the write waited on the named pipe");
    }
    QCOMPARE(file_type_at(path()), type);
}

// Every name it could be kept under taken: it stays, nothing is written
// through it, and the start says why and what that means.
void tst_shutdown_marker::a_file_that_cannot_be_set_aside_is_said_so()
{
    QVERIFY(make_special_file(special_file::named_pipe, path()));
    QVERIFY(QDir().mkpath(path() + QStringLiteral(".unreadable")));
    for (int number = 2; number <= kMaxKeptCopyNames; ++number)
        QVERIFY(QDir().mkpath(QStringLiteral("%1.%2.unreadable").arg(path()).arg(number)));
    QCOMPARE(kept_copy_name(path(), 0), QString());
    QString notice;
    {
        const pipe_watchdog watchdog(path());
        QVERIFY(shutdown_marker::read(&notice));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^shutdown mark set not written")));
        shutdown_marker::write(true);
        QVERIFY2(!watchdog.fired(), "the marker waited on the named pipe");
    }
    QCOMPARE(notice, expected_notice(unreadable(path(), special_file_reason(special_file::named_pipe)),
                                     QStringLiteral("It could not be set aside: File exists. Until it is moved, "
                                                    "whether this run ends properly cannot be noted either.")));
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
    if (!dangling) {
        QFile file(theirs);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(precious), qint64(precious.size()));
    }
    QVERIFY(QFile::link(theirs, path()));

    QString notice;
    QVERIFY(shutdown_marker::read(&notice));
    const QString kept = path() + QStringLiteral(".unreadable");
    QCOMPARE(notice, expected_notice(a_link(path(), theirs), kept_notice(kept)));
    QCOMPARE(int(file_type_at(kept)), int(S_IFLNK));
    shutdown_marker::write(true);
    shutdown_marker::write(false);
    QCOMPARE(int(file_type_at(path())), int(S_IFREG));
    QVERIFY(!shutdown_marker::read());
    if (dangling)
        QVERIFY(!QFileInfo::exists(theirs));
    else
        QCOMPARE(contents_of(theirs), precious);
}

// A link put in the file's place since the start is left as it is and said
// in the log; the mark is not written through it.
void tst_shutdown_marker::a_link_made_while_running_is_left_alone()
{
    const QString theirs = m_home.path() + QStringLiteral("/theirs.conf");
    const QByteArray precious("[General]\nshutdown_error=true\n");
    {
        QFile file(theirs);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(precious), qint64(precious.size()));
    }
    QVERIFY(QFile::link(theirs, path()));
    QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("shutdown mark clear not written to \"%1\": Is a "
                                                                 "symbolic link")
                                                      .arg(path())));
    shutdown_marker::write(false);
    QCOMPARE(int(file_type_at(path())), int(S_IFLNK));
    QCOMPARE(contents_of(theirs), precious);
}

QTEST_GUILESS_MAIN(tst_shutdown_marker)
#include "tst_shutdown_marker.moc"
