#include "controller/held_calibration_store.h"

#include "colour/stream_record.h"
#include "display_protocol/basic_monitor.h"
#include "display_protocol/found_controls.h"
#include "shell/folders.h"
#include "shell/kept_copy.h"
#include "shell/regular_file.h"
#include "shell/save_file.h"

#include <QDataStream>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// Two strings of at least their length word, then the word.
constexpr qint64 kSmallestEntryBytes = 3 * 4;
constexpr qint64 kSmallestFirstVersionEntryBytes = 2 * 4;
// ... then the count of found controls and the saved flag.
constexpr qint64 kSmallestFoundEntryBytes = kSmallestEntryBytes + 2 * 4;
// Code, whether found, value, why not.
constexpr qint64 kFoundControlBytes = 4 * 4;

bool is_listed_word(qint32 word)
{
    return word == qint32(not_applied_word::restorable) || word == qint32(not_applied_word::reference_changed);
}

bool is_flag(qint32 value)
{
    return value == 0 || value == 1;
}

bool is_unread_reason(qint32 status)
{
    return status == basic_monitor::kNotSupported || status == basic_monitor::kEarlierValueUnread;
}

// One found control as written; false for anything the writer does not
// write, a control no run keeps or a value it cannot hold among them.
bool read_found_control(QDataStream &stream, found_settings::control &control)
{
    qint32 code = 0, known = 0, value = 0, unread = 0;
    stream >> code >> known >> value >> unread;
    if (stream.status() != QDataStream::Ok || !is_flag(known))
        return false;
    control.code = code;
    if (known) {
        if (unread != 0)
            return false;
        control.value = value;
    } else if (value != 0 || !is_unread_reason(unread)) {
        return false;
    }
    control.unread = unread;
    return found_controls::keeps(control);
}

bool read_found(QDataStream &stream, found_settings &found)
{
    qint32 count = 0;
    if (!stream_record::read_count(stream, &count, held_calibration_store::kMaxFoundControls, kFoundControlBytes))
        return false;
    for (qint32 i = 0; i < count; ++i) {
        found_settings::control control;
        if (!read_found_control(stream, control))
            return false;
        if (found.index_of(control.code) >= 0)
            return false;
        found.controls << control;
    }
    qint32 saved = 0;
    stream >> saved;
    if (stream.status() != QDataStream::Ok || !is_flag(saved))
        return false;
    found.saved = saved != 0;
    return true;
}

void write_found(QDataStream &stream, const found_settings &found)
{
    stream << qint32(found.controls.size());
    for (const found_settings::control &control : found.controls)
        stream << control.code << qint32(control.value ? 1 : 0) << control.value.value_or(0)
               << (control.value ? 0 : control.unread);
    stream << qint32(found.saved ? 1 : 0);
}

} // namespace

held_calibration_store::held_calibration_store(const QString &path, held_calibration_writer *writer, QObject *parent)
    : QObject(parent), m_path(path), m_writer(writer)
{
}

QString held_calibration_store::default_path()
{
    return application_data_folder() + QStringLiteral("/calibration-not-applied.dat");
}

QString held_calibration_store::runs_under_way_path()
{
    return application_data_folder() + QStringLiteral("/calibration-runs-under-way.dat");
}

int held_calibration_store::load()
{
    m_displays.clear();
    m_found.clear();
    m_keptPath.clear();
    m_keepError.clear();
    m_loadError.clear();
    const QFileInfo entry(m_path);
    if (entry.isSymLink()) {
        // The list is a file of this program's own: one that leads elsewhere
        // was not written by it.
        m_loadResult = stream_record::kErrMagic;
        m_loadError = non_regular_entry(m_path);
    } else if (!entry.exists()) {
        m_loadResult = stream_record::kOk;
        return m_loadResult;
    } else {
        m_loadResult = readFile();
    }
    // A file this program could not read is never written over.
    if (m_loadResult != stream_record::kOk && keepRefusedFileAside() != 0)
        writer().keep_aside_first(m_path, m_loadResult);
    return m_loadResult;
}

int held_calibration_store::readFile()
{
    // A folder, a named pipe or a device in its place is refused as it is,
    // and a link put there since it was looked at is not followed.
    QFile file(m_path);
    if (open_regular_file(file, &m_loadError, symbolic_links::refused) != 0)
        return kSaveFileCannotOpen;
    QDataStream stream(&file);
    stream_record::prepare(stream);
    return read(stream);
}

int held_calibration_store::keepRefusedFileAside()
{
    const int error = keep_copy_aside(m_path, m_loadResult, &m_keptPath);
    if (error != 0)
        m_keepError = QString::fromLocal8Bit(std::strerror(error));
    return error;
}

not_applied_word held_calibration_store::word(const QString &model_name, const QString &serial_number) const
{
    return m_displays.value(display_key(model_name, serial_number), not_applied_word::none);
}

bool held_calibration_store::not_held(const QString &model_name, const QString &serial_number) const
{
    return word(model_name, serial_number) != not_applied_word::none;
}

void held_calibration_store::set_word(const QString &model_name, const QString &serial_number, not_applied_word word)
{
    if (model_name.isEmpty() && serial_number.isEmpty())
        return;
    const display_key key(model_name, serial_number);
    if (this->word(model_name, serial_number) == word)
        return;
    if (word == not_applied_word::none) {
        m_displays.remove(key);
        m_found.remove(key);
    } else
        m_displays.insert(key, word);
    emit changed();
    queue_save();
}

void held_calibration_store::put_all_on(held_calibration_store &not_held) const
{
    for (auto display = m_displays.cbegin(); display != m_displays.cend(); ++display)
        if (!not_held.not_held(display.key().first, display.key().second))
            not_held.set_word(display.key().first, display.key().second, not_applied_word::restorable);
}

found_settings held_calibration_store::found(const QString &model_name, const QString &serial_number) const
{
    return m_found.value(display_key(model_name, serial_number));
}

void held_calibration_store::set_found(const QString &model_name, const QString &serial_number,
                                       const found_settings &found)
{
    const display_key key(model_name, serial_number);
    if (!m_displays.contains(key) || this->found(model_name, serial_number) == found)
        return;
    if (found.empty())
        m_found.remove(key);
    else
        m_found.insert(key, found);
    queue_save();
}

int held_calibration_store::wait_for(const held_calibration_writer::ticket &write) const
{
    // A write was queued through the writer, which is there since.
    return write ? m_writer->wait_for(write) : 0;
}

held_calibration_writer &held_calibration_store::writer()
{
    if (!m_writer) {
        m_ownWriter = std::make_unique<held_calibration_writer>();
        m_writer = m_ownWriter.get();
    }
    return *m_writer;
}

void held_calibration_store::queue_save()
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream_record::prepare(stream);
    // A stream into memory does not fail; were it to, no half list is queued.
    if (write(stream) == stream_record::kOk)
        m_lastWrite = writer().queue(m_path, bytes);
}

int held_calibration_store::read(QDataStream &stream)
{
    qint32 version = 0;
    const int header = stream_record::read_header(stream, quint32(kMagic), kFirstVersion, kVersion, &version);
    // No version before the first was ever written.
    if (header == stream_record::kErrVersion && version < kFirstVersion)
        return stream_record::kErrRead;
    if (header != stream_record::kOk)
        return header;
    const bool with_words = version > kFirstVersion;
    const bool with_found = version > kWordsVersion;
    const qint64 smallest_entry = with_found   ? kSmallestFoundEntryBytes
                                  : with_words ? kSmallestEntryBytes
                                               : kSmallestFirstVersionEntryBytes;
    qint32 count = 0;
    if (!stream_record::read_count(stream, &count, kMaxDisplays, smallest_entry))
        return stream_record::kErrRead;
    QHash<display_key, not_applied_word> displays;
    QHash<display_key, found_settings> found;
    for (qint32 i = 0; i < count; ++i) {
        display_key key;
        qint32 word = qint32(not_applied_word::restorable);
        stream >> key.first >> key.second;
        if (with_words)
            stream >> word;
        if (stream.status() != QDataStream::Ok || (key.first.isEmpty() && key.second.isEmpty())
            || !is_listed_word(word))
            return stream_record::kErrRead;
        found_settings display_found;
        if (with_found && !read_found(stream, display_found))
            return stream_record::kErrRead;
        displays.insert(key, not_applied_word(word));
        if (!display_found.empty())
            found.insert(key, display_found);
    }
    // Anything after the list is not this program's.
    if (!stream.atEnd())
        return stream_record::kErrRead;
    m_displays = displays;
    m_found = found;
    return stream_record::kOk;
}

int held_calibration_store::write(QDataStream &stream) const
{
    // In one order, so that the same list gives the same file.
    QList<display_key> displays = m_displays.keys();
    std::sort(displays.begin(), displays.end());
    // A list without what a run found keeps the form earlier versions read.
    const bool with_found = !m_found.isEmpty();
    if (stream_record::write_header(stream, quint32(kMagic), with_found ? kVersion : kWordsVersion)
        != stream_record::kOk)
        return stream_record::kErrWrite;
    stream << qint32(displays.size());
    for (const display_key &key : displays) {
        stream << key.first << key.second << qint32(m_displays.value(key));
        if (with_found)
            write_found(stream, m_found.value(key));
    }
    return stream_record::write_status(stream);
}
