#include "controller/held_calibration_store.h"

#include "colour/stream_record.h"
#include "shell/folders.h"
#include "shell/kept_copy.h"
#include "shell/regular_file.h"
#include "shell/save_file.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

constexpr qint64 kSmallestEntryBytes = 2 * 4; // two strings of at least their length word

} // namespace

held_calibration_store::held_calibration_store(const QString &path, QObject *parent) : QObject(parent), m_path(path)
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
    m_refusedFileInPlace = false;
    m_keptPath.clear();
    m_keepError.clear();
    m_loadError.clear();
    const QFileInfo entry(m_path);
    if (entry.isSymLink()) {
        // The list is a file of this program's own: one that leads elsewhere
        // was not written by it.
        m_loadResult = stream_record::kErrMagic;
    } else if (!entry.exists()) {
        m_loadResult = stream_record::kOk;
        return m_loadResult;
    } else {
        m_loadResult = readFile();
    }
    if (m_loadResult != stream_record::kOk) {
        m_refusedFileInPlace = true;
        keepRefusedFileAside();
    }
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
    if (!m_refusedFileInPlace)
        return 0;
    const int error = keep_copy_aside(m_path, m_loadResult, &m_keptPath);
    if (error != 0) {
        m_keepError = QString::fromLocal8Bit(std::strerror(error));
        return stream_record::kErrWrite;
    }
    m_keepError.clear();
    m_refusedFileInPlace = false;
    return 0;
}

int held_calibration_store::keepLinkAside() const
{
    // The list would be written through a link in its place into the file
    // the link leads to: the link goes aside, the list gets a file of its own.
    if (!QFileInfo(m_path).isSymLink())
        return 0;
    return keep_copy_aside(m_path, stream_record::kErrMagic);
}

bool held_calibration_store::not_held(const QString &model_name, const QString &serial_number) const
{
    return m_displays.contains(display_key(model_name, serial_number));
}

int held_calibration_store::set_held(const QString &model_name, const QString &serial_number, bool held)
{
    if (model_name.isEmpty() && serial_number.isEmpty())
        return 0;
    const display_key key(model_name, serial_number);
    if (m_displays.contains(key) == !held)
        return 0;
    if (held)
        m_displays.remove(key);
    else
        m_displays.insert(key);
    emit changed();
    return save();
}

int held_calibration_store::move_all_to(held_calibration_store &not_held)
{
    int first_error = 0;
    const QSet<display_key> moving = m_displays;
    for (const display_key &display : moving) {
        // Off this list only once it is on the other: a failure keeps it here.
        int status = not_held.set_held(display.first, display.second, false);
        if (status == 0)
            status = set_held(display.first, display.second, true);
        if (first_error == 0)
            first_error = status;
    }
    return first_error;
}

int held_calibration_store::save()
{
    // A fresh account has no application folder yet; one that cannot be
    // made fails the save below with the system's reason.
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    int status = 0;
    // A file this program could not read is never written over.
    if (keepRefusedFileAside() != 0) {
        status = kSaveFileWriteFailed;
        m_saveError = m_keepError;
    } else if (const int error = keepLinkAside()) {
        status = kSaveFileWriteFailed;
        m_saveError = QString::fromLocal8Bit(std::strerror(error));
    } else {
        status = save_stream_file(m_path, [this](QDataStream &stream) { return write(stream); }, &m_saveError);
    }
    if (status != 0)
        emit save_failed(m_path, m_saveError);
    return status;
}

int held_calibration_store::read(QDataStream &stream)
{
    qint32 version = 0;
    const int header = stream_record::read_header(stream, quint32(kMagic), kVersion, kVersion, &version);
    // No version before the first was ever written.
    if (header == stream_record::kErrVersion && version < kVersion)
        return stream_record::kErrRead;
    if (header != stream_record::kOk)
        return header;
    qint32 count = 0;
    if (!stream_record::read_count(stream, &count, kMaxDisplays, kSmallestEntryBytes))
        return stream_record::kErrRead;
    QSet<display_key> displays;
    for (qint32 i = 0; i < count; ++i) {
        display_key key;
        stream >> key.first >> key.second;
        if (stream.status() != QDataStream::Ok || (key.first.isEmpty() && key.second.isEmpty()))
            return stream_record::kErrRead;
        displays.insert(key);
    }
    // Anything after the list is not this program's.
    if (!stream.atEnd())
        return stream_record::kErrRead;
    m_displays = displays;
    return stream_record::kOk;
}

int held_calibration_store::write(QDataStream &stream) const
{
    // In one order, so that the same list gives the same file.
    QList<display_key> displays = m_displays.values();
    std::sort(displays.begin(), displays.end());
    if (stream_record::write_header(stream, quint32(kMagic), kVersion) != stream_record::kOk)
        return stream_record::kErrWrite;
    stream << qint32(displays.size());
    for (const display_key &key : displays)
        stream << key.first << key.second;
    return stream_record::write_status(stream);
}
