/*
 * Drives the CTL_PLxxxSensor driver against the simulated server library, whose call log records
 * every create, advise, get, put, call and release the driver makes. The fixture loads that
 * library once, then before each test resets it and publishes a white of Y 100. Tests reshape the
 * server through configure: faults by call name, instrument counts, probe lists, noise and the
 * covered state. Start-up tests build throw-away library folders holding links to chosen server
 * files plus a registration JSON, and point the sensor library variable at them. The remaining
 * tests follow zero calibration, averaged measuring, the one-shot reading, error-code mapping,
 * cross-thread exception reports and detection through CTargetSensor.
 */
#include "call_log.h"
#include "detection_helpers.h"
#include "simulated_family_fixture.h"
#include "simulated_instrument_control.h"

#include "resources/tessaline_resources.h"
#include "sensors/COMClient.h"
#include "sensors/CTL_PLxxxSensor.h"
#include "sensors/CTargetSensor.h"
#include "sensors/SensorDetectThread.h"
#include "sensors/pl_server_registration.h"
#include "shell/library_loader.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <dlfcn.h>

#include <cmath>
#include <memory>
#include <thread>

using call_log::args_of;

namespace {

// The display the fixture publishes simulated light for; measurement_matches_the_display publishes
// on it directly.
const QString kDisplay = QStringLiteral("127.0.18.1/1");
// Loaded as the family library and opened a second time to bind plsrvSimRaiseException.
const char kServerLibrary[] = "libpl200srvr.so";
// The three files a working library folder holds; start-up rows drop one at a time to get each
// missing-file text.
const QStringList kServerFiles = {QStringLiteral("libpl200srvr.so"), QStringLiteral("liblinkmod.so"),
                                  QStringLiteral("libprobelink.so")};
// The instance text the good registration lists under BulkUsb/Enum.
const QString kUsbInstance = QStringLiteral("USB\\Vid_0686&Pid_1002\\6&1A2B3C4D&0&1");
const QString kTypeLibrary = QStringLiteral("{81480671-9287-43D4-8A21-F0CB0157077F}");
const QString kNotOpenText = QStringLiteral("No available PL sensor found.");
const QString kSeveralText = QStringLiteral("Several PL sensor are connected, please connect single PL sensor.");

// D65-like white: x 0.3127, y 0.3290.
const double kWhiteX = 0.9505;
const double kWhiteZ = 1.0890;

// Like callNames, but over a snapshot the test already holds, so names and indexed arguments come
// from the same log.
QStringList names_of(const QJsonArray &calls)
{
    QStringList names;
    for (const QJsonValue &call : calls)
        names.append(call.toObject().value(QLatin1String("call")).toString());
    return names;
}

// First element of a call's "out" array as a number; 0 when it is absent.
double out_of(const QJsonValue &call)
{
    return call.toObject().value(QLatin1String("out")).toArray().at(0).toDouble();
}

// Builds a one-entry fail_calls list. The default times of -1 is passed to the library as is. Rows
// that pass 1 expect the next identical call to succeed, as server_exceptions_are_mapped shows.
QJsonArray fail(const QString &call, quint32 code, int times = -1)
{
    // Codes above 0x7FFFFFFF, such as 0xC42E0199, are stored as their negative qint32 bit pattern.
    return QJsonArray{QJsonObject{{QStringLiteral("call"), call},
                                  {QStringLiteral("code"), qint32(code)},
                                  {QStringLiteral("times"), times}}};
}

QString server_text(quint32 code)
{
    // Eight zero-padded lowercase hex digits: 0xC42E0209 gives "PL200Srvr error 0xc42e0209".
    return QStringLiteral("PL200Srvr error 0x%1").arg(code, 8, 16, QLatin1Char('0'));
}

// A registration like the server's installer writes, with the parts a test changes.
QJsonObject registry(const QString &progIdValue, const QString &typeLibrary, const QJsonObject &services)
{
    // progIdValue becomes the default value of the PL200Srvr.Pl200 key, and typeLibrary the
    // default value of the class's TypeLib key.
    const QJsonObject classesRoot{
        {QStringLiteral("PL200Srvr.Pl200"), QJsonObject{{QString(), progIdValue}}},
        {QStringLiteral("CLSID"),
         QJsonObject{{QStringLiteral("{006B0650-AF9A-4EE1-B18F-B5740004D7CE}"),
                      QJsonObject{{QStringLiteral("TypeLib"), QJsonObject{{QString(), typeLibrary}}}}}}}};
    const QJsonObject localMachine{
        {QStringLiteral("SYSTEM"),
         QJsonObject{{QStringLiteral("ControlSet001"), QJsonObject{{QStringLiteral("Services"), services}}}}}};
    // The two hives are top-level keys named as pl_server_registration reads them in
    // registration_file.
    return QJsonObject{{QStringLiteral("classes_root"), classesRoot}, {QStringLiteral("local_machine"), localMachine}};
}

QJsonObject usb_services(const QJsonObject &instances)
{
    return QJsonObject{{QStringLiteral("BulkUsb"), QJsonObject{{QStringLiteral("Enum"), instances}}}};
}

// Count is written apart from the entries, so a test can list more instances than it counts.
// Entries are keyed "0", "1" and so on, in list order.
QJsonObject usb_instances(int count, const QStringList &instances)
{
    QJsonObject entries{{QStringLiteral("Count"), count}};
    for (int i = 0; i < instances.size(); ++i)
        entries.insert(QString::number(i), instances[i]);
    return entries;
}

// Every object the server handed out (the server object, and each object
// a member answered) was released again.
bool references_balance(const QJsonArray &calls)
{
    int handedOut = 0;
    int released = 0;
    for (const QJsonValue &value : calls) {
        const QJsonObject call = value.toObject();
        const QString name = call.value(QLatin1String("call")).toString();
        const bool succeeded = call.value(QLatin1String("result")).toInt() == 0;
        const QString out = call.value(QLatin1String("out")).toArray().at(0).toString();
        // An object counts as handed out when the server object was created, or when a call's
        // first output is a string starting with '<' (taken here as an object reference). Only
        // successful release calls balance them.
        if ((name == QLatin1String("create PL200") && succeeded) || out.startsWith(QLatin1Char('<')))
            ++handedOut;
        if (name.startsWith(QLatin1String("release ")) && succeeded)
            ++released;
    }
    // Only the totals are compared, not the pairs: one object released twice and another never
    // released would still balance.
    return handedOut == released;
}

// The registration every start-up check accepts: the expected class text, the type library in its
// exact letters, and one counted instance that matches.
QJsonObject good_registry()
{
    return registry(QStringLiteral("Pl200 Class"), kTypeLibrary, usb_services(usb_instances(1, {kUsbInstance})));
}

} // namespace

// The fixture base, built for kDisplay, supplies configure, publish, loadFamily, resetFamily,
// m_control and m_environment as used below.
class tst_pl_series : public QObject, protected simulated_family_fixture
{
    Q_OBJECT

public:
    tst_pl_series() : simulated_family_fixture(kDisplay) {}

private:
    // Keeps X/Y and Z/Y at the white's ratios so only the luminance changes: publishY(100)
    // publishes X 95.05, Y 100, Z 108.9.
    bool publishY(double Y) { return publish(kWhiteX * Y, Y, kWhiteZ * Y); }
    // Covers the probe only for the calibration, so later measurements see the published light.
    // Returns false if any of the three steps fails; a failed Calibrate leaves the cover on.
    bool zeroCalibrate(CTL_PLxxxSensor &sensor)
    {
        if (!configure({{QStringLiteral("covered"), true}}) || sensor.Calibrate() != 0)
            return false;
        return configure({{QStringLiteral("covered"), false}});
    }
    // A folder of instrument libraries holding links to |files| of the
    // simulated ones and |registration| as the registration file (none
    // when empty).
    QString libraryFolder(const QStringList &files, const QJsonObject &registration)
    {
        // Each call makes a new numbered folder under the environment's root, so data rows never
        // share files.
        const QString folder = m_environment->root() + QStringLiteral("/folder%1").arg(++m_folders);
        if (!QDir().mkpath(folder))
            return QString();
        for (const QString &file : files) {
            // QFile::link makes symbolic links to the simulated libraries rather than copies.
            if (!QFile::link(sensor_test_environment::simulatedLibraryFolder() + QLatin1Char('/') + file,
                             folder + QLatin1Char('/') + file))
                return QString();
        }
        // An empty registration writes no file at all, which is the "no registration" row.
        if (!registration.isEmpty()) {
            QFile file(folder + QStringLiteral("/automation-registry.json"));
            if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(registration).toJson()) <= 0)
                return QString();
        }
        return folder;
    }
    // A closed driver answers -99998 from every measuring member, empty strings from every text
    // getter, and false from every state query. A failed check returns from this helper only;
    // QtTest still records it against the running test.
    static void verifyClosed(CTL_PLxxxSensor &sensor)
    {
        QVERIFY(!sensor.IsOpen());
        QVERIFY(!sensor.RequiresCalibration());
        QCOMPARE(sensor.Calibrate(), -99998);
        QCOMPARE(sensor.MeasureXYZ(1), -99998);
        CCIEXYZ reading;
        QCOMPARE(sensor.GetXYZ(reading), -99998);
        QCOMPARE(sensor.SetMeasurementMode(1), -99998);
        QCOMPARE(sensor.MeasureAmbient(), -99998);
        QCOMPARE(sensor.GetMeasurementSelectorPosition(), -99998);
        QCOMPARE(sensor.SetDisplayType(1, 3), -99998);
        QCOMPARE(sensor.GetName(), QString());
        QCOMPARE(sensor.GetShortName(), QString());
        QCOMPARE(sensor.GetManufacturer(), QString());
        QCOMPARE(sensor.GetSerialNumber(), QString());
        QVERIFY(!sensor.IsInstrumentReady());
    }

    // A second handle on the server library, used only for the raise function and closed in
    // cleanupTestCase.
    void *m_serverHandle = nullptr;
    // Raises a server exception from the library's own thread. The tests expect 1 while a driver
    // is listening and 0 after the driver is released.
    int32_t (*m_raiseException)(uint32_t) = nullptr;
    // Numbers the folders libraryFolder makes; never reset, so names stay unique across all tests.
    int m_folders = 0;

private slots:
    void initTestCase()
    {
        tessaline_init_resources();
        QVERIFY(loadFamily(kServerLibrary));
        QVERIFY(load_library_functions(&m_serverHandle, sensor_test_environment::simulatedLibrary(kServerLibrary),
                                       {library_symbol(m_raiseException, "plsrvSimRaiseException")}));
    }

    void cleanupTestCase()
    {
        if (m_serverHandle)
            dlclose(m_serverHandle);
    }

    void init()
    {
        // Each test starts from a freshly reset simulated family, so faults, settings and logs
        // from the previous test do not carry over. The white is then published again.
        QVERIFY(resetFamily(0.0));
        QVERIFY(publishY(100.0));
    }

    void starts_the_server_and_releases_it()
    {
        {
            CTL_PLxxxSensor sensor;
            QVERIFY(sensor.IsOpen());
            QCOMPARE(sensor.GetLastError(), 0);
            const QJsonArray calls = m_control->calls();
            // The exact start order: create and advise the server, connect, fetch and advise the
            // instrument and its memory, then set the channel and the instrument's modes.
            QCOMPARE(names_of(calls),
                     (QStringList{QStringLiteral("create PL200"), QStringLiteral("advise PL200"),
                                  QStringLiteral("call PL200.AutoConnect"), QStringLiteral("get PL200.SinglePl"),
                                  QStringLiteral("advise IPl"), QStringLiteral("get IPl.Memory"),
                                  QStringLiteral("advise Memory"), QStringLiteral("put Memory.ChannelNO"),
                                  QStringLiteral("put IPl.SyncMode"), QStringLiteral("put IPl.AveragingMode"),
                                  QStringLiteral("call IPl.SetAnalogRange"), QStringLiteral("put IPl.DisplayMode"),
                                  QStringLiteral("put IPl.DisplayDigits")}));
            // create PL200 receives the class id in lower case, while the registration writes it
            // in capitals.
            QCOMPARE(args_of(calls[0]), (QJsonArray{QStringLiteral("{006b0650-af9a-4ee1-b18f-b5740004d7ce}")}));
            // Arguments by position in the list above: channel 0, sync mode 0, averaging mode 1,
            // analog range 2.5 and 2.5, display mode 0, display digits 1.
            QCOMPARE(args_of(calls[7]), (QJsonArray{0}));
            QCOMPARE(args_of(calls[8]), (QJsonArray{0}));
            QCOMPARE(args_of(calls[9]), (QJsonArray{1}));
            QCOMPARE(args_of(calls[10]), (QJsonArray{2.5, 2.5}));
            QCOMPARE(args_of(calls[11]), (QJsonArray{0}));
            QCOMPARE(args_of(calls[12]), (QJsonArray{1}));

            QCOMPARE(sensor.GetName(), QStringLiteral("PL-210"));
            QCOMPARE(sensor.GetShortName(), QStringLiteral("PL-210"));
            QCOMPARE(sensor.GetManufacturer(), QStringLiteral("Trelane"));
            QCOMPARE(sensor.GetSerialNumber(), QStringLiteral("21012345"));
            QVERIFY(sensor.IsInstrumentReady());
            // Cleared just before the scope ends, so the log read afterwards holds only what the
            // destructor did.
            m_control->clearCalls();
        }
        // Remote mode off, then every object handed back, the server object last.
        const QJsonArray calls = m_control->calls();
        QCOMPARE(names_of(calls).first(), QStringLiteral("put IPl.RemoteMode"));
        QCOMPARE(args_of(calls.first()), (QJsonArray{0}));
        QStringList released = names_of(m_control->calls()).filter(QStringLiteral("release"));
        // Sorted because only the last release is fixed; the others may come in any order.
        released.sort();
        QCOMPARE(released, (QStringList{QStringLiteral("release IPl"), QStringLiteral("release Memory"),
                                        QStringLiteral("release PL200"), QStringLiteral("release Probe"),
                                        QStringLiteral("release Probes")}));
        QCOMPARE(names_of(calls).last(), QStringLiteral("release PL200"));
    }

    void fixed_capabilities()
    {
        CTL_PLxxxSensor sensor;
        QVERIFY(sensor.IsOpen());
        QVERIFY(sensor.RequiresCalibration());
        QVERIFY(!sensor.IsCalibrated());
        QVERIFY(!sensor.HasMeasurementSelector());
        QVERIFY(!sensor.PollsMeasurementSelector());
        QVERIFY(!sensor.SupportsAmbient());
        QVERIFY(!sensor.SupportsDisplayTypes());
        QVERIFY(!sensor.HasLedControl());
        // Unsupported features answer -1 while open, unlike the -99998 a closed driver gives.
        QCOMPARE(sensor.SetLed(true), -1);
        QCOMPARE(sensor.AfterOpen(), 0);
        QCOMPARE(sensor.MeasureAmbient(), -1);
        QCOMPARE(sensor.GetMeasurementSelectorPosition(), -1);
        // A display type is accepted with 0 even though SupportsDisplayTypes is false.
        QCOMPARE(sensor.SetDisplayType(1, 3), 0);
        QCOMPARE(sensor.GetDisplayFlag(), 1);
        // Both ids start at 1, so the comparison shows that GetUsbIds writes 0 even when it
        // reports no ids.
        quint16 vendor = 1, product = 1;
        QVERIFY(!sensor.GetUsbIds(vendor, product));
        QCOMPARE(vendor, quint16(0));

        SensorPlacementInfo info;
        QCOMPARE(sensor.GetPlacementInfo(info), 0);
        QCOMPARE(info.calibrationPicture, QStringLiteral(":/images/Resources/trelane pl-210 sensor zero cal sm.png"));
        // The picture path must resolve inside the bundle registered in initTestCase.
        QVERIFY(QFile::exists(info.calibrationPicture));
        QCOMPARE(info.calibrationMessage,
                 QStringLiteral("Cover the sensor so light cannot reach it or move the ring to the 0-CAL position."));
        QVERIFY(info.displayPicture.isEmpty() && info.ambientPicture.isEmpty() && info.iconPicture.isEmpty());
        QVERIFY(info.selectorToAmbientPicture.isEmpty() && info.selectorToDisplayPicture.isEmpty());
        QVERIFY(info.ambientMessage.isEmpty() && info.selectorMessage.isEmpty());
        QVERIFY(info.beforeDisplayMessage.isEmpty() && info.beforeAmbientMessage.isEmpty());
    }

    void registration_decides_the_start_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QJsonObject>("registration");
        QTest::addColumn<QString>("text");
        const QJsonObject good = good_registry();
        const QString noServer = QStringLiteral("No COM Server for PL210 sensor found.");
        const QString noUsbDriver = QStringLiteral("No USB driver for PL210 sensor found.");
        QTest::newRow("registered") << kServerFiles << good << QString();
        QTest::newRow("no registration") << kServerFiles << QJsonObject() << noServer;
        QTest::newRow("another server's class")
            << kServerFiles << registry(QStringLiteral("Other Class"), kTypeLibrary, usb_services(usb_instances(1, {kUsbInstance})))
            << noServer;
        // The type library must match in letter case; the lowercased key fails with text naming
        // the expected id.
        QTest::newRow("type library in other letters")
            << kServerFiles
            << registry(QStringLiteral("Pl200 Class"), kTypeLibrary.toLower(), usb_services(usb_instances(1, {kUsbInstance})))
            << QStringLiteral("Specified TypeLibraty (UUID:{81480671-9287-43D4-8A21-F0CB0157077F}) not found.");
        QTest::newRow("no server file") << QStringList(kServerFiles.mid(1)) << good << noServer;
        QTest::newRow("no link module") << QStringList{kServerFiles[0], kServerFiles[2]} << good
                                        << QStringLiteral("No Linkmod library file found.");
        QTest::newRow("no Probelink") << QStringList(kServerFiles.mid(0, 2)) << good << QStringLiteral("No probelink library file found.");
        QTest::newRow("no USB driver service")
            << kServerFiles << registry(QStringLiteral("Pl200 Class"), kTypeLibrary, QJsonObject{{QStringLiteral("usbhub"), QJsonObject()}})
            << noUsbDriver;
        QTest::newRow("USB driver of another device")
            << kServerFiles
            << registry(QStringLiteral("Pl200 Class"), kTypeLibrary,
                        usb_services(usb_instances(1, {QStringLiteral("USB\\Vid_0686&Pid_1003\\1")})))
            << noUsbDriver;
        // Count 1 limits the search to entry 0, so the matching instance at entry 1 is never seen.
        QTest::newRow("probe listed past the count")
            << kServerFiles
            << registry(QStringLiteral("Pl200 Class"), kTypeLibrary,
                        usb_services(usb_instances(1, {QStringLiteral("USB\\Vid_0686&Pid_1003\\1"), kUsbInstance})))
            << noUsbDriver;
        // A count that is not a number finds no instance, even though entry 0 matches.
        QTest::newRow("count not a number")
            << kServerFiles
            << registry(QStringLiteral("Pl200 Class"), kTypeLibrary,
                        usb_services(QJsonObject{{QStringLiteral("Count"), QStringLiteral("many")},
                                                 {QStringLiteral("0"), kUsbInstance}}))
            << noUsbDriver;
        // A count of 2 reaches entry 1, and an instance written in capitals there is accepted.
        QTest::newRow("second instance, capitals")
            << kServerFiles
            << registry(QStringLiteral("Pl200 Class"), kTypeLibrary,
                        usb_services(usb_instances(2, {QStringLiteral("USB\\Vid_0686&Pid_1003\\1"),
                                                       QStringLiteral("USB\\VID_0686&PID_1002\\2")})))
            << QString();
    }

    void registration_decides_the_start()
    {
        QFETCH(QStringList, files);
        QFETCH(QJsonObject, registration);
        QFETCH(QString, text);
        const QString folder = libraryFolder(files, registration);
        QVERIFY(!folder.isEmpty());
        // Sets the process-wide library folder variable for this row's driver.
        sensor_test_environment::useLibraryFolder(folder);
        {
            CTL_PLxxxSensor sensor;
            QCOMPARE(sensor.GetLastErrorText(), text);
            // The driver is open exactly when no error text is expected.
            QCOMPARE(sensor.IsOpen(), text.isEmpty());
            if (!text.isEmpty()) {
                QCOMPARE(sensor.GetLastError(), -1000);
                verifyClosed(sensor);
            }
        }
        // The registration and the files are checked before the server object
        // is made; only the USB driver's after.
        const bool before = !text.isEmpty() && !text.contains(QLatin1String("USB"));
        // Rows that fail before the USB check must show no create PL200 in the log; rows with the
        // USB error or no error must show one.
        QCOMPARE(m_control->callsNamed(QStringLiteral("create PL200")).isEmpty(), before);
        // Whatever a partial start created has been released by the end of the scope.
        QVERIFY(references_balance(m_control->calls()));
    }

    void server_refusals_at_the_start_data()
    {
        QTest::addColumn<QJsonObject>("fault");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("no instrument") << QJsonObject{{QStringLiteral("device_count"), 0}} << -1000 << kNotOpenText;
        QTest::newRow("server class refused")
            << QJsonObject{{QStringLiteral("fail_calls"), fail(QStringLiteral("create PL200"), 1)}} << -1000
            << QStringLiteral("Failed in connecting signal to PL200");
        QTest::newRow("server signal refused")
            << QJsonObject{{QStringLiteral("fail_calls"), fail(QStringLiteral("advise PL200"), 1)}} << -1000
            << QStringLiteral("Failed in connecting signal to PL200");
        // open_fails with failure_code makes AutoConnect raise that code, which maps to -8506.
        QTest::newRow("AutoConnect raises")
            << QJsonObject{{QStringLiteral("open_fails"), true}, {QStringLiteral("failure_code"), qint32(0xC42E0209u)}}
            << -8506 << server_text(0xC42E0209u);
        QTest::newRow("SinglePl raises")
            << QJsonObject{{QStringLiteral("fail_calls"), fail(QStringLiteral("get PL200.SinglePl"), 0xC42E4005u)}}
            << -8507 << server_text(0xC42E4005u);
        QTest::newRow("instrument signal refused")
            << QJsonObject{{QStringLiteral("fail_calls"), fail(QStringLiteral("advise IPl"), 1)}} << -1000
            << QStringLiteral("Failed in connecting signal to PLOBJ");
        QTest::newRow("memory raises")
            << QJsonObject{{QStringLiteral("fail_calls"), fail(QStringLiteral("get IPl.Memory"), 0xC42E0199u)}}
            << -8504 << QStringLiteral("Failed to get the first channel of PL210 sensor.");
    }

    void server_refusals_at_the_start()
    {
        QFETCH(QJsonObject, fault);
        QFETCH(int, code);
        QFETCH(QString, text);
        // Faults are configured before the driver is built, because they apply to its start.
        QVERIFY(configure(fault));
        {
            CTL_PLxxxSensor sensor;
            QCOMPARE(sensor.GetLastError(), code);
            QCOMPARE(sensor.GetLastErrorText(), text);
            verifyClosed(sensor);
        }
        // Whatever the start had made is handed back.
        QVERIFY(references_balance(m_control->calls()));
    }

    void server_exceptions_are_mapped_data()
    {
        QTest::addColumn<quint32>("serverCode");
        QTest::addColumn<int>("code");
        // Seven listed server codes map to -8501 through -8507 in order; any other, including all
        // bits set, maps to -8508.
        QTest::newRow("C42E012B") << 0xC42E012Bu << -8501;
        QTest::newRow("C42E01AB") << 0xC42E01ABu << -8502;
        QTest::newRow("C42E0197") << 0xC42E0197u << -8503;
        QTest::newRow("C42E0199") << 0xC42E0199u << -8504;
        QTest::newRow("C42E0257") << 0xC42E0257u << -8505;
        QTest::newRow("C42E0209") << 0xC42E0209u << -8506;
        QTest::newRow("C42E4005") << 0xC42E4005u << -8507;
        QTest::newRow("another server code") << 0xC42E0000u << -8508;
        QTest::newRow("core's default fault") << 0xFFFFFFFFu << -8508;
    }

    void server_exceptions_are_mapped()
    {
        QFETCH(quint32, serverCode);
        QFETCH(int, code);
        CTL_PLxxxSensor sensor;
        QVERIFY(sensor.IsOpen());
        // times 1 makes only the first CalZero fail; the probe stays covered for the retry.
        QVERIFY(configure({{QStringLiteral("covered"), true},
                           {QStringLiteral("fail_calls"), fail(QStringLiteral("call IPl.CalZero"), serverCode, 1)}}));
        QCOMPARE(sensor.Calibrate(), code);
        QCOMPARE(sensor.GetLastError(), code);
        QCOMPARE(sensor.GetLastErrorText(), server_text(serverCode));
        // The client records the same mapped code that the driver returns.
        QCOMPARE(sensor.GetClient()->GetExceptionCode(), code);
        QVERIFY(!sensor.IsCalibrated());
        // The exception ended the calibration: nothing was measured.
        QVERIFY(m_control->callsNamed(QStringLiteral("call IPl.Measure")).isEmpty());
        // The fault was spent, so a second calibration succeeds without reconfiguring.
        QCOMPARE(sensor.Calibrate(), 0);
        QVERIFY(sensor.IsCalibrated());
    }

    void zero_calibration_data()
    {
        QTest::addColumn<QJsonObject>("setting");
        QTest::addColumn<double>("luminance");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("text");
        QTest::newRow("covered") << QJsonObject{{QStringLiteral("covered"), true}} << 0.0 << 0 << QString();
        // The limit lies between these two luminances: Lv 0.0004 passes, while Lv 0.0005 fails
        // with "too bright light.".
        QTest::newRow("Lv 0.0004") << QJsonObject() << 0.0004 << 0 << QString();
        QTest::newRow("Lv 0.0005") << QJsonObject() << 0.0005 << -8512 << QStringLiteral("too bright light.");
        QTest::newRow("display light") << QJsonObject() << 100.0 << -8512 << QStringLiteral("too bright light.");
        // Covered but with the server giving no value, the zero calibration fails with its own
        // text.
        QTest::newRow("no value") << QJsonObject{{QStringLiteral("covered"), true},
                                                 {QStringLiteral("family"), QJsonObject{{QStringLiteral("no_value"), true}}}}
                                  << 0.0 << -8512 << QStringLiteral("Zero calibration failed.");
    }

    void zero_calibration()
    {
        QFETCH(QJsonObject, setting);
        QFETCH(double, luminance);
        QFETCH(int, status);
        QFETCH(QString, text);
        CTL_PLxxxSensor sensor;
        QVERIFY(configure(setting));
        QVERIFY(publishY(luminance));
        // Cleared after construction so the log holds only the calibration's calls.
        m_control->clearCalls();
        QCOMPARE(sensor.Calibrate(), status);
        QCOMPARE(sensor.IsCalibrated(), status == 0);
        QCOMPARE(sensor.GetClient()->IsZeroCalibrated(), status == 0);
        QCOMPARE(sensor.GetLastError(), status);
        QCOMPARE(sensor.GetLastErrorText(), text);
        const QJsonArray calls = m_control->calls();
        // Calibration asks the instrument's number, type and probe list, selects a probe, reads
        // its serial, runs CalZero, and then makes one Measure to read Lv, sx, sy, T and duv.
        // Passing and failing rows make the same sequence.
        QCOMPARE(names_of(calls),
                 (QStringList{QStringLiteral("get IPl.Number"), QStringLiteral("get IPl.PLType"),
                              QStringLiteral("get IPl.OutputProbes"), QStringLiteral("advise Probes"),
                              QStringLiteral("call Probes.Item"), QStringLiteral("advise Probe"),
                              QStringLiteral("get Probe.SerialNO"), QStringLiteral("call IPl.CalZero"),
                              QStringLiteral("call IPl.Measure"), QStringLiteral("get Probe.Lv"),
                              QStringLiteral("get Probe.sx"), QStringLiteral("get Probe.sy"),
                              QStringLiteral("get Probe.T"), QStringLiteral("get Probe.duv")}));
        // The probe is selected by the name "P1", and Measure is called with 0.
        QCOMPARE(args_of(calls[4]), (QJsonArray{QStringLiteral("P1")}));
        QCOMPARE(args_of(calls[8]), (QJsonArray{0}));
        // Failed calibrations stop here; the repeat check below applies only to a held
        // calibration.
        if (status != 0)
            return;
        // A zero calibration holds: a second one asks nothing of the server.
        m_control->clearCalls();
        QCOMPARE(sensor.Calibrate(), 0);
        QVERIFY(m_control->calls().isEmpty());
    }

    void measuring_needs_the_zero_calibration()
    {
        CTL_PLxxxSensor sensor;
        m_control->clearCalls();
        // Measuring before a zero calibration fails with -8510 without reaching the server, and
        // leaves no reading behind.
        QCOMPARE(sensor.MeasureXYZ(1), -8510);
        QCOMPARE(sensor.GetLastErrorText(), QStringLiteral("The zero calibration is required."));
        QVERIFY(m_control->callsNamed(QStringLiteral("call IPl.Measure")).isEmpty());
        CCIEXYZ reading;
        QCOMPARE(sensor.GetXYZ(reading), -1003);
    }

    void measurement_averages_luminance_and_chromaticity_data()
    {
        QTest::addColumn<unsigned>("count");
        QTest::addColumn<int>("readings");
        // A count of 0 is raised to one reading, and GetRepeatCount reports the count actually
        // used.
        QTest::newRow("0 counts as 1") << 0u << 1;
        QTest::newRow("1") << 1u << 1;
        QTest::newRow("3") << 3u << 3;
    }

    void measurement_averages_luminance_and_chromaticity()
    {
        QFETCH(unsigned, count);
        QFETCH(int, readings);
        CTL_PLxxxSensor sensor;
        QVERIFY(zeroCalibrate(sensor));
        // Strong noise makes the readings differ, so that an average of x and
        // y differs from the chromaticity of averaged tristimulus values.
        QVERIFY(configure({{QStringLiteral("noise_seed"), 11}, {QStringLiteral("noise_relative"), 0.3}}));
        m_control->clearCalls();
        QCOMPARE(sensor.MeasureXYZ(count), 0);
        QCOMPARE(sensor.GetRepeatCount(), unsigned(readings));
        const QJsonArray measures = m_control->callsNamed(QStringLiteral("call IPl.Measure"));
        QCOMPARE(measures.size(), readings);
        for (const QJsonValue &measure : measures)
            QCOMPARE(args_of(measure), (QJsonArray{0}));
        // Lv, x and y are summed for plain means. X and Z are also summed per reading, as X =
        // x/y·Lv and Z = (1−x−y)/y·Lv, to get the averages the driver must not produce.
        double Lv = 0.0, x = 0.0, y = 0.0, X = 0.0, Z = 0.0;
        const QJsonArray luminances = m_control->callsNamed(QStringLiteral("get Probe.Lv"));
        const QJsonArray xs = m_control->callsNamed(QStringLiteral("get Probe.sx"));
        const QJsonArray ys = m_control->callsNamed(QStringLiteral("get Probe.sy"));
        QCOMPARE(luminances.size(), readings);
        for (int i = 0; i < readings; ++i) {
            Lv += out_of(luminances[i]);
            x += out_of(xs[i]);
            y += out_of(ys[i]);
            X += out_of(xs[i]) / out_of(ys[i]) * out_of(luminances[i]);
            Z += (1.0 - out_of(xs[i]) - out_of(ys[i])) / out_of(ys[i]) * out_of(luminances[i]);
        }
        Lv /= readings;
        x /= readings;
        y /= readings;

        const pl_probe_reading average = sensor.GetClient()->GetReading();
        QCOMPARE(sensor.GetClient()->GetReadingState(), 0);
        // The averaged reading carries 0 for T and duv; only Lv, x and y are averaged.
        QCOMPARE(average.T, 0.0f);
        QCOMPARE(average.duv, 0.0f);
        CCIEXYZ reading;
        QCOMPARE(sensor.GetXYZ(reading), 0);
        // The client keeps its reading as floats: 1e-5 relative covers their
        // rounding, and is far below the spread of the noisy readings.
        const double tolerance = 1e-5;
        // The driver must build XYZ from the averaged Lv, x and y, matching within float rounding.
        QVERIFY(std::abs(reading.Y - Lv) <= tolerance * Lv);
        QVERIFY(std::abs(reading.X - x / y * Lv) <= tolerance * Lv);
        QVERIFY(std::abs(reading.Z - (1.0 - x - y) / y * Lv) <= tolerance * Lv);
        if (readings > 1) {
            // What averaging X and Z instead would have given.
            QVERIFY(std::abs(reading.X - X / readings) > 1e-3 * Lv);
            QVERIFY(std::abs(reading.Z - Z / readings) > 1e-3 * Lv);
        }
        // Handed out once: the client's reading is consumed.
        QCOMPARE(sensor.GetClient()->GetReadingState(), -1);
        // Once consumed, the stored reading shows Lv -1.
        QCOMPARE(sensor.GetClient()->GetReading().Lv, -1.0f);
        QCOMPARE(sensor.GetXYZ(reading), -1003);
    }

    void measurement_matches_the_display()
    {
        CTL_PLxxxSensor sensor;
        QVERIFY(zeroCalibrate(sensor));
        // Publishes X 40, Y 50, Z 30 directly. Two noise-free readings then average back to the
        // same values.
        QVERIFY(light_channel::publish_light(kDisplay, {40.0, 50.0, 30.0}));
        QCOMPARE(sensor.MeasureXYZ(2), 0);
        CCIEXYZ reading;
        QCOMPARE(sensor.GetXYZ(reading), 0);
        // No noise configured; the probe's values pass through floats.
        QVERIFY(std::abs(reading.X - 40.0) < 1e-3);
        QVERIFY(std::abs(reading.Y - 50.0) < 1e-3);
        QVERIFY(std::abs(reading.Z - 30.0) < 1e-3);
    }

    void reading_is_handed_out_once()
    {
        CTL_PLxxxSensor sensor;
        CCIEXYZ reading;
        // Before any measurement there is nothing to hand out: -1003.
        QCOMPARE(sensor.GetXYZ(reading), -1003);
        QVERIFY(zeroCalibrate(sensor));
        QCOMPARE(sensor.MeasureXYZ(1), 0);
        QCOMPARE(sensor.GetXYZ(reading), 0);
        QVERIFY(reading.Y > 99.0);
        // No new reading: not the old one again.
        reading = CCIEXYZ();
        QCOMPARE(sensor.GetXYZ(reading), -1003);
        // A -1003 answer leaves the caller's reading untouched, so the zeroed value remains.
        QCOMPARE(reading.Y, 0.0);
    }

    void failed_measurements_data()
    {
        QTest::addColumn<QJsonObject>("fault");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("measures");
        QTest::newRow("no value") << QJsonObject{{QStringLiteral("family"), QJsonObject{{QStringLiteral("no_value"), true}}}}
                                  << -8511 << QStringLiteral("Measurement failed.") << 1;
        QTest::newRow("server exception")
            << QJsonObject{{QStringLiteral("measure_failures"), 1}, {QStringLiteral("failure_code"), qint32(0xC42E01ABu)}}
            << -8502 << server_text(0xC42E01ABu) << 1;
        // lose_device lets one Measure pass and fails the second with the given code, so the run
        // stops after two Measure calls.
        QTest::newRow("probe lost at the second reading")
            << QJsonObject{{QStringLiteral("lose_device"),
                            QJsonObject{{QStringLiteral("call"), QStringLiteral("call IPl.Measure")},
                                        {QStringLiteral("after"), 1},
                                        {QStringLiteral("code"), qint32(0xC42E0257u)}}}}
            << -8505 << server_text(0xC42E0257u) << 2;
    }

    void failed_measurements()
    {
        QFETCH(QJsonObject, fault);
        QFETCH(int, code);
        QFETCH(QString, text);
        QFETCH(int, measures);
        CTL_PLxxxSensor sensor;
        QVERIFY(zeroCalibrate(sensor));
        QVERIFY(configure(fault));
        m_control->clearCalls();
        // MeasureXYZ(3) stops at the first failure: the no-value and exception rows after one
        // Measure, the lost probe after two.
        QCOMPARE(sensor.MeasureXYZ(3), code);
        QCOMPARE(sensor.GetLastError(), code);
        QCOMPARE(sensor.GetLastErrorText(), text);
        QCOMPARE(m_control->callsNamed(QStringLiteral("call IPl.Measure")).size(), measures);
        // A failed run leaves no partial average behind: the state is -1 and the reading has no
        // value.
        QCOMPARE(sensor.GetClient()->GetReadingState(), -1);
        QVERIFY(!sensor.GetClient()->GetReading().hasValue());
        CCIEXYZ reading;
        QCOMPARE(sensor.GetXYZ(reading), -1003);
    }

    // A reading can fail without any code: the probe object is gone. It must
    // not be averaged into a success.
    void failed_reading_without_a_code_is_an_error()
    {
        CTL_PLxxxSensor sensor;
        QVERIFY(zeroCalibrate(sensor));
        // An empty probe list makes every later lookup of the first probe fail.
        QVERIFY(configure({{QStringLiteral("family"), QJsonObject{{QStringLiteral("probes"), QJsonArray()}}}}));
        // The probe list answers no first probe now: the old probe is dropped.
        QCOMPARE(sensor.GetSerialNumber(), QString());
        QCOMPARE(sensor.GetLastErrorText(), QStringLiteral("Failed to get the first probe of PL210 sensor."));
        // Measuring then fails with -1000 and its own text, instead of averaging nothing into a
        // success.
        QCOMPARE(sensor.MeasureXYZ(2), -1000);
        QCOMPARE(sensor.GetLastError(), -1000);
        QCOMPARE(sensor.GetLastErrorText(), QStringLiteral("No available probe found."));
        CCIEXYZ reading;
        QCOMPARE(sensor.GetXYZ(reading), -1003);
    }

    void two_instruments()
    {
        CTL_PLxxxSensor sensor;
        QVERIFY(zeroCalibrate(sensor));
        QVERIFY(sensor.IsCalibrated());
        // A second instrument appears after calibration. Each call then fails with -1000 and the
        // several-instruments text, and the names fall back to the generic ones.
        QVERIFY(configure({{QStringLiteral("device_count"), 2}}));
        QCOMPARE(sensor.MeasureXYZ(1), -1000);
        QCOMPARE(sensor.GetLastErrorText(), kSeveralText);
        QCOMPARE(sensor.SetMeasurementMode(1), -1000);
        QCOMPARE(sensor.GetSerialNumber(), QString());
        QCOMPARE(sensor.GetLastErrorText(), kSeveralText);
        QVERIFY(!sensor.IsInstrumentReady());
        QCOMPARE(sensor.GetName(), QStringLiteral("Trelane PL-xxx"));
        QCOMPARE(sensor.GetShortName(), QStringLiteral("TL PL-xxx"));
        QCOMPARE(sensor.Calibrate(), -1000);
        QCOMPARE(sensor.GetLastErrorText(), kSeveralText);
        // The calibration is lost as well, not just suspended.
        QVERIFY(!sensor.IsCalibrated());

        // One again: the zero calibration must be repeated.
        QVERIFY(configure({{QStringLiteral("device_count"), 1}}));
        // With one instrument again, measuring needs a fresh zero calibration (-8510) until
        // zeroCalibrate runs.
        QCOMPARE(sensor.MeasureXYZ(1), -8510);
        QVERIFY(zeroCalibrate(sensor));
        QCOMPARE(sensor.MeasureXYZ(1), 0);
    }

    void model_check_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<bool>("ready");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shortName");
        QTest::newRow("PL-210") << QStringLiteral("PL-210") << true << QStringLiteral("PL-210") << QStringLiteral("PL-210");
        QTest::newRow("PL-400") << QStringLiteral("PL-400") << true << QStringLiteral("PL-400") << QStringLiteral("PL-400");
        // A missing model text still counts as ready but takes the generic names; another model is
        // refused.
        QTest::newRow("no model text") << QString() << true << QStringLiteral("Trelane PL-xxx") << QStringLiteral("TL PL-xxx");
        QTest::newRow("another analyser") << QStringLiteral("CA-310") << false << QStringLiteral("Trelane PL-xxx")
                                          << QStringLiteral("TL PL-xxx");
    }

    void model_check()
    {
        QFETCH(QString, model);
        QFETCH(bool, ready);
        QFETCH(QString, name);
        QFETCH(QString, shortName);
        // The product is set before the driver is built, because it is read during the start.
        QVERIFY(configure({{QStringLiteral("product"), model}}));
        CTL_PLxxxSensor sensor;
        QVERIFY(sensor.IsOpen());
        QCOMPARE(sensor.IsInstrumentReady(), ready);
        QCOMPARE(sensor.GetName(), name);
        QCOMPARE(sensor.GetShortName(), shortName);
        if (!ready) {
            // A refused model blocks mode setting and calibration with -1000.
            QCOMPARE(sensor.GetLastErrorText(), QStringLiteral("Connected sensor is not PL210 model."));
            QCOMPARE(sensor.SetMeasurementMode(1), -1000);
            QCOMPARE(sensor.Calibrate(), -1000);
        }
    }

    void serial_number_failures_data()
    {
        QTest::addColumn<QJsonObject>("fault");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        // An empty serial gives -1000. A raising serial read and a failing probe list both map to
        // -8503 with the same text.
        QTest::newRow("empty") << QJsonObject{{QStringLiteral("serial"), QString()}} << -1000
                               << QStringLiteral("No available serial number found.");
        QTest::newRow("raises") << QJsonObject{{QStringLiteral("fail_calls"), fail(QStringLiteral("get Probe.SerialNO"), 0xC42E0197u)}}
                                << -8503 << QStringLiteral("No available probe found.");
        QTest::newRow("no probe list")
            << QJsonObject{{QStringLiteral("fail_calls"), fail(QStringLiteral("get IPl.OutputProbes"), 0xC42E0197u)}} << -8503
            << QStringLiteral("No available probe found.");
    }

    void serial_number_failures()
    {
        QFETCH(QJsonObject, fault);
        QFETCH(int, code);
        QFETCH(QString, text);
        CTL_PLxxxSensor sensor;
        QVERIFY(configure(fault));
        QCOMPARE(sensor.GetSerialNumber(), QString());
        QCOMPARE(sensor.GetLastError(), code);
        QCOMPARE(sensor.GetLastErrorText(), text);
        // The client keeps no serial after any of these failures.
        QCOMPARE(sensor.GetClient()->GetSerialNumber(), QString());
    }

    void measurement_mode()
    {
        CTL_PLxxxSensor sensor;
        // Only mode 1 is accepted. The rejected mode 2 asks nothing of the server, and mode 1
        // selects the probe with a single Probes.Item call.
        QCOMPARE(sensor.SetMeasurementMode(2), -1);
        QCOMPARE(sensor.SetMeasurementMode(1), 0);
        QCOMPARE(sensor.GetMeasurementMode(), 1);
        QCOMPARE(m_control->callsNamed(QStringLiteral("call Probes.Item")).size(), 1);
    }

    // The server reports from a thread of its own: the report reaches the
    // client only through the event loop of the client's thread.
    void exception_from_the_server_thread_arrives_queued()
    {
        CTL_PLxxxSensor sensor;
        QVERIFY(sensor.IsOpen());
        // 1 shows that a live driver received the report.
        QCOMPARE(m_raiseException(0xC42E012Bu), 1);
        // Nothing changes until the driver's thread runs its event loop.
        QCOMPARE(sensor.GetLastError(), 0);
        QCOMPARE(sensor.GetLastErrorText(), QString());
        QCoreApplication::processEvents();
        QCOMPARE(sensor.GetLastError(), -8501);
        QCOMPARE(sensor.GetLastErrorText(), server_text(0xC42E012Bu));
    }

    void exception_from_the_server_thread_after_release_is_dropped()
    {
        {
            CTL_PLxxxSensor sensor;
            QVERIFY(sensor.IsOpen());
        }
        // 0 shows that no driver is listening; processing events afterwards must deliver nothing
        // to the destroyed driver.
        QCOMPARE(m_raiseException(0xC42E012Bu), 0);
        QCoreApplication::processEvents();
    }

    // A call from a thread other than the driver's sees its own exception at
    // once, without the driver's event loop.
    void exception_inside_a_call_from_another_thread_is_seen_at_once()
    {
        CTL_PLxxxSensor sensor;
        QVERIFY(configure({{QStringLiteral("covered"), true},
                           {QStringLiteral("fail_calls"), fail(QStringLiteral("call IPl.CalZero"), 0xC42E0197u, 1)}}));
        int status = 0;
        // Calibrate runs on a plain std::thread with no event loop, yet its status already carries
        // the mapped exception code.
        std::thread caller([&] { status = sensor.Calibrate(); });
        caller.join();
        QCOMPARE(status, -8503);
        QCOMPARE(sensor.GetLastError(), -8503);
        // The probe objects that call made belong to the driver's thread.
        QVERIFY(!sensor.GetClient()->children().isEmpty());
        for (const QObject *child : sensor.GetClient()->children())
            QCOMPARE(child->thread(), sensor.thread());
    }

    void detected_in_the_factory_order()
    {
        const QString folder = libraryFolder(kServerFiles, good_registry());
        QVERIFY(!folder.isEmpty());
        sensor_test_environment::useLibraryFolder(folder);
        CTargetSensor factory;
        QString name;
        bool offered = false;
        // Type 8 is offered only because the folder holds the server files.
        QVERIFY(factory.GetSensorTypeName(8, name, offered));
        QVERIFY(offered);
        // Records the factory's detection events for comparison with found_after.
        detection::recorder record(factory);
        QVERIFY(factory.DetectSensor());
        QCOMPARE(factory.GetSensorType(), 8);
        QVERIFY(factory.GetSensor()->IsOpen());
        // i1Pro, i1Display, i1Studio, Spyder3/4/5, i1Display Pro and Hubble come first.
        QCOMPARE(record.events, detection::found_after(6, QStringLiteral("PL-210")));
    }

    void ignored_cleanly_when_absent()
    {
        // The server file is missing: type 8 is not offered, and neither detection nor an explicit
        // SetSensorType(8) makes any server call.
        const QString folder = libraryFolder(kServerFiles.mid(1), good_registry());
        QVERIFY(!folder.isEmpty());
        sensor_test_environment::useLibraryFolder(folder);
        CTargetSensor factory;
        QString name;
        bool offered = true;
        QVERIFY(factory.GetSensorTypeName(8, name, offered));
        QVERIFY(!offered);
        QVERIFY(!factory.DetectSensor());
        QCOMPARE(factory.GetSensorType(), 0);
        QVERIFY(m_control->calls().isEmpty());
        QCOMPARE(factory.SetSensorType(8), -1000);
        QVERIFY(m_control->calls().isEmpty());
    }

    // Found on the detection thread, the driver and every server object move
    // to the factory's thread, and so do the server's later reports.
    void found_on_the_detection_thread_reports_to_the_owner()
    {
        const QString folder = libraryFolder(kServerFiles, good_registry());
        QVERIFY(!folder.isEmpty());
        sensor_test_environment::useLibraryFolder(folder);
        CTargetSensor factory;
        bool complete = false;
        connect(&factory, &CTargetSensor::sensorDetectionComplete, this, [&] { complete = true; });
        {
            // The detection thread object is destroyed at the end of this scope, before the driver
            // is examined.
            SensorDetectThread thread(&factory);
            thread.startDetection();
            // QTRY_VERIFY spins the event loop until the completion signal arrives or it times
            // out.
            QTRY_VERIFY(complete);
        }
        auto *sensor = qobject_cast<CTL_PLxxxSensor *>(factory.GetSensor());
        QVERIFY(sensor);
        // The client and each of its children must now belong to this thread, not to the finished
        // detection thread.
        QCOMPARE(sensor->GetClient()->thread(), QThread::currentThread());
        for (const QObject *child : sensor->GetClient()->children())
            QCOMPARE(child->thread(), QThread::currentThread());
        QCOMPARE(m_raiseException(0xC42E0209u), 1);
        // The raised report must arrive through this thread's event loop, which QTRY_COMPARE keeps
        // running.
        QTRY_COMPARE(sensor->GetLastError(), -8506);
        QVERIFY(zeroCalibrate(*sensor));
        QCOMPARE(sensor->MeasureXYZ(1), 0);
    }

    void registration_file_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("progId");
        QTest::addColumn<QStringList>("services");
        QTest::addColumn<QString>("count");
        const QByteArray good = QJsonDocument(good_registry()).toJson();
        QTest::newRow("good") << good << QStringLiteral("Pl200 Class") << QStringList{QStringLiteral("BulkUsb")}
                              << QStringLiteral("1");
        // Key lookup ignores letter case, while childKeys returns names spelled as the file writes
        // them, such as "bulkusb".
        QTest::newRow("key names in other letters")
            << QByteArray(R"({"CLASSES_ROOT": {"pl200srvr.pl200": {"": "Pl200 Class"}},
                             "Local_Machine": {"system": {"controlset001": {"services": {"bulkusb": {"enum": {"COUNT": "2"}}}}}}})")
            << QStringLiteral("Pl200 Class") << QStringList{QStringLiteral("bulkusb")} << QStringLiteral("2");
        // A string or number where a key object is expected is not read as a key: the
        // PL200Srvr.Pl200 text stored directly gives no value.
        QTest::newRow("values are not keys")
            << QByteArray(R"({"classes_root": {"PL200Srvr.Pl200": "Pl200 Class"},
                             "local_machine": {"SYSTEM": {"ControlSet001": {"Services": {"BulkUsb": 1}}}}})")
            << QString() << QStringList() << QString();
        QTest::newRow("not JSON") << QByteArray("[Pl200]\nCount=1\n") << QString() << QStringList() << QString();
        QTest::newRow("empty") << QByteArray() << QString() << QStringList() << QString();
    }

    void registration_file()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, progId);
        QFETCH(QStringList, services);
        QFETCH(QString, count);
        // A folder with no links and no registration; the content is then written by hand, so even
        // empty or non-JSON content exists as the file.
        const QString folder = libraryFolder({}, QJsonObject());
        QVERIFY(!folder.isEmpty());
        QFile file(folder + QStringLiteral("/automation-registry.json"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(content), qint64(content.size()));
        file.close();
        sensor_test_environment::useLibraryFolder(folder);
        const pl_server_registration registration;
        using hive = pl_server_registration::hive;
        QCOMPARE(registration.value(hive::classes_root, QStringLiteral("PL200Srvr.Pl200")), progId);
        QCOMPARE(registration.childKeys(hive::local_machine, QStringLiteral("SYSTEM/ControlSet001/Services")), services);
        QCOMPARE(registration.value(hive::local_machine, QStringLiteral("SYSTEM/ControlSet001/Services/BulkUsb/Enum"),
                                    QStringLiteral("Count")),
                 count);
        // The hives are apart.
        QCOMPARE(registration.value(hive::local_machine, QStringLiteral("PL200Srvr.Pl200")), QString());
        // A path that does not exist gives an empty list, not an error.
        QCOMPARE(registration.childKeys(hive::classes_root, QStringLiteral("nothing/here")), QStringList());
    }

    void registration_file_absent()
    {
        // The empty folder holds no registration, so lookups give nothing and no program file is
        // listed.
        sensor_test_environment::useLibraryFolder(m_environment->emptyFolder());
        const pl_server_registration registration;
        QCOMPARE(registration.value(pl_server_registration::hive::classes_root, QStringLiteral("PL200Srvr.Pl200")),
                 QString());
        QVERIFY(!pl_server_registration::programFolderLists(QStringLiteral("probelink.dll")));
        // Also restores the default simulated folder for the tests that follow.
        sensor_test_environment::useLibraryFolder(sensor_test_environment::simulatedLibraryFolder());
        // In the simulated folder both names are reported present, whatever their letter case.
        QVERIFY(pl_server_registration::programFolderLists(QStringLiteral("Probelink.DLL")));
        QVERIFY(pl_server_registration::programFolderLists(QStringLiteral("Linkmod.dll")));
    }
};

QTEST_GUILESS_MAIN(tst_pl_series)
#include "tst_pl_series.moc"
