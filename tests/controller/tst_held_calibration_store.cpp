// The list of displays that do not hold their calibration, in its own file:
// what it keeps across a new store on the same file (a restart), its byte
// form, what a damaged, foreign or newer file does, and what a file that
// cannot be written leaves; and the writer that writes both lists.
#include "controller/held_calibration.h"
#include "controller/held_calibration_runs.h"
#include "controller/held_calibration_store.h"
#include "controller/held_calibration_writer.h"
#include "shell/kept_copy.h"
#include "shell/own_file.h"
#include "shell/save_file.h"
#include "tests/support/special_files.h"
#include "tests/support/test_program_child.h"

#include <QDataStream>
#include <QDir>
#include <QDirIterator>
#include <QRandomGenerator>
#include <QFile>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <array>
#include <cerrno>
#include <cstring>
#include <optional>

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
// display's model name, serial number and (after version 100) |word|.
QByteArray list_file(const QList<QPair<QString, QString>> &displays, qint32 version = 101, quint32 magic = 0x484F4C44,
                     qint32 word = 1)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_4_6);
    stream << magic << version << qint32(displays.size());
    for (const auto &display : displays) {
        stream << display.first << display.second;
        if (version > 100)
            stream << word;
    }
    return bytes;
}

// A list file of version 102 with |display| (word 1) and what a run found
// on it: each control's code, whether found, value and why not; then whether
// it saved.
QByteArray found_list_file(const QPair<QString, QString> &display, const QList<std::array<qint32, 4>> &controls,
                           qint32 saved = 0)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_4_6);
    stream << quint32(0x484F4C44) << qint32(102) << qint32(1) << display.first << display.second << qint32(1)
           << qint32(controls.size());
    for (const auto &control : controls)
        stream << control[0] << control[1] << control[2] << control[3];
    stream << saved;
    return bytes;
}

// |file| with the four bytes at |offset| replaced by |hex|.
QByteArray with_bytes(QByteArray file, int offset, const char *hex)
{
    return file.replace(offset, 4, QByteArray::fromHex(hex));
}

// A disk that is full from the first byte, while it stands.
class full_disk
{
public:
    full_disk()
    {
        set_own_file_check([](const QString &) { return ENOSPC; });
    }
    ~full_disk() { set_own_file_check({}); }
};

// Holds every write of the writer until opened.
class write_gate
{
public:
    write_gate()
    {
        set_own_file_check([this](const QString &) {
            m_open.acquire();
            m_open.release();
            return 0;
        });
    }
    ~write_gate()
    {
        open();
        set_own_file_check({});
    }
    void open() { m_open.release(); }

private:
    QSemaphore m_open;
};

const QPair<QString, QString> kFirst(QStringLiteral("VW-5520L"), QStringLiteral("WALL-0"));
const QPair<QString, QString> kSecond(QStringLiteral("VW-5540QE"), QStringLiteral("WALL-1"));

const char *list_name(held_calibration_list list)
{
    return list == held_calibration_list::not_applied ? "not applied" : "runs under way";
}

// Either list's file as the program uses it: read at start, then written
// with one display (a verdict "not held", or a job's start), by the writer
// both lists share.
class list_in_use
{
public:
    list_in_use(held_calibration_list list, const QString &path)
        : m_list(list),
          m_store(list == held_calibration_list::not_applied ? path : path + QStringLiteral(".other"), &m_writer)
    {
        if (list == held_calibration_list::runs_under_way)
            m_runs = std::make_unique<held_calibration_runs>(path, &m_writer);
    }
    int load() { return m_runs ? m_runs->load_into(m_store) : m_store.load(); }
    int write_first() { return write(kFirst); }
    int write_second() { return write(kSecond); }
    const held_calibration_store &as_read() const { return m_runs ? m_runs->last_run() : m_store; }
    QString refused_text() const { return held_calibration_file_refused_text(m_list, as_read()); }
    held_calibration_writer &writer() { return m_writer; }

private:
    int write(const QPair<QString, QString> &display)
    {
        if (m_runs)
            return m_runs->note_start(display.first, display.second);
        m_store.set_word(display.first, display.second, not_applied_word::restorable);
        return m_store.wait_for_file();
    }

    held_calibration_list m_list;
    held_calibration_writer m_writer;
    held_calibration_store m_store;
    std::unique_ptr<held_calibration_runs> m_runs;
};

// The words of the list in the file at |path|, by serial number.
QMap<QString, not_applied_word> words_on_disk(const QString &path)
{
    held_calibration_store on_disk(path);
    QMap<QString, not_applied_word> words;
    if (on_disk.load() != 0)
        return words;
    for (const auto &display : {kFirst, kSecond})
        if (on_disk.not_held(display.first, display.second))
            words.insert(display.second, on_disk.word(display.first, display.second));
    return words;
}

} // namespace

Q_DECLARE_METATYPE(held_calibration_list)
Q_DECLARE_METATYPE(not_applied_word)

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
    void cleanup()
    {
        set_own_file_check({});
        set_kept_copy_check({});
        // A row that failed half way may have left a folder read-only, which
        // the temporary folder could not be removed through.
        QDirIterator folders(m_folder->path(), QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                             QDirIterator::Subdirectories);
        QFile::setPermissions(m_folder->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        while (folders.hasNext())
            QFile::setPermissions(folders.next(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void no_file_gives_an_empty_list_and_writes_nothing()
    {
        held_calibration_store store(m_path);
        QCOMPARE(store.load(), 0);
        QCOMPARE(store.size(), 0);
        QCOMPARE(held_calibration_file_refused_text(held_calibration_list::not_applied, store), QString());
        QVERIFY(!store.not_held(kFirst.first, kFirst.second));
        store.set_word(kFirst.first, kFirst.second, not_applied_word::none);
        QCOMPARE(store.wait_for_file(), 0);
        QVERIFY(!QFile::exists(m_path));
    }

    // Each word as a verdict leaves it, and what a store started afresh on
    // the same file (the next run) reads: the word, and which it is.
    void words_and_what_the_next_run_reads_data()
    {
        QTest::addColumn<QList<not_applied_word>>("words"); // for kFirst, in order
        QTest::addColumn<not_applied_word>("last");
        QTest::addColumn<int>("emitted");
        const not_applied_word none = not_applied_word::none;
        const not_applied_word restorable = not_applied_word::restorable;
        const not_applied_word reference = not_applied_word::reference_changed;
        QTest::newRow("not held") << QList<not_applied_word>{restorable} << restorable << 1;
        QTest::newRow("not held twice") << QList<not_applied_word>{restorable, restorable} << restorable << 1;
        QTest::newRow("not held, then held") << QList<not_applied_word>{restorable, none} << none << 2;
        QTest::newRow("held on a display that held it") << QList<not_applied_word>{none} << none << 0;
        QTest::newRow("held, not held, held, not held")
            << QList<not_applied_word>{none, restorable, none, restorable} << restorable << 3;
        QTest::newRow("reference changed") << QList<not_applied_word>{reference} << reference << 1;
        QTest::newRow("not held, then reference changed")
            << QList<not_applied_word>{restorable, reference} << reference << 2;
        QTest::newRow("reference changed, then a table to follow")
            << QList<not_applied_word>{reference, restorable} << restorable << 2;
    }
    void words_and_what_the_next_run_reads()
    {
        QFETCH(QList<not_applied_word>, words);
        QFETCH(not_applied_word, last);
        QFETCH(int, emitted);
        {
            held_calibration_store store(m_path);
            QCOMPARE(store.load(), 0);
            store.set_word(kSecond.first, kSecond.second, not_applied_word::reference_changed);
            QSignalSpy changed(&store, &held_calibration_store::changed);
            for (not_applied_word word : words)
                store.set_word(kFirst.first, kFirst.second, word);
            QCOMPARE(changed.count(), emitted);
            QCOMPARE(store.word(kFirst.first, kFirst.second), last);
            QCOMPARE(store.not_held(kFirst.first, kFirst.second), last != not_applied_word::none);
            QVERIFY(store.not_held(kSecond.first, kSecond.second));
        }
        held_calibration_store next_run(m_path);
        QCOMPARE(next_run.load(), 0);
        QCOMPARE(next_run.word(kFirst.first, kFirst.second), last);
        QCOMPARE(next_run.word(kSecond.first, kSecond.second), not_applied_word::reference_changed);
        // The same serial number on another model is another display.
        QVERIFY(!next_run.not_held(kSecond.first, kFirst.second));
        QVERIFY(!next_run.not_held(kFirst.first.toLower(), kFirst.second));
    }

    // A file the program wrote before it kept each display's word: its
    // displays have the word a restore clears.
    void a_file_of_the_first_version_reads()
    {
        QVERIFY(QDir().mkpath(QFileInfo(m_path).absolutePath()));
        QVERIFY(write_file(m_path, list_file({kFirst, kSecond}, 100)));
        held_calibration_store store(m_path);
        QCOMPARE(store.load(), 0);
        QCOMPARE(store.word(kFirst.first, kFirst.second), not_applied_word::restorable);
        QCOMPARE(store.word(kSecond.first, kSecond.second), not_applied_word::restorable);
        QCOMPARE(read_file(m_path), list_file({kFirst, kSecond}, 100));
    }

    void file_bytes_are_the_sorted_list()
    {
        held_calibration_store store(m_path);
        store.set_word(kSecond.first, kSecond.second, not_applied_word::reference_changed);
        store.set_word(kFirst.first, kFirst.second, not_applied_word::reference_changed);
        QCOMPARE(store.wait_for_file(), 0);
        QCOMPARE(read_file(m_path), list_file({kFirst, kSecond}, 101, 0x484F4C44, 2));
        store.set_word(kSecond.first, kSecond.second, not_applied_word::none);
        store.set_word(kFirst.first, kFirst.second, not_applied_word::restorable);
        QCOMPARE(store.wait_for_file(), 0);
        QCOMPARE(read_file(m_path), list_file({kFirst}));
        store.set_word(kFirst.first, kFirst.second, not_applied_word::none);
        QCOMPARE(store.wait_for_file(), 0);
        QCOMPARE(read_file(m_path), list_file({}));
        // Only the file itself is in the folder: it was replaced in one step.
        QCOMPARE(QDir(QFileInfo(m_path).absolutePath()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("calibration-not-applied.dat")});
    }

    void a_display_without_identity_is_not_kept()
    {
        held_calibration_store store(m_path);
        QSignalSpy changed(&store, &held_calibration_store::changed);
        store.set_word(QString(), QString(), not_applied_word::restorable);
        QCOMPARE(store.wait_for_file(), 0);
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
        QTest::newRow("newer version") << list_file({kFirst}, 103) << -1501
                                       << QStringLiteral("calibration-not-applied.dat.2.newer-version");
        QTest::newRow("a word never written") << list_file({kFirst}, 101, 0x484F4C44, 3) << -1503 << unreadable;
        QTest::newRow("no word") << list_file({kFirst}, 101, 0x484F4C44, 0) << -1503 << unreadable;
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
        // What a run found, as no run writes it.
        const qint32 unread = -1043;
        QTest::newRow("found: a value beyond 16 bits")
            << found_list_file(kFirst, {{0x10, 1, 0x10000, 0}}) << -1503 << unreadable;
        QTest::newRow("found: a negative value") << found_list_file(kFirst, {{0x10, 1, -1, 0}}) << -1503 << unreadable;
        QTest::newRow("found: a code beyond 16 bits")
            << found_list_file(kFirst, {{0x10000, 1, 5, 0}}) << -1503 << unreadable;
        QTest::newRow("found: a flag neither yes nor no")
            << found_list_file(kFirst, {{0x10, 2, 5, 0}}) << -1503 << unreadable;
        QTest::newRow("found: a value with a reason why not")
            << found_list_file(kFirst, {{0x10, 1, 5, unread}}) << -1503 << unreadable;
        QTest::newRow("found: no value without a reason")
            << found_list_file(kFirst, {{0x10, 0, 0, 0}}) << -1503 << unreadable;
        QTest::newRow("found: a reason no read gives")
            << found_list_file(kFirst, {{0x10, 0, 0, -3003}}) << -1503 << unreadable;
        QTest::newRow("found: one control twice")
            << found_list_file(kFirst, {{0x10, 1, 5, 0}, {0x10, 1, 6, 0}}) << -1503 << unreadable;
        QTest::newRow("found: saved neither yes nor no")
            << found_list_file(kFirst, {{0x10, 1, 5, 0}}, 2) << -1503 << unreadable;
        QTest::newRow("found: a huge count")
            << with_bytes(found_list_file(kFirst, {}), 52, "7FFFFFFF") << -1503 << unreadable;
        QTest::newRow("found: cut short")
            << found_list_file(kFirst, {{0x10, 1, 5, 0}}).chopped(6) << -1503 << unreadable;
        // Controls no run that keeps what it found writes: given back, each
        // would do what no task did.
        QTest::newRow("found: the power") << found_list_file(kFirst, {{0xD6, 1, 4, 0}}) << -1503 << unreadable;
        QTest::newRow("found: power saving") << found_list_file(kFirst, {{0xE1, 1, 1, 0}}) << -1503 << unreadable;
        QTest::newRow("found: the input") << found_list_file(kFirst, {{0x60, 1, 17, 0}}) << -1503 << unreadable;
        // The green gain with one bit lost.
        QTest::newRow("found: factory colour defaults")
            << found_list_file(kFirst, {{0x08, 1, 1, 0}}) << -1503 << unreadable;
        QTest::newRow("found: an engine procedure")
            << found_list_file(kFirst, {{0x1017, 1, 13, 0}}) << -1503 << unreadable;
        QTest::newRow("found: the engine's state") << found_list_file(kFirst, {{0x1018, 1, 1, 0}}) << -1503
                                                   << unreadable;
        QTest::newRow("found: a control no read can find")
            << found_list_file(kFirst, {{0xD6, 0, 0, unread}}) << -1503 << unreadable;
        QTest::newRow("found: a listed control after another")
            << found_list_file(kFirst, {{0x10, 1, 5, 0}, {0x60, 1, 17, 0}}) << -1503 << unreadable;
        // Values the control cannot hold.
        QTest::newRow("found: a patch neither on nor off")
            << found_list_file(kFirst, {{0x2C3, 1, 0, 0}}) << -1503 << unreadable;
        QTest::newRow("found: the engine's patch beyond on")
            << found_list_file(kFirst, {{0x2C8, 1, 3, 0}}) << -1503 << unreadable;
        QTest::newRow("found: the engine switch neither on nor off")
            << found_list_file(kFirst, {{0x1147, 1, 0, 0}}) << -1503 << unreadable;
        QTest::newRow("found: a white point beyond 1")
            << found_list_file(kFirst, {{0x1052, 1, 1001, 0}}) << -1503 << unreadable;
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
        store.set_word(kSecond.first, kSecond.second, not_applied_word::restorable);
        QCOMPARE(store.wait_for_file(), 0);
        QCOMPARE(read_file(m_path), list_file({kSecond}));
        QCOMPARE(read_file(store.kept_path()), file);
    }

    // A file that cannot be written: the list still changes for this run,
    // the writer tells the failure with the system's reason, the file on the
    // disk stays as it was and nothing else is left in its folder; once the
    // file can be written again, the writer tells that too.
    void a_file_that_cannot_be_written_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("error");
        QTest::newRow("full disk") << QStringLiteral("full disk") << int(kSaveFileWriteFailed) << ENOSPC;
        QTest::newRow("a file where the folder belongs")
            << QStringLiteral("no folder") << int(kSaveFileCannotOpen) << ENOTDIR;
        QTest::newRow("read-only folder") << QStringLiteral("read-only") << int(kSaveFileCannotOpen) << EACCES;
        // The folder's own reason, not the missing folder's "No such file or directory".
        QTest::newRow("a folder that cannot be made")
            << QStringLiteral("unmade folder") << int(kSaveFileCannotOpen) << EACCES;
    }
    void a_file_that_cannot_be_written()
    {
        QFETCH(QString, how);
        QFETCH(int, code);
        QFETCH(int, error);
        const bool read_only = how == QLatin1String("read-only") || how == QLatin1String("unmade folder");
        // Root writes in a read-only folder all the same.
        if (read_only && ::geteuid() == 0) {
            if (!run_current_row_as_nobody(*this))
                QSKIP("runs as root and cannot change to the user nobody");
            return;
        }
        QString path = m_path;
        const QString folder = QFileInfo(path).absolutePath();
        const QString locked = m_folder->path() + QStringLiteral("/locked");
        std::unique_ptr<full_disk> disk;
        if (how == QLatin1String("no folder")) {
            path = m_folder->path() + QStringLiteral("/in-the-way/calibration-not-applied.dat");
            QVERIFY(write_file(m_folder->path() + QStringLiteral("/in-the-way"), "in the way"));
        } else if (how == QLatin1String("unmade folder")) {
            path = locked + QStringLiteral("/new/calibration-not-applied.dat");
            QVERIFY(QDir().mkdir(locked));
            QVERIFY(QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        } else {
            held_calibration_store before(path);
            before.set_word(kSecond.first, kSecond.second, not_applied_word::restorable);
            QCOMPARE(before.wait_for_file(), 0);
            if (how == QLatin1String("full disk"))
                disk = std::make_unique<full_disk>();
            else
                QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        }
        const QByteArray on_disk = read_file(path);

        held_calibration_writer writer;
        held_calibration_store store(path, &writer);
        QCOMPARE(store.load(), 0);
        QSignalSpy failed(&writer, &held_calibration_writer::write_failed);
        QSignalSpy written(&writer, &held_calibration_writer::written);
        QSignalSpy changed(&store, &held_calibration_store::changed);
        store.set_word(kFirst.first, kFirst.second, not_applied_word::restorable);
        QVERIFY(store.not_held(kFirst.first, kFirst.second));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(store.wait_for_file(), code);
        const QString reason = QString::fromLocal8Bit(std::strerror(error));
        QCOMPARE(failed.count(), 1);
        QCOMPARE(failed.first().at(0).toString(), path);
        QCOMPARE(failed.first().at(1).toString(), reason);
        QCOMPARE(writer.unwritten(), (QHash<QString, QString>{{path, reason}}));
        QCOMPARE(written.count(), 0);
        QVERIFY(held_calibration_file_unwritten_text(held_calibration_list::not_applied, path, reason)
                    .contains(QStringLiteral("\"%1\": %2.").arg(path, reason)));
        QCOMPARE(read_file(path), on_disk);
        if (how == QLatin1String("full disk") || how == QLatin1String("read-only"))
            QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
                     QStringList{QStringLiteral("calibration-not-applied.dat")});

        // Written again.
        disk.reset();
        if (how == QLatin1String("read-only"))
            QVERIFY(QFile::setPermissions(folder,
                                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        if (how == QLatin1String("no folder"))
            QVERIFY(QFile::remove(m_folder->path() + QStringLiteral("/in-the-way")));
        if (how == QLatin1String("unmade folder"))
            QVERIFY(QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                      | QFileDevice::ExeOwner));
        store.set_word(kSecond.first, kSecond.second, not_applied_word::reference_changed);
        QCOMPARE(store.wait_for_file(), 0);
        QCOMPARE(written.count(), 1);
        QCOMPARE(written.first().at(0).toString(), path);
        QCOMPARE(writer.unwritten(), (QHash<QString, QString>{}));
        QCOMPARE(words_on_disk(path),
                 (QMap<QString, not_applied_word>{{kFirst.second, not_applied_word::restorable},
                                                  {kSecond.second, not_applied_word::reference_changed}}));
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
                                        : QStringLiteral("is not given back the settings it held before: look "
                                                         "on the wall for a test patch or a dark display, verify "
                                                         "the displays (Verify All) and restore the calibration "
                                                         "(Restore Calibration)");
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
    // the file it leads to stays as it was (or missing, as it was). One
    // found while running is said, as a link, with where it leads.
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
        QSignalSpy set_aside(&in_use.writer(), &held_calibration_writer::set_aside);
        QCOMPARE(in_use.load(), at_start ? -1502 : 0);
        if (at_start) {
            QVERIFY(QFileInfo(in_use.as_read().kept_path()).isSymLink());
            // Said with what it was.
            QVERIFY2(in_use.refused_text().contains(QStringLiteral("could not be read: Is a symbolic link. It is "
                                                                   "kept as")),
                     qPrintable(in_use.refused_text()));
        } else
            QVERIFY(QFile::link(elsewhere, m_path));
        QCOMPARE(in_use.write_first(), 0);

        QCOMPARE(QFileInfo::exists(elsewhere), leads_to_a_file);
        QCOMPARE(read_file(elsewhere), leads_to_a_file ? theirs : QByteArray());
        QVERIFY(!QFileInfo(m_path).isSymLink());
        QCOMPARE(read_file(m_path), list_file({kFirst}));
        const QString kept = m_path + QStringLiteral(".unreadable");
        QCOMPARE(QFileInfo(kept).symLinkTarget(), elsewhere);
        // At start, the start says it (held_calibration_file_refused_text).
        QCOMPARE(set_aside.count(), at_start ? 0 : 1);
        if (!at_start) {
            QCOMPARE(set_aside.first().at(0).toString(), m_path);
            QCOMPARE(set_aside.first().at(1).toString(), kept);
            QCOMPARE(set_aside.first().at(2).value<aside_entry_kind>(), aside_entry_kind::link);
            QCOMPARE(set_aside.first().at(3).toString(), elsewhere);
            const QString text =
                held_calibration_file_set_aside_text(list, m_path, kept, aside_entry_kind::link, elsewhere);
            QVERIFY2(text.contains(QStringLiteral("(\"%1\") was a symbolic link to \"%2\": the link is kept as "
                                                  "\"%3\", the file it leads to is left as it was")
                                       .arg(m_path, elsewhere, kept)),
                     qPrintable(text));
        }
    }

    // Something else put in the list's place between the writer's look at
    // it and its rename: what went aside is said as what it is, a file as a
    // file and a link as a link, never as what stood there a moment before.
    void what_went_aside_is_said_as_it_was_data()
    {
        QTest::addColumn<bool>("refused_at_start");
        QTest::addColumn<bool>("swapped_in_link");
        QTest::addColumn<aside_entry_kind>("kind");
        QTest::newRow("a link, then a damaged file") << false << false << aside_entry_kind::found_in_place;
        QTest::newRow("a refused file, then a link") << true << true << aside_entry_kind::link;
    }
    void what_went_aside_is_said_as_it_was()
    {
        QFETCH(bool, refused_at_start);
        QFETCH(bool, swapped_in_link);
        QFETCH(aside_entry_kind, kind);
        QVERIFY(QDir().mkpath(QFileInfo(m_path).absolutePath()));
        const QString elsewhere = m_folder->path() + QStringLiteral("/elsewhere.dat");
        const QByteArray damaged("damaged");
        QVERIFY(write_file(elsewhere, "someone else's file"));
        held_calibration_writer writer;
        if (refused_at_start) {
            QVERIFY(write_file(m_path, damaged));
            writer.keep_aside_first(m_path, -1503);
        } else {
            QVERIFY(QFile::link(elsewhere, m_path));
        }
        set_kept_copy_check([&](const QString &path) {
            QFile::remove(path);
            if (swapped_in_link)
                QFile::link(elsewhere, path);
            else
                write_file(path, damaged);
        });
        QSignalSpy set_aside(&writer, &held_calibration_writer::set_aside);
        QCOMPARE(writer.wait_for(writer.queue(m_path, list_file({kFirst}))), 0);
        set_kept_copy_check({});

        QCOMPARE(set_aside.count(), 1);
        const QString kept = set_aside.first().at(1).toString();
        QCOMPARE(set_aside.first().at(2).value<aside_entry_kind>(), kind);
        QCOMPARE(set_aside.first().at(3).toString(), swapped_in_link ? elsewhere : QString());
        QCOMPARE(QFileInfo(kept).isSymLink(), swapped_in_link);
        if (!swapped_in_link)
            QCOMPARE(read_file(kept), damaged);
        const QString text = held_calibration_file_set_aside_text(held_calibration_list::not_applied, m_path, kept,
                                                                  kind, elsewhere);
        QCOMPARE(text.contains(QStringLiteral("symbolic link")), swapped_in_link);
        QCOMPARE(read_file(m_path), list_file({kFirst}));
    }

    // A link put in the list's place at the worst moment, while the file is
    // being written: the file the link leads to is never written, the list
    // takes the link's place.
    void a_link_made_during_a_write_is_not_followed_data()
    {
        QTest::addColumn<held_calibration_list>("list");
        for (held_calibration_list list : {held_calibration_list::not_applied, held_calibration_list::runs_under_way})
            QTest::addRow("%s", list_name(list)) << list;
    }
    void a_link_made_during_a_write_is_not_followed()
    {
        QFETCH(held_calibration_list, list);
        const QString elsewhere = m_folder->path() + QStringLiteral("/elsewhere.dat");
        const QByteArray theirs("someone else's file");
        QVERIFY(write_file(elsewhere, theirs));
        list_in_use in_use(list, m_path);
        QCOMPARE(in_use.load(), 0);
        QCOMPARE(in_use.write_first(), 0);
        set_own_file_check([this, elsewhere](const QString &path) {
            if (path == m_path && QFile::remove(m_path) && !QFile::link(elsewhere, m_path))
                return EIO;
            return 0;
        });

        QCOMPARE(in_use.write_second(), 0);
        QCOMPARE(read_file(elsewhere), theirs);
        QVERIFY(!QFileInfo(m_path).isSymLink());
        QVERIFY(words_on_disk(m_path).contains(kSecond.second));
    }

    // A display on which two jobs run stays noted until the last of them
    // ends, in the list and in its file.
    void a_display_stays_noted_while_another_of_its_jobs_runs()
    {
        held_calibration_runs runs(m_path);
        QCOMPARE(runs.note_start(kFirst.first, kFirst.second), 0);
        QCOMPARE(runs.note_start(kFirst.first, kFirst.second), 0);
        QCOMPARE(runs.note_start(kSecond.first, kSecond.second), 0);
        runs.note_end(kFirst.first, kFirst.second);
        runs.note_end(kSecond.first, kSecond.second);
        QCOMPARE(runs.wait_for_file(), 0);
        QCOMPARE(runs.size(), 1);
        QCOMPARE(QStringList(words_on_disk(m_path).keys()), QStringList{kFirst.second});
        runs.note_end(kFirst.first, kFirst.second);
        QCOMPARE(runs.wait_for_file(), 0);
        QCOMPARE(runs.size(), 0);
        QVERIFY(words_on_disk(m_path).isEmpty());
        // An end without a start lets go of nothing.
        QCOMPARE(runs.note_start(kFirst.first, kFirst.second), 0);
        runs.note_end(kSecond.first, kSecond.second);
        QCOMPARE(runs.wait_for_file(), 0);
        QCOMPARE(QStringList(words_on_disk(m_path).keys()), QStringList{kFirst.second});
    }

    // What a running task found on a display is kept with its note, in a
    // form of its own only while there is some; a display still noted at
    // the next start is cut off, with what its task found, until that is
    // given back: then the end of its next job lets go of it.
    void what_a_cut_run_found_is_kept_until_given_back()
    {
        found_settings found;
        found.controls << found_settings::control{0x10, 63, 0} << found_settings::control{0x2C3, 1, 0}
                       << found_settings::control{0x12, std::nullopt, -1043};
        found.saved = true;
        {
            held_calibration_runs runs(m_path);
            QCOMPARE(runs.note_start(kFirst.first, kFirst.second), 0);
            QCOMPARE(runs.note_start(kSecond.first, kSecond.second), 0);
            QCOMPARE(runs.keep_found(kFirst.first, kFirst.second, found), 0);
            QCOMPARE(read_file(m_path).mid(4, 4), QByteArray::fromHex("00000066"));
            QVERIFY(!runs.cut_run(kFirst.first, kFirst.second));
            // Its task is over: the form earlier versions read.
            QCOMPARE(runs.keep_found(kFirst.first, kFirst.second, found_settings()), 0);
            QCOMPARE(read_file(m_path), list_file({kFirst, kSecond}));
            QCOMPARE(runs.keep_found(kFirst.first, kFirst.second, found), 0);
            runs.note_end(kSecond.first, kSecond.second);
            QCOMPARE(runs.wait_for_file(), 0);
        } // the crash

        held_calibration_store not_held(m_path + QStringLiteral(".not-held"));
        held_calibration_runs next_start(m_path);
        QCOMPARE(next_start.load_into(not_held), 0);
        QVERIFY(not_held.not_held(kFirst.first, kFirst.second));
        QVERIFY(!not_held.not_held(kSecond.first, kSecond.second));
        QCOMPARE(next_start.cut_run(kFirst.first, kFirst.second), std::optional<found_settings>(found));
        QVERIFY(!next_start.cut_run(kSecond.first, kSecond.second));
        // A job that could not give it back leaves it cut off.
        QCOMPARE(next_start.note_start(kFirst.first, kFirst.second), 0);
        next_start.note_end(kFirst.first, kFirst.second);
        QCOMPARE(next_start.wait_for_file(), 0);
        QCOMPARE(next_start.cut_run(kFirst.first, kFirst.second), std::optional<found_settings>(found));
        QCOMPARE(words_on_disk(m_path).keys(), QList<QString>{kFirst.second});

        // A give-back the display took in part keeps the rest, and the
        // display, noted.
        found_settings left = found;
        left.controls.removeLast();
        next_start.note_left_to_give_back(kFirst.first, kFirst.second, left);
        QCOMPARE(next_start.wait_for_file(), 0);
        QCOMPARE(next_start.cut_run(kFirst.first, kFirst.second), std::optional<found_settings>(left));
        {
            held_calibration_store not_held_again(m_path + QStringLiteral(".again"));
            held_calibration_runs after_another_crash(m_path);
            QCOMPARE(after_another_crash.load_into(not_held_again), 0);
            QCOMPARE(after_another_crash.cut_run(kFirst.first, kFirst.second), std::optional<found_settings>(left));
        }

        QCOMPARE(next_start.note_start(kFirst.first, kFirst.second), 0);
        next_start.note_given_back(kFirst.first, kFirst.second);
        QVERIFY(!next_start.cut_run(kFirst.first, kFirst.second));
        next_start.note_end(kFirst.first, kFirst.second);
        QCOMPARE(next_start.wait_for_file(), 0);
        QCOMPARE(next_start.size(), 0);
        QCOMPARE(read_file(m_path), list_file({}));
    }

    // A job that only verifies the display gives back what a crash left
    // with no run of its own noted: the display leaves the list at once.
    void a_cut_run_given_back_by_a_job_not_noted_leaves_the_list()
    {
        found_settings found;
        found.controls << found_settings::control{0x2C3, 1, 0};
        {
            held_calibration_runs runs(m_path);
            QCOMPARE(runs.note_start(kFirst.first, kFirst.second), 0);
            QCOMPARE(runs.note_start(kSecond.first, kSecond.second), 0);
            QCOMPARE(runs.keep_found(kFirst.first, kFirst.second, found), 0);
        } // the crash
        held_calibration_store not_held(m_path + QStringLiteral(".not-held"));
        held_calibration_runs next_start(m_path);
        QCOMPARE(next_start.load_into(not_held), 0);
        next_start.note_given_back(kFirst.first, kFirst.second);
        QCOMPARE(next_start.wait_for_file(), 0);
        QVERIFY(!next_start.cut_run(kFirst.first, kFirst.second));
        QCOMPARE(QStringList(words_on_disk(m_path).keys()), QStringList{kSecond.second});
        // The word the crash gave stays until a restore or a calibration.
        QVERIFY(not_held.not_held(kFirst.first, kFirst.second));
    }

    // A list written before runs kept what they found: its displays are cut
    // off with nothing found, so that their next job still puts them in a
    // known state.
    void an_earlier_runs_file_cuts_off_with_nothing_found()
    {
        QVERIFY(QDir().mkpath(QFileInfo(m_path).absolutePath()));
        QVERIFY(write_file(m_path, list_file({kFirst})));
        held_calibration_store not_held(m_path + QStringLiteral(".not-held"));
        held_calibration_runs runs(m_path);
        QCOMPARE(runs.load_into(not_held), 0);
        QCOMPARE(runs.cut_run(kFirst.first, kFirst.second), std::optional<found_settings>(found_settings()));
    }

    // Both lists are written in the order they changed: a display's word
    // is on the disk before the note of its run is let go.
    void the_lists_are_written_in_order()
    {
        const QString runs_path = m_path + QStringLiteral(".runs");
        held_calibration_writer writer;
        held_calibration_store not_held(m_path, &writer);
        held_calibration_runs runs(runs_path, &writer);
        held_calibration_store first_in_line(m_path + QStringLiteral(".first"), &writer);
        QCOMPARE(runs.note_start(kFirst.first, kFirst.second), 0);
        // Both changes wait in the queue behind a write held until then.
        QSemaphore queued;
        QMap<QString, not_applied_word> words_when_let_go;
        set_own_file_check([&](const QString &path) {
            if (path == first_in_line.path())
                queued.acquire();
            if (path == runs_path)
                words_when_let_go = words_on_disk(m_path);
            return 0;
        });
        first_in_line.set_word(kSecond.first, kSecond.second, not_applied_word::restorable);
        not_held.set_word(kFirst.first, kFirst.second, not_applied_word::reference_changed);
        runs.note_end(kFirst.first, kFirst.second);
        queued.release();
        QCOMPARE(runs.wait_for_file(), 0);
        QCOMPARE(words_when_let_go,
                 (QMap<QString, not_applied_word>{{kFirst.second, not_applied_word::reference_changed}}));
    }

    // What is queued when the program ends is written before it ends.
    void the_queued_writes_are_done_before_the_end()
    {
        const QString runs_path = m_path + QStringLiteral(".runs");
        auto writer = std::make_unique<held_calibration_writer>();
        held_calibration_store not_held(m_path, writer.get());
        held_calibration_runs runs(runs_path, writer.get());
        QCOMPARE(runs.note_start(kFirst.first, kFirst.second), 0);
        QCOMPARE(runs.note_start(kSecond.first, kSecond.second), 0);
        write_gate gate;
        not_held.set_word(kFirst.first, kFirst.second, not_applied_word::restorable);
        not_held.set_word(kSecond.first, kSecond.second, not_applied_word::restorable);
        runs.note_end(kFirst.first, kFirst.second);
        runs.note_end(kSecond.first, kSecond.second);
        // Let go only once the end has begun: nothing queued is written by then.
        std::unique_ptr<QThread> opener(QThread::create([&gate] {
            QThread::msleep(100);
            gate.open();
        }));
        opener->start();
        writer.reset();
        opener->wait();
        QVERIFY(words_on_disk(runs_path).isEmpty());
        QCOMPARE(words_on_disk(m_path).size(), 2);
    }

private:
    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_path;
};

int main(int argc, char **argv)
{
    const run_as_nobody_when_asked user(argc, argv);
    QCoreApplication app(argc, argv);
    tst_held_calibration_store test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_held_calibration_store.moc"
