// A file replaced through a file of the program's own: what it leaves in its
// folder, that a link in its place is replaced and never written through,
// and that a failure at any step leaves the previous file as it was.
#include "shell/own_file.h"
#include "shell/save_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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

QString system_reason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

class tst_own_file : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_folder = std::make_unique<QTemporaryDir>();
        QVERIFY(m_folder->isValid());
        m_path = m_folder->path() + QStringLiteral("/list.dat");
    }
    void cleanup() { set_own_file_check({}); }

    // A new file and a file replaced: the folder holds the file alone.
    void writes_and_replaces_in_one_step()
    {
        QString reason = QStringLiteral("left from before");
        QCOMPARE(save_own_file(m_path, "first", &reason), 0);
        QCOMPARE(reason, QString());
        QCOMPARE(read_file(m_path), QByteArray("first"));
        QCOMPARE(save_own_file(m_path, "second", &reason), 0);
        QCOMPARE(read_file(m_path), QByteArray("second"));
        QCOMPARE(QDir(m_folder->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("list.dat")});
    }

    // A link in the file's place, to a file or to nowhere, is replaced
    // itself: what it leads to stays as it was.
    void a_link_is_replaced_not_followed_data()
    {
        QTest::addColumn<bool>("leads_to_a_file");
        QTest::newRow("to a file") << true;
        QTest::newRow("to nowhere") << false;
    }
    void a_link_is_replaced_not_followed()
    {
        QFETCH(bool, leads_to_a_file);
        const QString elsewhere = m_folder->path() + QStringLiteral("/elsewhere.dat");
        if (leads_to_a_file)
            QVERIFY(write_file(elsewhere, "theirs"));
        QVERIFY(QFile::link(elsewhere, m_path));

        QCOMPARE(save_own_file(m_path, "ours"), 0);
        QVERIFY(!QFileInfo(m_path).isSymLink());
        QCOMPARE(read_file(m_path), QByteArray("ours"));
        QCOMPARE(QFileInfo::exists(elsewhere), leads_to_a_file);
        QCOMPARE(read_file(elsewhere), leads_to_a_file ? QByteArray("theirs") : QByteArray());
    }

    // Each failure: its code, the system's reason, the previous file (or
    // what stands in its place) as it was, and no temporary file left.
    void a_failure_leaves_the_previous_file_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("error");
        QTest::newRow("full disk") << QStringLiteral("full disk") << int(kSaveFileWriteFailed) << ENOSPC;
        QTest::newRow("no folder") << QStringLiteral("no folder") << int(kSaveFileCannotOpen) << ENOENT;
        QTest::newRow("a folder in its place") << QStringLiteral("folder") << int(kSaveFileWriteFailed) << EISDIR;
        QTest::newRow("read-only folder") << QStringLiteral("read-only") << int(kSaveFileCannotOpen) << EACCES;
    }
    void a_failure_leaves_the_previous_file()
    {
        QFETCH(QString, how);
        QFETCH(int, code);
        QFETCH(int, error);
        if (how == QLatin1String("read-only") && ::geteuid() == 0)
            QSKIP("Run as root, who writes in a read-only folder all the same: the full disk stands for it.");
        QString path = m_path;
        if (how == QLatin1String("no folder")) {
            path = m_folder->path() + QStringLiteral("/missing/list.dat");
        } else if (how == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(path));
        } else {
            QVERIFY(write_file(path, "before"));
            if (how == QLatin1String("full disk"))
                set_own_file_check([](const QString &) { return ENOSPC; });
            else
                QVERIFY(QFile::setPermissions(m_folder->path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        }
        const QStringList before =
            QDir(m_folder->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

        QString reason;
        QCOMPARE(save_own_file(path, "after", &reason), code);
        QCOMPARE(reason, system_reason(error));
        QCOMPARE(QDir(m_folder->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
        if (how == QLatin1String("folder"))
            QVERIFY(QFileInfo(path).isDir());
        else if (how != QLatin1String("no folder"))
            QCOMPARE(read_file(path), QByteArray("before"));
        QVERIFY(QFile::setPermissions(m_folder->path(),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    }

private:
    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_path;
};

QTEST_GUILESS_MAIN(tst_own_file)
#include "tst_own_file.moc"
