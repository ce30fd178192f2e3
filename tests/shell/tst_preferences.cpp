/*
 * Tests CPreferences against files built by preferences_file_builder.h: loading each version, the
 * codes and defaults for missing or unreadable files, setting bad files aside under kept names,
 * and saving without ever leaving a half-written file. Each test runs under a temporary HOME whose
 * Documents folder is removed first, so every record starts with no file. A record saves when it
 * is destroyed, so shutdown behaviour is checked by reading the file after a scope closes.
 * written_by serialises a record in memory so it can be compared with a built file, header
 * included.
 */
#include "colour/luminance_units.h"
#include "preferences_file_builder.h"
#include "shell/folders.h"
#include "shell/kept_copy.h"
#include "shell/preferences.h"
#include "shell/shell_registry.h"
#include "shell/unreadable_preferences_text.h"
#include "tests/support/special_files.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <climits>
#include <csignal>
#include <memory>
#include <sys/resource.h>

namespace {

QByteArray read_file(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file gives an empty array, so a comparison against expected bytes
    // fails instead of the test stopping.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool write_file(const QString &path, const QByteArray &bytes)
{
    // The preferences folder is removed before each test, so it is made first. mkpath's result is
    // not checked; a failure shows up as the open failing.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Serialises the record with its own Write at stream version 12 without touching disk. The output
// includes magic and version, since it is compared with the builder's whole version-124 file.
QByteArray written_by(CPreferences &preferences)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QDataStream stream(&buffer);
    stream.setVersion(12);
    preferences.Write(stream);
    return bytes;
}

// A file whose every field differs from its default.
preferences_fields unusual_fields()
{
    preferences_fields f;
    f.bytes1To4 = {{9, 8, 7, 6}};
    f.word5LowByte = 0xC5;
    f.calibrationSteps = 64;
    f.byte6 = 4;
    f.brightnessMode = 2;
    f.lowLightAveraging = 1;
    f.bytes7To9 = {{5, 4, 3}};
    f.luminanceUnits = 1;
    f.bytes10To11 = {{7, 7}};
    f.position1 = QPoint(-10, 20);
    f.position2 = QPoint(300, -400);
    f.serialPort = QStringLiteral("COM7");
    // Bytes 12 to 35 become 100 through 123, so a shifted or dropped byte changes the output.
    for (size_t i = 0; i < f.bytes12To35.size(); ++i)
        f.bytes12To35[i] = quint8(100 + i);
    f.extendedStabilisation = 1;
    f.calibrationMethod = 1;
    f.flags = 0x04;
    f.backlightType = 2;
    f.mainWindowGeometry = QByteArray("geometry");
    f.mainWindowState = QByteArray("state");
    f.informationDialogGeometry = QByteArray("dialog");
    f.suppressed = {1, 4, 1100};
    f.recentFiles = QStringList{QStringLiteral("/a/x.tslw"), QStringLiteral("/b/y.tslw")};
    f.lastUpdateCheck = QDateTime(QDate(2020, 5, 6), QTime(7, 8, 9), Qt::UTC);
    f.autoUpdateCheck = 0;
    f.font = QFont(QStringLiteral("Courier"), 14);
    f.engineBytes = {{3, 1, 0, 5, 1, 6}};
    f.texts = {{QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")}};
    // 0x0605 is read back whole by GetUniformityPointCounts, so both of its low bytes must
    // survive. The other two numbers are checked only through the rewritten file.
    f.numbers = {{0x0605, -7, 123456}};
    f.lateBytes = {{20, 0, 2, 9}};
    f.speechLocale = QStringLiteral("de_DE");
    return f;
}

// What a record holds after loading a file of |version| made of |file|.
preferences_fields expected_after_loading(const preferences_fields &file, int version)
{
    // Starts from the file's own fields and restores the default of each field that a file of this
    // version is expected not to supply.
    preferences_fields e = file;
    const preferences_fields defaults;
    // Versions 0 and 100 fall here too, so the test expects every version up to 120 to load with
    // the same layout.
    if (version < 121) {
        e.suppressed = defaults.suppressed;
        e.recentFiles = defaults.recentFiles;
        e.lastUpdateCheck = defaults.lastUpdateCheck;
        e.autoUpdateCheck = defaults.autoUpdateCheck;
    }
    if (version < 122)
        e.font = defaults.font;
    if (version < 123) {
        e.texts = defaults.texts;
        e.numbers = defaults.numbers;
    }
    // Below 124 the test expects more than the missing fields back at their defaults: steps,
    // method, flags, engine bytes and window layout also return to defaults even though the file
    // carries them. The three byte arrays become empty, as they are written by default.
    if (version < 124) {
        e.engineBytes = defaults.engineBytes;
        e.lateBytes = defaults.lateBytes;
        e.speechLocale = defaults.speechLocale;
        e.calibrationSteps = defaults.calibrationSteps;
        e.calibrationMethod = defaults.calibrationMethod;
        e.flags = defaults.flags;
        e.mainWindowGeometry = e.mainWindowState = e.informationDialogGeometry = QByteArray();
    }
    return e;
}

} // namespace

class tst_preferences : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void no_file_gives_defaults_and_shutdown_writes_it();
    void default_file_byte_layout();
    void round_trip_of_every_field();
    void older_versions_load_exactly_their_fields_data();
    void older_versions_load_exactly_their_fields();
    void unreadable_files_give_codes_and_defaults_data();
    void unreadable_files_give_codes_and_defaults();
    void truncation_anywhere_gives_pure_defaults();
    void unreadable_file_is_kept_aside_data();
    void unreadable_file_is_kept_aside();
    void unreadable_file_is_never_overwritten_in_place();
    void a_file_of_another_kind_goes_aside_unread_data();
    void a_file_of_another_kind_goes_aside_unread();
    void failed_save_keeps_the_old_file();
    void save_without_a_folder_reports_open_error_data();
    void save_without_a_folder_reports_open_error();
    void restored_defaults_forget_window_layout();
    void suppressed_messages_are_kept_once();
    void flags_change_only_their_bit();
    void empty_serial_port_falls_back_to_first_com_port();
    void program_record_is_the_first_alive();
    void luminance_unit_follows_the_program_record();

private:
    QTemporaryDir m_home;
};

void tst_preferences::initTestCase()
{
    QVERIFY(m_home.isValid());
    // HOME decides where CPreferences::FilePath points, so every file the tests touch lives in the
    // temporary folder. The check below confirms this before any test can write anywhere else.
    qputenv("HOME", m_home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (m_home.path() + QStringLiteral("/.config")).toLocal8Bit());
    QVERIFY(CPreferences::FilePath().startsWith(m_home.path() + QStringLiteral("/Documents/Varkel/Tessaline/")));
}

void tst_preferences::init()
{
    // Set again because save_without_a_folder_reports_open_error points HOME at a deeper path.
    qputenv("HOME", m_home.path().toLocal8Bit());
    // Removing Documents takes away the preferences file, the kept copies and the folder, so each
    // test starts as a first run.
    QDir(m_home.path() + QStringLiteral("/Documents")).removeRecursively();
    // No record from an earlier test may still be registered, or the registry checks and
    // uses_foot_lamberts would see it.
    QVERIFY(!shell_registry::preferences());
}

void tst_preferences::no_file_gives_defaults_and_shutdown_writes_it()
{
    {
        CPreferences preferences;
        // With no file, Load returns -1500 and keeps the defaults, which Write gives as the full
        // version-124 file.
        QCOMPARE(preferences.Load(), -1500);
        QCOMPARE(written_by(preferences), build_preferences_file(preferences_fields(), 124));
    }
    // The folder did not exist: the shutdown save created it.
    const QByteArray file = read_file(CPreferences::FilePath());
    // Magic 0xFEAB and version 124 head the file written when the record went out of scope.
    QCOMPARE(file.left(8), QByteArray::fromHex("0000FEAB0000007C"));
}

void tst_preferences::default_file_byte_layout()
{
    { CPreferences preferences; }
    const QByteArray file = read_file(CPreferences::FilePath());

    // Each field is spelled out big-endian. A QString is a byte length followed by UTF-16, so four
    // letters take 8 bytes. An empty byte array or text is the null marker FFFFFFFF.
    QByteArray expected = QByteArray::fromHex(
        "0000FEAB" "0000007C"                 // magic, version
        "0E020101" "00" "20" "01" "00" "00"   // bytes 1-4, word 5, steps, byte 6, brightness, low light
        "000101" "00" "0101"                  // bytes 7-9, units, bytes 10-11
        "0001869F0001869F" "0001869F0001869F" // two unset positions
        "00000008" "0043004F004D0031"         // "COM1"
        "000001000100000000000100010101010101010000000000" // bytes 12-35
        "00" "00" "03" "00"                   // stabilisation, method, flags, backlight
        "FFFFFFFF" "FFFFFFFF" "FFFFFFFF"      // three empty byte arrays
        "00000000" "00000000");               // no suppressed messages, no recent files
    // QDateTime and QFont are laid out by QDataStream rather than by hand, so they are encoded
    // here the same way the record encodes them.
    QByteArray tail;
    QDataStream s(&tail, QIODevice::WriteOnly);
    s.setVersion(12);
    s << QDateTime() << quint8(1) << QFont(QStringLiteral("Helvetica"), 10);
    expected += tail;
    expected += QByteArray::fromHex(
        "010001010001"                        // gamma number, measure, engine, mode, expand, gamut
        "FFFFFFFF" "FFFFFFFF" "FFFFFFFF"      // three empty texts
        "00000000" "00000000" "00000000"      // point counts, numbers 2 and 3
        "0B010000"                            // uniformity, clock, voice, byte 36
        "0000000A" "0065006E005F00550053");   // "en_US"
    // Comparing hex strings makes a mismatch show which byte differs.
    QCOMPARE(file.toHex(), expected.toHex());
}

void tst_preferences::round_trip_of_every_field()
{
    const preferences_fields fields = unusual_fields();
    // Every field differs from its default, so a getter that reads a neighbouring byte or falls
    // back to the default fails.
    QVERIFY(write_file(CPreferences::FilePath(), build_preferences_file(fields, 124)));
    {
        CPreferences preferences;
        QCOMPARE(preferences.Load(), 0);
        QCOMPARE(preferences.GetCalibrationSteps(), quint8(64));
        QCOMPARE(preferences.GetBrightnessControlMode(), quint8(2));
        QVERIFY(preferences.GetLowLightAveraging());
        QCOMPARE(preferences.GetLuminanceUnits(), quint8(1));
        QCOMPARE(preferences.GetCalibrationMethod(), quint8(1));
        QVERIFY(preferences.GetExtendedLuminanceStabilizationTime());
        QVERIFY(!preferences.GetAutoCheckForUpdates());
        QCOMPARE(preferences.GetSuppressedMessages(), (QList<int>{1, 4, 1100}));
        QCOMPARE(preferences.GetRecentFiles(), fields.recentFiles);
        QCOMPARE(preferences.GetLastUpdateCheck(), fields.lastUpdateCheck);
        QCOMPARE(preferences.GetFont().family(), QStringLiteral("Courier"));
        // The engine bytes 3, 1, 0, 5, 1, 6 map in order to gamma number, measure, engine, picture
        // mode, expand and gamut.
        QCOMPARE(preferences.GetProgrammableGammaNumber(), quint8(3));
        QVERIFY(preferences.GetMeasureDisplaysAfterCalibration());
        QVERIFY(!preferences.GetUseQuillonEngine());
        QCOMPARE(preferences.GetQuillonPictureModeNumber(), quint8(5));
        QVERIFY(preferences.GetExpandMainView());
        QCOMPARE(preferences.GetQuillonColorGamut(), quint8(6));
        // The late bytes 20, 0, 2 give uniformity, clock and voice. The fourth is checked only
        // through the rewrite below.
        QCOMPARE(preferences.GetQuillonUniformity(), quint8(20));
        QVERIFY(!preferences.GetAutoSetRealTimeClock());
        QCOMPARE(preferences.GetTextToSpeechVoice(), quint8(2));
        QCOMPARE(preferences.GetTextToSpeechLocale(), QLocale(QStringLiteral("de_DE")));
        QCOMPARE(preferences.GetUniformityPointCounts(), 0x0605);
        QCOMPARE(preferences.GetBacklightType(), quint8(2));
        QCOMPARE(preferences.GetMainWindowGeometry(), QByteArray("geometry"));
        QCOMPARE(preferences.GetMainWindowState(), QByteArray("state"));
        QCOMPARE(preferences.GetInformationDialogGeometry(), QByteArray("dialog"));
        // flags 0x04 turns both speech-output flags off and leaves the choice-made flag on.
        QVERIFY(!preferences.GetPlayVoicePromptAudio());
        QVERIFY(!preferences.GetUseTextToSpeechEngine());
        QVERIFY(preferences.GetSpeechEngineChoiceMade());
        QCOMPARE(preferences.GetSerialPortName(), QStringLiteral("COM7"));
    }
    // Shutdown writes back exactly what was read, kept-only fields included.
    QCOMPARE(read_file(CPreferences::FilePath()).toHex(), build_preferences_file(fields, 124).toHex());
}

void tst_preferences::older_versions_load_exactly_their_fields_data()
{
    QTest::addColumn<int>("version");
    // 0, 100 and 120 come before the first versioned block. Each of 121 to 124 adds one block, and
    // 124 is the current version.
    for (int version : {0, 100, 120, 121, 122, 123, 124})
        QTest::addRow("v%d", version) << version;
}

void tst_preferences::older_versions_load_exactly_their_fields()
{
    QFETCH(int, version);
    const preferences_fields fields = unusual_fields();
    QVERIFY(write_file(CPreferences::FilePath(), build_preferences_file(fields, version)));
    CPreferences preferences;
    QCOMPARE(preferences.Load(), 0);
    // Rewriting at version 124 compares every field at once: fields the file supplies as read, and
    // the rest at the defaults expected_after_loading gives.
    QCOMPARE(written_by(preferences).toHex(),
             build_preferences_file(expected_after_loading(fields, version), 124).toHex());
}

void tst_preferences::unreadable_files_give_codes_and_defaults_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("code");
    const preferences_fields fields = unusual_fields();
    // The codes are -1502 for a wrong magic, -1501 for a version above 124 or below zero, and
    // -1503 for a file that ends or breaks inside its fields.
    QTest::newRow("wrong magic") << build_preferences_file(fields, 124, 0xFEAC) << -1502;
    QTest::newRow("version 125") << build_preferences_file(fields, 125) << -1501;
    QTest::newRow("negative version") << build_preferences_file(fields, -1) << -1501;
    QTest::newRow("empty file") << QByteArray() << -1503;
    // A version-120 file ends where the suppressed count would begin, so the appended four bytes
    // become that count once the header claims 124. 0x7FFFFFFF announces items that never follow,
    // and 0xFFFFFFF0 is -16.
    QByteArray hugeCount = build_preferences_file(fields, 120);
    hugeCount += QByteArray::fromHex("7FFFFFFF");
    QTest::newRow("suppressed count beyond the file") << hugeCount << -1503;
    QByteArray negativeCount = build_preferences_file(fields, 120);
    negativeCount += QByteArray::fromHex("FFFFFFF0");
    QTest::newRow("negative suppressed count") << negativeCount << -1503;
}

void tst_preferences::unreadable_files_give_codes_and_defaults()
{
    QFETCH(QByteArray, file);
    QFETCH(int, code);
    // Let the version-120 prefix claim to be version 124, so the count is read.
    if (file.size() > 8 && code == -1503)
        file.replace(4, 4, QByteArray::fromHex("0000007C"));
    QVERIFY(write_file(CPreferences::FilePath(), file));
    // The construction's load: it sets the file aside, so a second one finds none.
    CPreferences preferences;
    QCOMPARE(preferences.GetLoadResult(), code);
    // Whatever the code, the record holds only defaults; nothing read before the failure survives.
    QCOMPARE(written_by(preferences), build_preferences_file(preferences_fields(), 124));
}

void tst_preferences::truncation_anywhere_gives_pure_defaults()
{
    const QByteArray full = build_preferences_file(unusual_fields(), 124);
    const QByteArray defaults = build_preferences_file(preferences_fields(), 124);
    // Every prefix is tried, from 1 byte up to one byte short of the whole file. A prefix under 4
    // bytes cannot hold the whole magic, so there -1502 is accepted as well as -1503.
    for (int length = 1; length < full.size(); ++length) {
        QVERIFY(write_file(CPreferences::FilePath(), full.left(length)));
        CPreferences preferences;
        const int code = preferences.GetLoadResult();
        QVERIFY2(code == -1503 || (length < 4 && code == -1502), qPrintable(QString::number(length)));
        // The record must hold pure defaults at every length: fields read before the cut are not
        // kept.
        QVERIFY2(written_by(preferences) == defaults, qPrintable(QString::number(length)));
    }
}

void tst_preferences::unreadable_file_is_kept_aside_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("olderName");
    QTest::addColumn<QString>("asideName");
    const preferences_fields fields = unusual_fields();
    // A newer version is kept under .newer-version and any other failure under .unreadable.
    // Because the plain name is already taken in each row, the new copy gets .2 before the suffix.
    QTest::newRow("newer version") << build_preferences_file(fields, 125) << -1501
                                   << QStringLiteral("preferences.dat.newer-version")
                                   << QStringLiteral("preferences.dat.2.newer-version");
    QTest::newRow("wrong magic") << build_preferences_file(fields, 124, 0xFEAC) << -1502
                                 << QStringLiteral("preferences.dat.unreadable")
                                 << QStringLiteral("preferences.dat.2.unreadable");
    // Cut to 40 bytes, so the file ends partway through the fields.
    QTest::newRow("cut short") << build_preferences_file(fields, 124).left(40) << -1503
                               << QStringLiteral("preferences.dat.unreadable")
                               << QStringLiteral("preferences.dat.2.unreadable");
}

void tst_preferences::unreadable_file_is_kept_aside()
{
    QFETCH(QByteArray, file);
    QFETCH(int, code);
    QFETCH(QString, olderName);
    QFETCH(QString, asideName);
    const QString folder = QFileInfo(CPreferences::FilePath()).absolutePath();
    const QString older = folder + QLatin1Char('/') + olderName;
    const QString aside = folder + QLatin1Char('/') + asideName;
    QVERIFY(write_file(CPreferences::FilePath(), file));
    // A copy kept before for the same reason keeps its name.
    QVERIFY(write_file(older, QByteArray("older copy")));
    {
        CPreferences preferences;
        QCOMPARE(preferences.GetLoadResult(), code);
        // Moved at the load, not at the save: a run that ends without
        // saving leaves it kept all the same, and the start's notice is true
        // as it is read.
        QVERIFY(!preferences.HasUnreadableFile());
        // HasUnreadableFile is false and a kept path is set, so the move succeeded during the
        // load, and GetKeepError stays empty.
        QCOMPARE(preferences.GetKeptPath(), aside);
        QCOMPARE(preferences.GetKeepError(), QString());
        // The file was moved, not copied: nothing stands at the preferences path until the
        // shutdown save.
        QVERIFY(!QFileInfo::exists(CPreferences::FilePath()));
        QCOMPARE(read_file(aside), file);
        QCOMPARE(unreadable_preferences_text(preferences),
                 QStringLiteral("The preferences file (\"%1\") could not be read, so the default preferences are "
                                "used. The file is kept as \"%2\".")
                     .arg(CPreferences::FilePath(), aside));
    }
    QCOMPARE(read_file(older), QByteArray("older copy"));
    QCOMPARE(read_file(aside), file);
    // Shutdown wrote the defaults at the usual path and left both kept copies untouched.
    QCOMPARE(read_file(CPreferences::FilePath()), build_preferences_file(preferences_fields(), 124));
    {
        // The defaults written read back; the copies kept aside stay as they are.
        CPreferences preferences;
        // The second load reads the defaults back without error, so there is no notice and no kept
        // path.
        QCOMPARE(preferences.GetLoadResult(), 0);
        QVERIFY(!preferences.HasUnreadableFile());
        QCOMPARE(preferences.GetKeptPath(), QString());
        QCOMPARE(unreadable_preferences_text(preferences), QString());
    }
    QCOMPARE(read_file(older), QByteArray("older copy"));
    QCOMPARE(read_file(aside), file);
}

void tst_preferences::unreadable_file_is_never_overwritten_in_place()
{
    const QByteArray newer = build_preferences_file(unusual_fields(), 125);
    QVERIFY(write_file(CPreferences::FilePath(), newer));
    // Every name it could be kept under taken.
    for (int taken = 0; taken < kMaxKeptCopyNames; ++taken) {
        // kept_copy_name returns the next free name for code -1501, and a folder made there takes
        // it. After kMaxKeptCopyNames names, none is left and it returns an empty string.
        const QString name = kept_copy_name(CPreferences::FilePath(), -1501);
        QVERIFY(!name.isEmpty());
        QVERIFY(QDir().mkpath(name));
    }
    QCOMPARE(kept_copy_name(CPreferences::FilePath(), -1501), QString());
    {
        // Declares the warning the shutdown save must log when the file still cannot be set aside.
        QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("The preferences could not be saved to "
                                                                     "\"%1\": File exists.")
                                                          .arg(CPreferences::FilePath())));
        CPreferences preferences;
        // The load could not set it aside; each save tries again, and
        // writes nothing while it fails.
        QVERIFY(preferences.HasUnreadableFile());
        QCOMPARE(preferences.GetKeptPath(), QString());
        // The reason is the system's text for the failed move, since every name is taken.
        QCOMPARE(preferences.GetKeepError(), QStringLiteral("File exists"));
        QCOMPARE(unreadable_preferences_text(preferences),
                 QStringLiteral("The preferences file (\"%1\") could not be read, so the default preferences are "
                                "used. The file could not be set aside: File exists. It stays as it is and is never "
                                "written over: the program tries again to set it aside when it closes, and saves the "
                                "preferences only if it can.")
                     .arg(CPreferences::FilePath()));
        // While the unreadable file still stands, the save refuses with -1504 and the newer file
        // stays byte for byte.
        QCOMPARE(preferences.Save(), -1504);
        QCOMPARE(preferences.GetSaveError(), QStringLiteral("File exists"));
        QCOMPARE(read_file(CPreferences::FilePath()), newer);
    }
    // Even after the shutdown save, the newer-version file was never written over.
    QCOMPARE(read_file(CPreferences::FilePath()), newer);
}

void tst_preferences::a_file_of_another_kind_goes_aside_unread_data()
{
    QTest::addColumn<special_file>("kind");
    QTest::addColumn<int>("keptType"); // of what is kept aside
    QTest::addColumn<QString>("reason");
    // keptType is the file type of whatever ends up at the kept name. For a link to a device the
    // link itself is moved, so S_IFLNK is expected. reason is the text the load reports for each
    // kind.
    QTest::newRow("a named pipe") << special_file::named_pipe << int(S_IFIFO) << QStringLiteral("Is a named pipe");
    QTest::newRow("a socket") << special_file::socket << int(S_IFSOCK) << QStringLiteral("Is a socket");
    QTest::newRow("a link to a device") << special_file::device << int(S_IFLNK) << QStringLiteral("Is a device");
    QTest::newRow("a folder") << special_file::folder << int(S_IFDIR) << QStringLiteral("Is a directory");
}

// What stands in the file's place instead of a file is refused at start
// without being waited on (a named pipe would hold the start, before any
// window, for ever) and gives the defaults. It is moved aside as it is
// before they are written: what the operator put there is kept, never
// written through or replaced.
void tst_preferences::a_file_of_another_kind_goes_aside_unread()
{
    QFETCH(special_file, kind);
    QFETCH(int, keptType);
    QFETCH(QString, reason);
    const QString path = CPreferences::FilePath();
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QVERIFY(make_special_file(kind, path));
    {
        // The assertion message below says what fired() means here: that constructing the record
        // waited on the named pipe.
        const pipe_watchdog watchdog(path);
        CPreferences preferences;
        QVERIFY2(!watchdog.fired(), "the preferences waited on the named pipe");
        // Same code as for a missing file; the reason is reported separately through
        // GetUnreadableReason.
        QCOMPARE(preferences.GetLoadResult(), -1500);
        QCOMPARE(preferences.GetUnreadableReason(), reason);
        QCOMPARE(written_by(preferences), build_preferences_file(preferences_fields(), 124));
        // Kept where the start's notice says, before it says so.
        QVERIFY(!preferences.HasUnreadableFile());
        // No earlier copy exists, so the kept name is the path plus .unreadable.
        QCOMPARE(preferences.GetKeptPath(), path + QStringLiteral(".unreadable"));
        QCOMPARE(int(file_type_at(path + QStringLiteral(".unreadable"))), keptType);
        // 0 means nothing stands at the path until shutdown.
        QCOMPARE(int(file_type_at(path)), 0);
        QCOMPARE(unreadable_preferences_text(preferences),
                 QStringLiteral("The preferences file (\"%1\") could not be read: %2, so the default preferences "
                                "are used. The file is kept as \"%1.unreadable\".")
                     .arg(path, reason));
    }
    QCOMPARE(int(file_type_at(path + QStringLiteral(".unreadable"))), keptType);
    // Shutdown wrote a regular file holding the defaults in the emptied place, and the special
    // file set aside keeps its own type.
    QCOMPARE(int(file_type_at(path)), int(S_IFREG));
    QCOMPARE(read_file(path), build_preferences_file(preferences_fields(), 124));
}

void tst_preferences::failed_save_keeps_the_old_file()
{
    const QByteArray old = build_preferences_file(unusual_fields(), 124);
    QVERIFY(write_file(CPreferences::FilePath(), old));
    CPreferences preferences;
    // A change, so the save has something new to write.
    preferences.SetCalibrationSteps(16);

    // Files may not grow beyond 16 bytes: the new file cannot be written.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit original{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &original), 0);
    rlimit tight = original;
    // 16 bytes is far less than a whole file, so the new file cannot be completed.
    tight.rlim_cur = 16;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &tight), 0);
    const int code = preferences.Save();
    // The limit is restored before any check, so a failing check cannot leave it in force.
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &original), 0);

    QCOMPARE(code, -1504);
    QCOMPARE(read_file(CPreferences::FilePath()), old);
    // Only preferences.dat remains: the failed save left no temporary file behind.
    QCOMPARE(QDir(QFileInfo(CPreferences::FilePath()).absolutePath()).entryList(QDir::Files),
             QStringList{QStringLiteral("preferences.dat")});
    // With the limit lifted the same change saves, and a new record reads 16 back.
    QCOMPARE(preferences.Save(), 0);
    CPreferences reread;
    QCOMPARE(reread.GetCalibrationSteps(), quint8(16));
}

void tst_preferences::save_without_a_folder_reports_open_error_data()
{
    QTest::addColumn<QString>("home");
    QTest::addColumn<QString>("reason");
    // An empty home means a file occupies the folder's name. Otherwise HOME gains a path component
    // one character longer than NAME_MAX, which the system refuses.
    QTest::newRow("a file where the folder belongs") << QString() << QStringLiteral("Not a directory");
    QTest::newRow("a name too long") << QString(NAME_MAX + 1, QLatin1Char('h')) << QStringLiteral("File name too long");
}

// The folder that cannot be made is said with the system's reason, whatever it is.
void tst_preferences::save_without_a_folder_reports_open_error()
{
    QFETCH(QString, home);
    QFETCH(QString, reason);
    if (!home.isEmpty())
        qputenv("HOME", QFile::encodeName(m_home.path() + QLatin1Char('/') + home));
    else
        QVERIFY(write_file(application_data_folder(), QByteArray("in the way")));
    {
        QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("The preferences could not be saved to \"%1\": "
                                                                     "%2.")
                                                          .arg(CPreferences::FilePath(), reason)));
        CPreferences preferences;
        // A folder that cannot be made gives -1500, with the system's reason in GetSaveError and
        // in the warning declared above.
        QCOMPARE(preferences.Save(), -1500);
        QCOMPARE(preferences.GetSaveError(), reason);
    }
    // The file standing where the folder belongs is left as it was.
    if (home.isEmpty())
        QCOMPARE(read_file(application_data_folder()), QByteArray("in the way"));
}

void tst_preferences::restored_defaults_forget_window_layout()
{
    CPreferences preferences;
    preferences.SetMainWindowGeometry("g");
    preferences.SetMainWindowState("s");
    preferences.SetInformationDialogGeometry("d");
    // Restoring defaults makes Write drop the window geometry and state set just before, so the
    // output equals the default file.
    preferences.SetDefaultsRestored(true);
    QCOMPARE(written_by(preferences), build_preferences_file(preferences_fields(), 124));
}

void tst_preferences::suppressed_messages_are_kept_once()
{
    {
        CPreferences preferences;
        QVERIFY(!preferences.IsMessageSuppressed(4));
        preferences.SuppressMessage(4);
        preferences.SuppressMessage(1);
        // A repeated id is not added again, and ids keep the order in which they were first
        // suppressed.
        preferences.SuppressMessage(4);
        QCOMPARE(preferences.GetSuppressedMessages(), (QList<int>{4, 1}));
        QVERIFY(preferences.IsMessageSuppressed(4));
    }
    // A new record reads the list back from the file the first record saved at shutdown.
    CPreferences reread;
    QCOMPARE(reread.GetSuppressedMessages(), (QList<int>{4, 1}));
}

void tst_preferences::flags_change_only_their_bit()
{
    CPreferences preferences;
    // Each setter changes only its own flag and leaves the other two as they were.
    preferences.SetSpeechEngineChoiceMade(true);
    preferences.SetPlayVoicePromptAudio(false);
    QVERIFY(!preferences.GetPlayVoicePromptAudio());
    QVERIFY(preferences.GetUseTextToSpeechEngine());
    QVERIFY(preferences.GetSpeechEngineChoiceMade());
    preferences.SetUseTextToSpeechEngine(false);
    preferences.SetPlayVoicePromptAudio(true);
    QVERIFY(preferences.GetPlayVoicePromptAudio());
    QVERIFY(!preferences.GetUseTextToSpeechEngine());
    QVERIFY(preferences.GetSpeechEngineChoiceMade());
}

void tst_preferences::empty_serial_port_falls_back_to_first_com_port()
{
    preferences_fields fields;
    // An empty port name in the file reads back as COM1.
    fields.serialPort.clear();
    QVERIFY(write_file(CPreferences::FilePath(), build_preferences_file(fields, 124)));
    CPreferences preferences;
    QCOMPARE(preferences.GetSerialPortName(), QStringLiteral("COM1"));
}

void tst_preferences::program_record_is_the_first_alive()
{
    auto first = std::make_unique<CPreferences>();
    // The first record constructed becomes the program's record for as long as it lives.
    QCOMPARE(shell_registry::preferences(), first.get());
    {
        CPreferences second;
        // A second record never takes over, neither while it lives nor when it is destroyed.
        QCOMPARE(shell_registry::preferences(), first.get());
    }
    QCOMPARE(shell_registry::preferences(), first.get());
    first.reset();
    // Once the first record is gone, none is registered, since the second is already gone.
    QVERIFY(!shell_registry::preferences());
}

void tst_preferences::luminance_unit_follows_the_program_record()
{
    // With no record registered, the unit is not foot-lamberts.
    QVERIFY(!uses_foot_lamberts());
    preferences_fields fields;
    fields.luminanceUnits = 1;
    QVERIFY(write_file(CPreferences::FilePath(), build_preferences_file(fields, 124)));
    {
        CPreferences preferences; // loads foot-lamberts
        // uses_foot_lamberts follows the registered record's luminance units, here 1 from the
        // file.
        QVERIFY(uses_foot_lamberts());
        {
            // A second record neither takes over nor switches the unit.
            CPreferences other;
            // Changes on an unregistered record leave the unit alone.
            other.SetLuminanceUnits(0);
            QVERIFY(uses_foot_lamberts());
        }
        preferences.SetLuminanceUnits(0);
        QVERIFY(!uses_foot_lamberts());
        preferences.SetLuminanceUnits(1);
        QVERIFY(uses_foot_lamberts());
        // SetDefaults puts the units back to 0.
        preferences.SetDefaults();
        QVERIFY(!uses_foot_lamberts());
        preferences.SetLuminanceUnits(1);
        // Units 1 are saved, then set to 0 and reloaded, so foot-lamberts comes back from the
        // file.
        QCOMPARE(preferences.Save(), 0);
        preferences.SetLuminanceUnits(0);
        QCOMPARE(preferences.Load(), 0);
        QVERIFY(uses_foot_lamberts());
        // A 7-byte file is shorter than a full header, so it fails to load and leaves the
        // defaults, units 0 included.
        QVERIFY(write_file(CPreferences::FilePath(), QByteArray("damaged")));
        QVERIFY(preferences.Load() != 0);
        QVERIFY(!uses_foot_lamberts());
        // Set again before the record is destroyed, so the check below shows the result comes from
        // the empty registry rather than from units 0.
        preferences.SetLuminanceUnits(1);
    }
    // No preferences: no foot-lamberts.
    QVERIFY(!uses_foot_lamberts());
}

QTEST_MAIN(tst_preferences)
#include "tst_preferences.moc"
