/*
 * Tests serial port presence and the port watcher. com_port_present decides whether a COMn name is
 * present among enumerated records, honouring an environment override that points the name at
 * another device path. init and cleanup clear those overrides around every test. The watcher reads
 * ports through setPortSource, which swaps in a lambda for the machine's list. poll_now compares
 * each new list with the last by device path and emits deviceDiscovered or deviceRemoved with the
 * record. The last test lets the watcher poll on its own, sped up through the wait service's time
 * scale.
 */
#include "display_protocol/wait_service.h"
#include "shell/serial_port_watcher.h"
#include "tests/shell/serial_test_ports.h"

#include <QFileInfo>
#include <QMutex>
#include <QThread>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Device path of the record carried as the first argument of the i-th signal the spy caught.
QString path_in(const QSignalSpy &spy, int i)
{
    return spy.at(i).at(0).value<serial_port_record>().physName;
}

} // namespace

class tst_serial_port_watcher : public QObject
{
    Q_OBJECT

private slots:
    void init() { clear_serial_port_overrides(); }
    void cleanup() { clear_serial_port_overrides(); }

    void present_names_data();
    void present_names();
    void ports_come_and_go_by_device_path();
    void a_named_pseudo_terminal_comes_and_goes();
    void polls_on_the_wait_service_scale();
};

void tst_serial_port_watcher::present_names_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("override");
    QTest::addColumn<QStringList>("ports");
    QTest::addColumn<bool>("present");

    // COM3's default device path is /dev/ttyS2, so enumerating that path makes COM3 present but
    // not COM4.
    const QStringList ttyS2{QStringLiteral("/dev/ttyS2")};
    QTest::newRow("enumerated at its default path") << "COM3" << "" << ttyS2 << true;
    QTest::newRow("any letter case") << "com3" << "" << ttyS2 << true;
    QTest::newRow("another port enumerated") << "COM4" << "" << ttyS2 << false;
    QTest::newRow("nothing enumerated") << "COM1" << "" << QStringList() << false;
    QTest::newRow("not a port name") << "LPT1" << "" << ttyS2 << false;
    QTest::newRow("overridden to an enumerated adapter") << "COM3" << "/dev/ttyUSB0"
                                                         << QStringList{QStringLiteral("/dev/ttyUSB0")} << true;
    // An override replaces the default path: once it is set, /dev/ttyS2 in the list no longer
    // counts for COM3.
    QTest::newRow("overridden away from its default") << "COM3" << "/dev/ttyUSB7" << ttyS2 << false;
    // A character device at the override path counts as present even with nothing enumerated,
    // while a plain file or a missing path does not.
    QTest::newRow("overridden to a character device") << "COM3" << "/dev/null" << QStringList() << true;
    QTest::newRow("overridden to a plain file") << "COM3" << "<file>" << QStringList() << false;
    QTest::newRow("overridden to nothing") << "COM3" << "/dev/no-such-port" << QStringList() << false;
}

void tst_serial_port_watcher::present_names()
{
    QFETCH(QString, name);
    QFETCH(QString, override);
    QFETCH(QStringList, ports);
    QFETCH(bool, present);
    QTemporaryDir dir;
    if (override == QLatin1String("<file>")) {
        override = dir.filePath(QStringLiteral("not-a-port"));
        QFile file(override);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    if (!override.isEmpty())
        qputenv("TESSALINE_SERIAL_PORT_COM3", override.toLocal8Bit());
    QList<serial_port_record> records;
    for (const QString &path : ports)
        records.append(serial_port_at(path));
    QCOMPARE(com_port_present(name, records), present);
}

void tst_serial_port_watcher::ports_come_and_go_by_device_path()
{
    QList<serial_port_record> machine;
    serial_port_watcher watcher;
    watcher.setPortSource([&machine] { return machine; });
    QSignalSpy discovered(&watcher, &serial_port_watcher::deviceDiscovered);
    QSignalSpy removed(&watcher, &serial_port_watcher::deviceRemoved);

    // Whatever the real machine had is gone once the source is replaced.
    watcher.poll_now();
    QVERIFY(watcher.ports().isEmpty());
    // Clears any removals of the real machine's ports so that later counts start from zero.
    removed.clear();
    QCOMPARE(discovered.count(), 0);

    machine = {serial_port_at(QStringLiteral("/dev/ttyUSB0"), QStringLiteral("adapter")),
               serial_port_at(QStringLiteral("/dev/ttyS1"))};
    watcher.poll_now();
    QCOMPARE(discovered.count(), 2);
    QCOMPARE(removed.count(), 0);
    QCOMPARE(watcher.ports().size(), 2);
    // The two discoveries may arrive in either order, so the adapter's record is picked out by its
    // path.
    const serial_port_record adapter = [&] {
        for (const QList<QVariant> &signal : discovered) {
            const serial_port_record record = signal.at(0).value<serial_port_record>();
            if (record.physName == QLatin1String("/dev/ttyUSB0"))
                return record;
        }
        return serial_port_record();
    }();
    QCOMPARE(adapter.friendName, QStringLiteral("adapter"));

    // The same paths under another description are the same ports.
    discovered.clear();
    machine[0].friendName = QStringLiteral("renamed");
    watcher.poll_now();
    QCOMPARE(discovered.count(), 0);
    QCOMPARE(removed.count(), 0);

    // Dropping the first entry removes /dev/ttyUSB0; /dev/ttyS1 stays and is not reported again.
    machine.removeFirst();
    watcher.poll_now();
    QCOMPARE(removed.count(), 1);
    QCOMPARE(path_in(removed, 0), QStringLiteral("/dev/ttyUSB0"));
    QCOMPARE(discovered.count(), 0);
}

void tst_serial_port_watcher::a_named_pseudo_terminal_comes_and_goes()
{
    serial_port_watcher watcher;
    watcher.setPortSource([] { return QList<serial_port_record>(); });
    watcher.poll_now();
    QSignalSpy discovered(&watcher, &serial_port_watcher::deviceDiscovered);
    QSignalSpy removed(&watcher, &serial_port_watcher::deviceRemoved);

    // The terminal's path becomes the COM3 override, so this port exists only through the override
    // and not through the source, which stays empty.
    pseudo_terminal terminal;
    QVERIFY(!terminal.path().isEmpty());
    qputenv("TESSALINE_SERIAL_PORT_COM3", terminal.path().toLocal8Bit());
    // com_port_present finds it with no records at all, and the next poll reports it with COM3 as
    // its friendly name.
    QVERIFY(com_port_present(QStringLiteral("COM3"), {}));
    watcher.poll_now();
    QCOMPARE(discovered.count(), 1);
    QCOMPARE(path_in(discovered, 0), terminal.path());
    QCOMPARE(discovered.at(0).at(0).value<serial_port_record>().friendName, QStringLiteral("COM3"));

    terminal.close();
    // A terminal opened next, here or by any process on the machine, may
    // take the number the closed one had.
    pseudo_terminal next;
    QVERIFY(!next.path().isEmpty());
    // COM3 must count as gone even if the next terminal has reused the closed one's path, so
    // presence cannot rest on that path merely existing.
    QVERIFY(!com_port_present(QStringLiteral("COM3"), {}));
    watcher.poll_now();
    QCOMPARE(removed.count(), 1);
    // The removal carries the path the closed terminal had, not anything about the new terminal.
    QCOMPARE(path_in(removed, 0), terminal.path());
}

void tst_serial_port_watcher::polls_on_the_wait_service_scale()
{
    // A second of nominal time passes in 10 ms.
    const double scale = wait_service::time_scale();
    // The watcher is built while the scale is 0.01, and the saved scale comes back straight after.
    // The test therefore relies on the watcher taking its polling interval when it is constructed.
    wait_service::set_time_scale(0.01);
    // Guards machine and read_elsewhere, which the source reads and writes on the polling thread
    // while the test appends from the main thread.
    QMutex lock;
    QList<serial_port_record> machine;
    // Stays true only while every call of the source runs off the main thread; a single call on
    // the main thread makes it false for good.
    bool read_elsewhere = true;
    serial_port_watcher watcher;
    wait_service::set_time_scale(scale);
    // The timed reads keep the slow port list off this thread.
    watcher.setPortSource([&] {
        QMutexLocker locked(&lock);
        read_elsewhere = read_elsewhere && QThread::currentThread() != QCoreApplication::instance()->thread();
        return machine;
    });
    QSignalSpy removed(&watcher, &serial_port_watcher::deviceRemoved);
    // Waits until a timed poll has replaced whatever the real machine had with the empty list.
    QTRY_VERIFY(watcher.ports().isEmpty());
    QSignalSpy discovered(&watcher, &serial_port_watcher::deviceDiscovered);
    {
        QMutexLocker locked(&lock);
        machine.append(serial_port_at(QStringLiteral("/dev/ttyACM0")));
    }
    QTRY_COMPARE(discovered.count(), 1);
    QCOMPARE(path_in(discovered, 0), QStringLiteral("/dev/ttyACM0"));
    // Locked to read read_elsewhere while the watcher may still be polling on another thread.
    QMutexLocker locked(&lock);
    QVERIFY(read_elsewhere);
}

QTEST_GUILESS_MAIN(tst_serial_port_watcher)
#include "tst_serial_port_watcher.moc"
