// Opening a file to read only when it is a regular file: what stands in its
// place instead is refused at once with what it is, through a link as well,
// and nothing of a refused open stays open.
#include "shell/regular_file.h"
#include "tests/support/special_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstring>

namespace {

// Counts this process's open file descriptors by listing /proc/self/fd. Comparing the count before
// and after an open shows whether a refused open left a descriptor behind.
int open_descriptors()
{
    return QDir(QStringLiteral("/proc/self/fd"))
        .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)
        .size();
}

} // namespace

class tst_regular_file : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString path(const char *name) const { return m_dir.filePath(QLatin1String(name)); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QFile file(path("list.dat"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write("the list"), qint64(8));
    }

    void what_stands_there_decides_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("target"); // a link's; empty: no link
        QTest::addColumn<bool>("links_refused");
        QTest::addColumn<QString>("reason"); // empty: opened
        const QString list = path("list.dat");
        QTest::newRow("a regular file") << "list.dat" << QString() << false << QString();
        QTest::newRow("a link to one, followed") << "link" << list << false << QString();
        QTest::newRow("a link to one, refused") << "link" << list << true << "Is a symbolic link";
        QTest::newRow("nothing") << "missing" << QString() << false << QString::fromLocal8Bit(std::strerror(ENOENT));
        QTest::newRow("a device") << "/dev/null" << QString() << false << "Is a device";
        QTest::newRow("a link to a device") << "link"
                                            << "/dev/null" << false << "Is a device";
        // Named pipe, socket and folder are each opened directly with links refused, and again
        // through a link that is followed. In both cases the expected reason is the one
        // special_file_reason gives for that kind.
        for (special_file kind : {special_file::named_pipe, special_file::socket, special_file::folder}) {
            QTest::addRow("%s", special_file_name(kind))
                << special_file_name(kind) << QString() << true << special_file_reason(kind);
            QTest::addRow("a link to %s", special_file_name(kind))
                << "link" << path(special_file_name(kind)) << false << special_file_reason(kind);
        }
    }
    void what_stands_there_decides()
    {
        QFETCH(QString, name);
        QFETCH(QString, target);
        QFETCH(bool, links_refused);
        QFETCH(QString, reason);
        // Special files are made by the first row that needs them and left in place for later
        // rows; file_type_at giving 0 is taken to mean nothing is there yet.
        for (special_file kind : {special_file::named_pipe, special_file::socket, special_file::folder}) {
            if (file_type_at(path(special_file_name(kind))) == 0)
                QVERIFY(make_special_file(kind, path(special_file_name(kind))));
        }
        // Rows whose name starts with a slash, such as /dev/null, are opened as given; every other
        // name lies inside the temporary folder.
        const QString at = name.startsWith(QLatin1Char('/')) ? name : m_dir.filePath(name);
        // Each row rebuilds the link, since rows point it at different targets or want no link at
        // all.
        QFile::remove(path("link"));
        if (!target.isEmpty())
            QVERIFY(QFile::link(target, path("link")));

        const int before = open_descriptors();
        // Opening a named pipe for reading blocks until a writer appears, so a fired watchdog
        // shows the code under test waited on the pipe instead of refusing it at once.
        const pipe_watchdog watchdog(path(special_file_name(special_file::named_pipe)));
        QFile file(at);
        // Starts non-empty to show the reason is always written: with the refusal text, or with
        // empty text on success.
        QString said = QStringLiteral("stale");
        const int status =
            open_regular_file(file, &said, links_refused ? symbolic_links::refused : symbolic_links::followed);
        QVERIFY2(!watchdog.fired(), "the open waited on the named pipe");
        QCOMPARE(said, reason);
        // Success returns 0 and every refusal returns kRegularFileCannotOpen, whatever the reason
        // text says.
        QCOMPARE(status, reason.isEmpty() ? 0 : int(kRegularFileCannotOpen));
        QCOMPARE(file.isOpen(), reason.isEmpty());
        if (file.isOpen()) {
            QCOMPARE(file.readAll(), QByteArray("the list"));
            file.close();
        }
        QCOMPARE(open_descriptors(), before);
    }
};

QTEST_GUILESS_MAIN(tst_regular_file)
#include "tst_regular_file.moc"
