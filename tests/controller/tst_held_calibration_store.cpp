// The list of displays that do not hold their calibration, in its own file:
// what it keeps across a new store on the same file (a restart), its byte
// form, what a damaged, foreign or newer file does, and what a file that
// cannot be written leaves.
#include "controller/held_calibration.h"
#include "controller/held_calibration_runs.h"
#include "controller/held_calibration_store.h"
#include "shell/save_file.h"
#include "tests/support/special_files.h"

#include <QDataStream>
#include <QDir>
#include <QRandomGenerator>
#include <QFile>
#include <QSaveFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace {

QByteArray read_file(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool write_file(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A list file as the program writes one: magic, version, count, then each
// display's model name and serial number.
QByteArray list_file(const QList<QPair<QString, QString>> &displays, qint32 version = 100,
                     quint32 magic = 0x484F4C44)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_4_6);
    stream << magic << version << qint32(displays.size());
    for (const auto &display : displays)
        stream << display.first << display.second;
    return bytes;
}

// |file| with the four bytes at |offset| replaced by |hex|.
QByteArray with_bytes(QByteArray file, int offset, const char *hex)
{
    return file.replace(offset, 4, QByteArray::fromHex(hex));
}

// A disk that is full from the first byte.
class full_disk_file : public QSaveFile
{
public:
    using QSaveFile::QSaveFile;

protected:
    qint64 writeData(const char *, qint64) override
    {
        setErrorString(QString::fromLocal8Bit(std::strerror(ENOSPC)));
        return -1;
    }
};

const QPair<QString, QString> kFirst(QStringLiteral("VW-5520L"), QStringLiteral("WALL-0"));
const QPair<QString, QString> kSecond(QStringLiteral("VW-5540QE"), QStringLiteral("WALL-1"));

const char *list_name(held_calibration_list list)
{
    return list == held_calibration_list::not_applied ? "not applied" : "runs under way";
}

// Either list's file as the program uses it: read at start, then written
// with one display (a verdict "not held", or a job's start).
class list_in_use
{
public:
    list_in_use(held_calibration_list list, const QString &path)
        : m_list(list), m_store(list == held_calibration_list::not_applied ? path : path + QStringLiteral(".other"))
    {
        if (list == held_calibration_list::runs_under_way)
            m_runs = std::make_unique<held_calibration_runs>(path);
    }
    int load() { return m_runs ? m_runs->load_into(m_store) : m_store.load(); }
    int write_first()
    {
        return m_runs ? m_runs->note_start(kFirst.first, kFirst.second)
                      : m_store.set_held(kFirst.first, kFirst.second, false);
    }
    const held_calibration_store &as_read() const { return m_runs ? m_runs->last_run() : m_store; }
    QString refused_text() const { return held_calibration_file_refused_text(m_list, as_read()); }

private:
    held_calibration_list m_list;
    held_calibration_store m_store;
    std::unique_ptr<held_calibration_runs> m_runs;
};

} // namespace

Q_DECLARE_METATYPE(held_calibration_list)

class tst_held_calibration_store : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_folder = std::make_unique<QTemporaryDir>();
        QVERIFY(m_folder->isValid());
        m_path = m_folder->path() + QStringLiteral("/Varkel/Tessaline/calibration-not-applied.dat");
    }
    void cleanup() { set_save_file_maker({}); }

    void no_file_gives_an_empty_list_and_writes_nothing()
    {
        held_calibration_store store(m_path);
        QCOMPARE(store.load(), 0);
        QCOMPARE(store.size(), 0);
        QCOMPARE(held_calibration_file_refused_text(held_calibration_list::not_applied, store), QString());
        QVERIFY(!store.not_held(kFirst.first, kFirst.second));
        QCOMPARE(store.set_held(kFirst.first, kFirst.second, true), 0);
        QVERIFY(!QFile::exists(m_path));
    }

    // Each verdict as a job leaves it, and what a store started afresh on
    // the same file (the next run) reads.
    void verdicts_and_what_the_next_run_reads_data()
    {
        QTest::addColumn<QList<bool>>("verdicts"); // for kFirst, in order
        QTest::addColumn<bool>("not_held");
        QTest::addColumn<int>("emitted");
        QTest::newRow("not held") << QList<bool>{false} << true << 1;
        QTest::newRow("not held twice") << QList<bool>{false, false} << true << 1;
        QTest::newRow("not held, then held") << QList<bool>{false, true} << false << 2;
        QTest::newRow("held on a display that held it") << QList<bool>{true} << false << 0;
        QTest::newRow("held, not held, held, not held") << QList<bool>{true, false, true, false} << true << 3;
    }
    void verdicts_and_what_the_next_run_reads()
    {
        QFETCH(QList<bool>, verdicts);
        QFETCH(bool, not_held);
        QFETCH(int, emitted);
        {
            held_calibration_store store(m_path);
            QCOMPARE(store.load(), 0);
            QCOMPARE(store.set_held(kSecond.first, kSecond.second, false), 0);
            QSignalSpy changed(&store, &held_calibration_store::changed);
            for (bool held : verdicts)
                QCOMPARE(store.set_held(kFirst.first, kFirst.second, held), 0);
            QCOMPARE(changed.count(), emitted);
            QCOMPARE(store.not_held(kFirst.first, kFirst.second), not_held);
            QVERIFY(store.not_held(kSecond.first, kSecond.second));
        }
        held_calibration_store next_run(m_path);
        QCOMPARE(next_run.load(), 0);
        QCOMPARE(next_run.not_held(kFirst.first, kFirst.second), not_held);
        QVERIFY(next_run.not_held(kSecond.first, kSecond.second));
        // The same serial number on another model is another display.
        QVERIFY(!next_run.not_held(kSecond.first, kFirst.second));
        QVERIFY(!next_run.not_held(kFirst.first.toLower(), kFirst.second));
    }

    void file_bytes_are_the_sorted_list()
    {
        held_calibration_store store(m_path);
        QCOMPARE(store.set_held(kSecond.first, kSecond.second, false), 0);
        QCOMPARE(store.set_held(kFirst.first, kFirst.second, false), 0);
        QCOMPARE(read_file(m_path), list_file({kFirst, kSecond}));
        QCOMPARE(store.set_held(kSecond.first, kSecond.second, true), 0);
        QCOMPARE(read_file(m_path), list_file({kFirst}));
        QCOMPARE(store.set_held(kFirst.first, kFirst.second, true), 0);
        QCOMPARE(read_file(m_path), list_file({}));
        // Only the file itself is in the folder: it was replaced in one step.
        QCOMPARE(QDir(QFileInfo(m_path).absolutePath()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("calibration-not-applied.dat")});
    }

    void a_display_without_identity_is_not_kept()
    {
        held_calibration_store store(m_path);
        QSignalSpy changed(&store, &held_calibration_store::changed);
        QCOMPARE(store.set_held(QString(), QString(), false), 0);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(store.size(), 0);
        QVERIFY(!QFile::exists(m_path));
    }

    // A file the program did not write, or not whole, is never trusted: the
    // list starts empty and the file goes aside under a name that says why,
    // after a copy kept before for the same reason.
    void refused_files_are_kept_aside_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("kept");
        const QByteArray whole = list_file({kFirst, kSecond});
        const QString unreadable = QStringLiteral("calibration-not-applied.dat.2.unreadable");
        QTest::newRow("empty file") << QByteArray() << -1503 << unreadable;
        QTest::newRow("another file") << QByteArray("[General]\nshutdown_error=true\n") << -1502 << unreadable;
        QTest::newRow("wrong magic") << list_file({kFirst}, 100, 0xABBA) << -1502 << unreadable;
        QTest::newRow("newer version") << list_file({kFirst}, 101) << -1501
                                       << QStringLiteral("calibration-not-applied.dat.2.newer-version");
        QTest::newRow("version never written") << list_file({kFirst}, 99) << -1503 << unreadable;
        QTest::newRow("cut short") << whole.left(whole.size() - 3) << -1503 << unreadable;
        QTest::newRow("count beyond the file") << with_bytes(whole, 8, "00000003") << -1503 << unreadable;
        QTest::newRow("huge count") << with_bytes(whole, 8, "7FFFFFFF") << -1503 << unreadable;
        QTest::newRow("negative count") << with_bytes(whole, 8, "FFFFFFF0") << -1503 << unreadable;
        QTest::newRow("count below the list") << with_bytes(whole, 8, "00000001") << -1503 << unreadable;
        QTest::newRow("more after the list") << whole + QByteArray("x") << -1503 << unreadable;
        QTest::newRow("display without identity") << list_file({kFirst, {QString(), QString()}}) << -1503
                                                  << unreadable;
        // A string of half a character.
        QTest::newRow("odd string length") << with_bytes(whole, 12, "00000007") << -1503 << unreadable;
    }
    void refused_files_are_kept_aside()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, code);
        QFETCH(QString, kept);
        const QString folder = QFileInfo(m_path).absolutePath();
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(write_file(m_path, file));
        // A copy kept before keeps its name.
        const QString first_kept = folder + QLatin1Char('/') + QString(kept).remove(QStringLiteral(".2"));
        QVERIFY(write_file(first_kept, "kept before"));

        held_calibration_store store(m_path);
        QCOMPARE(store.load(), code);
        QCOMPARE(store.load_result(), code);
        QCOMPARE(store.size(), 0);
        QVERIFY(!store.not_held(kFirst.first, kFirst.second));
        QCOMPARE(store.kept_path(), folder + QLatin1Char('/') + kept);
        QCOMPARE(store.keep_error(), QString());
        QCOMPARE(read_file(store.kept_path()), file);
        QCOMPARE(read_file(first_kept), QByteArray("kept before"));
        QVERIFY(!QFile::exists(m_path));
        // What the start tells.
        QCOMPARE(held_calibration_file_refused_text(held_calibration_list::not_applied, store),
                 QStringLiteral("The list of displays that do not hold their calibration (\"%1\") could not be "
                                "read. It is kept as \"%2\". A display that was on it reads \"Calibrated\" "
                                "although it may not hold its calibration: calibrate it again or restore its "
                                "calibration.")
                     .arg(m_path, store.kept_path()));

        // The next verdict starts a list of its own.
        QCOMPARE(store.set_held(kSecond.first, kSecond.second, false), 0);
        QCOMPARE(read_file(m_path), list_file({kSecond}));
        QCOMPARE(read_file(store.kept_path()), file);
    }

    // A file that cannot be written: the list still changes for this run,
    // the failure is told with the system's reason, the file on the disk
    // stays as it was.
    void a_file_that_cannot_be_written_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("code");
        QTest::newRow("full disk") << QStringLiteral("full disk") << int(kSaveFileWriteFailed);
        QTest::newRow("a file where the folder belongs") << QStringLiteral("no folder") << int(kSaveFileCannotOpen);
    }
    void a_file_that_cannot_be_written()
    {
        QFETCH(QString, how);
        QFETCH(int, code);
        QString path = m_path;
        if (how == QLatin1String("full disk")) {
            held_calibration_store before(path);
            QCOMPARE(before.set_held(kSecond.first, kSecond.second, false), 0);
            set_save_file_maker([](const QString &file) { return std::make_unique<full_disk_file>(file); });
        } else {
            path = m_folder->path() + QStringLiteral("/in-the-way/calibration-not-applied.dat");
            QVERIFY(write_file(m_folder->path() + QStringLiteral("/in-the-way"), "in the way"));
        }
        const QByteArray on_disk = read_file(path);

        held_calibration_store store(path);
        QCOMPARE(store.load(), 0);
        QSignalSpy failed(&store, &held_calibration_store::save_failed);
        QSignalSpy changed(&store, &held_calibration_store::changed);
        QCOMPARE(store.set_held(kFirst.first, kFirst.second, false), code);
        QVERIFY(store.not_held(kFirst.first, kFirst.second));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(failed.count(), 1);
        QCOMPARE(failed.first().at(0).toString(), path);
        QVERIFY2(!store.last_save_error().isEmpty(), "the reason is given");
        QCOMPARE(failed.first().at(1).toString(), store.last_save_error());
        if (how == QLatin1String("full disk"))
            QCOMPARE(store.last_save_error(), QString::fromLocal8Bit(std::strerror(ENOSPC)));
        else
            QCOMPARE(store.last_save_error(), QString::fromLocal8Bit(std::strerror(ENOTDIR)));
        QVERIFY(held_calibration_file_unwritten_text(held_calibration_list::not_applied, path, store.last_save_error())
                    .contains(QStringLiteral("\"%1\": %2.").arg(path, store.last_save_error())));
        QCOMPARE(read_file(path), on_disk);
    }

    // A file of either list that cannot be read is said at start: which
    // file, the system's reason when it gave one, where it is kept, what it
    // means for the displays and the way back. It goes aside, and the next
    // write makes a file of its own.
    void an_unreadable_file_is_said_data()
    {
        QTest::addColumn<held_calibration_list>("list");
        QTest::addColumn<QString>("damage");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("meaning");
        for (held_calibration_list list : {held_calibration_list::not_applied, held_calibration_list::runs_under_way}) {
            const QString meaning = list == held_calibration_list::not_applied
                                        ? QStringLiteral("calibrate it again or restore its calibration.")
                                        : QStringLiteral("verify the displays (Verify All) and restore the "
                                                         "calibration (Restore Calibration)");
            QTest::addRow("%s, random bytes", list_name(list)) << list << QStringLiteral("random bytes") << -1502
                                                                << QString() << meaning;
            QTest::addRow("%s, a folder in its place", list_name(list))
                << list << QStringLiteral("folder") << -1500 << QString::fromLocal8Bit(std::strerror(EISDIR))
                << meaning;
            QTest::addRow("%s, mode 000", list_name(list)) << list << QStringLiteral("mode 000") << -1500
                                                            << QString::fromLocal8Bit(std::strerror(EACCES))
                                                            << meaning;
            // Refused without waiting: a named pipe would hold the start for ever.
            for (special_file kind : {special_file::named_pipe, special_file::socket})
                QTest::addRow("%s, %s in its place", list_name(list), special_file_name(kind))
                    << list << QString::fromLatin1(special_file_name(kind)) << -1500 << special_file_reason(kind)
                    << meaning;
        }
    }
    void an_unreadable_file_is_said()
    {
        QFETCH(held_calibration_list, list);
        QFETCH(QString, damage);
        QFETCH(int, code);
        QFETCH(QString, reason);
        QFETCH(QString, meaning);
        if (damage == QLatin1String("mode 000") && ::geteuid() == 0)
            QSKIP("Run as root, who reads a file of mode 000 all the same: its read cannot be made to fail here.");
        QVERIFY(QDir().mkpath(QFileInfo(m_path).absolutePath()));
        if (damage == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(m_path));
        } else if (const std::optional<special_file> kind = special_file_named(damage)) {
            QVERIFY(make_special_file(*kind, m_path));
        } else {
            QByteArray bytes(64, '\0');
            QRandomGenerator random(65);
            for (char &byte : bytes)
                byte = char(random.bounded(256));
            QVERIFY(write_file(m_path, damage == QLatin1String("mode 000") ? list_file({kFirst}) : bytes));
            if (damage == QLatin1String("mode 000"))
                QVERIFY(QFile::setPermissions(m_path, QFileDevice::Permissions()));
        }

        list_in_use in_use(list, m_path);
        int loaded = 0;
        {
            const pipe_watchdog watchdog(m_path);
            loaded = in_use.load();
            QVERIFY2(!watchdog.fired(), "the list waited on the named pipe");
        }
        QCOMPARE(loaded, code);
        const held_calibration_store &read = in_use.as_read();
        QCOMPARE(read.load_error(), reason);
        QVERIFY(QFileInfo::exists(read.kept_path()));
        QVERIFY(!QFileInfo::exists(m_path));
        const QString text = in_use.refused_text();
        const QString why = reason.isEmpty() ? QString() : QStringLiteral(": ") + reason;
        QVERIFY2(text.contains(QStringLiteral("(\"%1\") could not be read%2. It is kept as \"%3\".")
                                   .arg(m_path, why, read.kept_path())),
                 qPrintable(text));
        QVERIFY2(text.contains(meaning), qPrintable(text));

        QCOMPARE(in_use.write_first(), 0);
        QVERIFY(QFileInfo(m_path).isFile());
        QCOMPARE(read_file(m_path), list_file({kFirst}));
    }

    // Either list is written as a file of its own: a link in its place, at
    // start or put there while the program runs, goes aside as it is, and
    // the file it leads to stays as it was (or missing, as it was).
    void a_link_in_its_place_is_not_followed_data()
    {
        QTest::addColumn<held_calibration_list>("list");
        QTest::addColumn<bool>("at_start");
        QTest::addColumn<bool>("leads_to_a_file");
        for (held_calibration_list list : {held_calibration_list::not_applied, held_calibration_list::runs_under_way}) {
            QTest::addRow("%s, at start", list_name(list)) << list << true << true;
            QTest::addRow("%s, while running", list_name(list)) << list << false << true;
            QTest::addRow("%s, to nowhere, while running", list_name(list)) << list << false << false;
        }
    }
    void a_link_in_its_place_is_not_followed()
    {
        QFETCH(held_calibration_list, list);
        QFETCH(bool, at_start);
        QFETCH(bool, leads_to_a_file);
        QVERIFY(QDir().mkpath(QFileInfo(m_path).absolutePath()));
        const QString elsewhere = m_folder->path() + QStringLiteral("/elsewhere.dat");
        const QByteArray theirs = list_file({kSecond});
        if (leads_to_a_file)
            QVERIFY(write_file(elsewhere, theirs));
        if (at_start)
            QVERIFY(QFile::link(elsewhere, m_path));

        list_in_use in_use(list, m_path);
        QCOMPARE(in_use.load(), at_start ? -1502 : 0);
        if (at_start)
            QVERIFY(QFileInfo(in_use.as_read().kept_path()).isSymLink());
        else
            QVERIFY(QFile::link(elsewhere, m_path));
        QCOMPARE(in_use.write_first(), 0);

        QCOMPARE(QFileInfo::exists(elsewhere), leads_to_a_file);
        QCOMPARE(read_file(elsewhere), leads_to_a_file ? theirs : QByteArray());
        QVERIFY(!QFileInfo(m_path).isSymLink());
        QCOMPARE(read_file(m_path), list_file({kFirst}));
        QCOMPARE(QFileInfo(m_path + QStringLiteral(".unreadable")).symLinkTarget(), elsewhere);
    }

private:
    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_path;
};

QTEST_GUILESS_MAIN(tst_held_calibration_store)
#include "tst_held_calibration_store.moc"
