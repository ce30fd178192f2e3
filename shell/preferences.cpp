/*
 * Loads, holds and saves the preferences record as one QDataStream record: a header with magic and
 * version, then fields in the fixed order that transferFields walks for both field_reader and
 * field_writer, so reading and writing share a single layout. Field groups added in versions 121
 * to 124 are read only when the file's version has them. A file that cannot be opened or read
 * leaves the defaults in force and is moved aside by moveUnreadableFileAside, which Save calls
 * again before writing. publishSettings pushes the unit and averaging settings to atomics, but
 * only from the registered record.
 */
#include "shell/preferences.h"

#include "colour/luminance_units.h"
#include "colour/stream_record.h"
#include "shell/english_locale.h"
#include "shell/folders.h"
#include "shell/kept_copy.h"
#include "shell/measurement_preferences.h"
#include "shell/regular_file.h"
#include "shell/save_file.h"
#include "shell/serial_ports.h"
#include "shell/shell_registry.h"
#include "shell/string_resource.h"

#include <QDataStream>
#include <QDebug>
#include <QFile>

#include <algorithm>
#include <iterator>

namespace {

// Upper bounds for the counted lists; the bytes left in the file bound them
// further before anything is allocated.
constexpr qint32 kMaxSuppressedMessages = 100000;
constexpr qint32 kMaxRecentFiles = 10000;

constexpr quint8 kSettingsBytes1To4[4] = {14, 2, 1, 1};
constexpr quint8 kSettingsBytes7To9[3] = {0, 1, 1};
constexpr quint8 kSettingsBytes10To11[2] = {1, 1};
constexpr quint8 kSettingsBytes12To35[24] = {0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 1, 0,
                                             1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0};
constexpr int kUnsetPosition = 99999;

// Both arrays share the same N at compile time, so a default table of the wrong length fails to
// build rather than copying short.
template <typename T, size_t N> void copy_array(T (&to)[N], const T (&from)[N])
{
    std::copy(std::begin(from), std::end(from), std::begin(to));
}

// Stream directions for the one field list: a reader stops touching the
// record once the stream has failed, and bounds every count it reads.
class field_reader
{
public:
    explicit field_reader(QDataStream &stream) : m_stream(stream) {}

    // Once any read fails, later calls leave their members untouched, so fields after the failure
    // keep the values they held before Read.
    template <typename T> void operator()(T &value)
    {
        if (ok())
            m_stream >> value;
    }
    template <typename T, size_t N> void operator()(T (&values)[N])
    {
        for (T &value : values)
            (*this)(value);
    }
    // The locale travels as its name; a name QLocale cannot parse yields the C locale.
    void operator()(QLocale &locale)
    {
        QString name;
        (*this)(name);
        if (ok())
            locale = QLocale(name);
    }
    // One byte in the file, zero-extended into the 32-bit member.
    void low_byte(qint32 &word)
    {
        quint8 byte = 0;
        (*this)(byte);
        if (ok())
            word = byte;
    }
    void counted(QList<int> &ids)
    {
        ids.clear();
        // Each id takes at least four bytes in the file, the smallest size read_count is told an
        // element can have.
        readCounted(ids, kMaxSuppressedMessages, sizeof(qint32));
    }
    void counted(QStringList &texts)
    {
        texts.clear();
        // A QString in a QDataStream starts with a 32-bit length, so four bytes is the least any
        // text takes.
        readCounted(texts, kMaxRecentFiles, sizeof(quint32));
    }

private:
    // Any status other than Ok, such as reading past the end or corrupt data, counts as failed.
    bool ok() const { return m_stream.status() == QDataStream::Ok; }

    template <typename List> void readCounted(List &list, qint32 maxCount, qint64 minElementBytes)
    {
        qint32 count = 0;
        if (!ok() || !stream_record::read_count(m_stream, &count, maxCount, minElementBytes))
            return;
        // A failed element read appends nothing and ends the loop; elements read before it stay in
        // the list.
        for (qint32 i = 0; i < count && ok(); ++i) {
            typename List::value_type value{};
            m_stream >> value;
            if (ok())
                list.append(value);
        }
    }

    QDataStream &m_stream;
};

// Mirror of field_reader: each overload writes what the same-named reader overload reads, in the
// same width and order.
class field_writer
{
public:
    explicit field_writer(QDataStream &stream) : m_stream(stream) {}

    template <typename T> void operator()(const T &value) { m_stream << value; }
    template <typename T, size_t N> void operator()(const T (&values)[N])
    {
        for (const T &value : values)
            m_stream << value;
    }
    void operator()(const QLocale &locale) { m_stream << locale.name(); }
    // Only the low 8 bits survive: a word of 0x1234 is written as 0x34 and comes back as 52.
    void low_byte(const qint32 &word) { m_stream << static_cast<quint8>(word & 0xFF); }
    void counted(const QList<int> &ids)
    {
        // Counts go out as qint32, the width the reader's read_count expects.
        m_stream << static_cast<qint32>(ids.size());
        for (int id : ids)
            m_stream << static_cast<qint32>(id);
    }
    void counted(const QStringList &texts)
    {
        m_stream << static_cast<qint32>(texts.size());
        for (const QString &text : texts)
            m_stream << text;
    }

private:
    QDataStream &m_stream;
};

} // namespace

CPreferences::CPreferences() : m_defaultsRestored(false)
{
    SetDefaults();
    Load();
    // Claiming comes after Load: the publishSettings calls inside SetDefaults and Read return
    // early until this record is the registry's, so this call is the one that publishes the loaded
    // values.
    shell_registry::claim_preferences(this);
    publishSettings();
}

CPreferences::~CPreferences()
{
    // The program is ending: only its log can still tell.
    if (Save() != 0)
        qWarning().noquote()
            << QStringLiteral("The preferences could not be saved to \"%1\": %2.").arg(FilePath(), m_saveError);
    // Only the program's own record resets the published atomics to off, so a second record going
    // away leaves the first one's values in force.
    if (shell_registry::preferences() == this) {
        luminance_units::set_uses_foot_lamberts(false);
        measurement_preferences::set_low_light_averaging(false);
    }
    shell_registry::release_preferences(this);
}

QString CPreferences::FilePath()
{
    return application_data_folder() + QLatin1Char('/') + string_resource(string_id::kPreferencesFileName);
}

int CPreferences::SetDefaults()
{
    m_version = kVersion;
    copy_array(m_settingsBytes1To4, kSettingsBytes1To4);
    m_settingWord5 = 0;
    m_calibrationSteps = 32;
    m_settingsByte6 = 1;
    m_brightnessControlMode = 0;
    m_lowLightAveraging = 0;
    copy_array(m_settingsBytes7To9, kSettingsBytes7To9);
    m_luminanceUnits = 0;
    copy_array(m_settingsBytes10To11, kSettingsBytes10To11);
    m_position1 = QPoint(kUnsetPosition, kUnsetPosition);
    m_position2 = QPoint(kUnsetPosition, kUnsetPosition);
    QStringList ports;
    // The first port found becomes the default; with none the name stays empty and
    // GetSerialPortName looks again on each call.
    list_com_port_names(ports);
    m_serialPortName = ports.value(0);
    copy_array(m_settingsBytes12To35, kSettingsBytes12To35);
    m_extendedLuminanceStabilization = 0;
    m_calibrationMethod = 0;
    m_flags = kFlagPlayVoicePrompts | kFlagUseTextToSpeech;
    m_backlightType = 0;
    m_mainWindowGeometry.clear();
    m_mainWindowState.clear();
    m_informationDialogGeometry.clear();
    m_suppressedMessages.clear();
    m_recentFiles.clear();
    m_lastUpdateCheck = QDateTime();
    m_autoCheckForUpdates = 1;
    m_font = QFont(QStringLiteral("Helvetica"), 10);
    // Shares these values with the reset after reading an old file, so the defaults and that reset
    // cannot disagree.
    resetPreVersion124Fields();
    m_engineUniformity = 11;
    m_autoSetClock = 1;
    m_speechVoiceIndex = 0;
    m_settingsByte36 = 0;
    for (QString &text : m_texts)
        text = QString();
    m_uniformityPointCounts = 0;
    m_numbers2To3[0] = m_numbers2To3[1] = 0;
    m_speechLocale = english_locale();
    // A later Load that fails comes back through here and so republishes the defaults.
    publishSettings();
    return 0;
}

// The fields that files before version 124 cannot be trusted with.
void CPreferences::resetPreVersion124Fields()
{
    m_calibrationSteps = 32;
    m_calibrationMethod = 0;
    m_flags = kFlagPlayVoicePrompts | kFlagUseTextToSpeech;
    m_mainWindowGeometry.clear();
    m_mainWindowState.clear();
    m_informationDialogGeometry.clear();
    m_programmableGammaNumber = 1;
    m_measureAfterCalibration = 0;
    m_useInternalEngine = 1;
    m_enginePictureMode = 1;
    m_expandMainView = 0;
    m_engineColorGamut = 1;
}

int CPreferences::Load()
{
    // Clears the previous attempt's diagnostics so the getters describe only this load.
    m_unreadableReason.clear();
    m_keptPath.clear();
    m_keepError.clear();
    {
        QFile file(FilePath());
        if (open_regular_file(file, &m_unreadableReason) != 0) {
            m_loadResult = kErrOpen;
            // Whatever stands there, a named pipe or a folder too, is refused.
            m_unreadableFile = file.exists();
        } else {
            QDataStream stream(&file);
            stream_record::prepare(stream);
            m_loadResult = Read(stream);
            m_unreadableFile = m_loadResult != 0;
        }
    }
    // Read can fail partway with some fields already overwritten, so every failure returns to a
    // full set of defaults.
    if (m_loadResult != 0)
        SetDefaults();
    // Set aside now, not at the save: the start says where it is kept, and
    // a run that ends without saving leaves it there all the same.
    moveUnreadableFileAside();
    return m_loadResult;
}

int CPreferences::moveUnreadableFileAside()
{
    if (!m_unreadableFile)
        return 0;
    // The file may have gone since the load; the flag is then cleared as if it had been moved, and
    // m_keptPath stays empty.
    const int error = QFile::exists(FilePath()) ? keep_copy_aside(FilePath(), m_loadResult, &m_keptPath) : 0;
    if (error != 0) {
        m_keepError = qt_error_string(error);
        // m_unreadableFile stays set, which is what makes the next Save call here again before it
        // writes anything.
        return stream_record::kErrWrite;
    }
    m_keepError.clear();
    m_unreadableFile = false;
    return 0;
}

int CPreferences::Save()
{
    m_saveError.clear();
    // A fresh account has no application folder yet.
    if (const int error = make_folders(application_data_folder())) {
        m_saveError = qt_error_string(error);
        return kErrOpen;
    }
    // This must run before save_stream_file, since replacing the path first would destroy the
    // unreadable file.
    const int aside = moveUnreadableFileAside();
    if (aside != 0) {
        m_saveError = m_keepError;
        return aside;
    }
    return save_stream_file(FilePath(), [this](QDataStream &stream) { return Write(stream); }, &m_saveError);
}

// Field order and widths are the file format: moving or retyping any line here changes every file
// read and written. A version 122 file is read through the font and stops there; the writer always
// passes kVersion, so it writes every group.
template <typename Io> void CPreferences::transferFields(Io &io, qint32 version)
{
    io(m_settingsBytes1To4);
    io.low_byte(m_settingWord5);
    io(m_calibrationSteps);
    io(m_settingsByte6);
    io(m_brightnessControlMode);
    io(m_lowLightAveraging);
    io(m_settingsBytes7To9);
    io(m_luminanceUnits);
    io(m_settingsBytes10To11);
    io(m_position1);
    io(m_position2);
    io(m_serialPortName);
    io(m_settingsBytes12To35);
    io(m_extendedLuminanceStabilization);
    io(m_calibrationMethod);
    io(m_flags);
    io(m_backlightType);
    io(m_mainWindowGeometry);
    io(m_mainWindowState);
    io(m_informationDialogGeometry);
    if (version >= 121) {
        io.counted(m_suppressedMessages);
        io.counted(m_recentFiles);
        io(m_lastUpdateCheck);
        io(m_autoCheckForUpdates);
    }
    if (version >= 122)
        io(m_font);
    if (version >= 123) {
        io(m_programmableGammaNumber);
        io(m_measureAfterCalibration);
        io(m_useInternalEngine);
        io(m_enginePictureMode);
        io(m_expandMainView);
        io(m_engineColorGamut);
        io(m_texts);
        io(m_uniformityPointCounts);
        io(m_numbers2To3);
    }
    if (version >= 124) {
        io(m_engineUniformity);
        io(m_autoSetClock);
        io(m_speechVoiceIndex);
        io(m_settingsByte36);
        io(m_speechLocale);
    }
}

int CPreferences::Read(QDataStream &stream)
{
    // Versions compare as unsigned numbers: a negative one counts as too new.
    qint32 version = 0;
    // Accepts versions from 0 through kVersion and otherwise returns read_header's own code
    // without touching any field.
    const int header = stream_record::read_header(stream, kMagic, 0, kVersion, &version);
    if (header != stream_record::kOk)
        return header;
    field_reader reader(stream);
    transferFields(reader, version);
    // Every file older than 124 gets the reset values, even for fields it just supplied: a version
    // 123 file's engine settings are overwritten.
    if (version < kVersion)
        resetPreVersion124Fields();
    // Publishes before the stream status is checked; if the read failed, Load then replaces these
    // values with the defaults and republishes those.
    publishSettings();
    return stream_record::read_status(stream);
}

int CPreferences::Write(QDataStream &stream)
{
    // Restored defaults also forget the window layout.
    if (m_defaultsRestored) {
        m_mainWindowGeometry.clear();
        m_mainWindowState.clear();
        m_informationDialogGeometry.clear();
    }
    const int header = stream_record::write_header(stream, kMagic, kVersion);
    if (header != stream_record::kOk)
        return header;
    field_writer writer(stream);
    // Always the full current layout, whatever version the file was read from.
    transferFields(writer, kVersion);
    return stream_record::write_status(stream);
}

bool CPreferences::IsMessageSuppressed(int id) const
{
    return m_suppressedMessages.contains(id);
}

void CPreferences::SuppressMessage(int id)
{
    // Keeps ids unique, so each id is stored at most once however often it is suppressed.
    if (!m_suppressedMessages.contains(id))
        m_suppressedMessages.append(id);
}

QString CPreferences::GetSerialPortName() const
{
    // An empty stored name is looked up again on every call; with no ports at all the fallback
    // COM1 is returned but never stored.
    if (!m_serialPortName.isEmpty())
        return m_serialPortName;
    QStringList ports;
    list_com_port_names(ports);
    return ports.isEmpty() ? QStringLiteral("COM1") : ports.first();
}

void CPreferences::SetLuminanceUnits(quint8 units)
{
    // Only this setter publishes, so a unit change reaches other layers at once; the inline
    // setters change only the record.
    m_luminanceUnits = units;
    publishSettings();
}

// Only the program's record decides what every layer and thread follows.
void CPreferences::publishSettings() const
{
    if (shell_registry::preferences() != this)
        return;
    // Only a unit value of 1 selects foot-lamberts; 0 and every other value publish false.
    luminance_units::set_uses_foot_lamberts(m_luminanceUnits == 1);
    measurement_preferences::set_low_light_averaging(m_lowLightAveraging != 0);
}
