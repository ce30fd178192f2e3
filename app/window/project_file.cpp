#include "app/window/project_file.h"

#include "colour/CMonitorTracker.h"
#include "colour/CTargetValue.h"
#include "colour/stream_record.h"
#include "controller/layout_manager.h"
#include "shell/error_code_table.h"
#include "shell/regular_file.h"
#include "shell/save_file.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>

namespace project_file {

namespace {

// A part reader's result, made an error when the stream failed under it.
int part_status(int reader_status, const QDataStream &stream)
{
    if (reader_status != 0)
        return reader_status;
    return stream_record::status_code(stream, kErrRead);
}

// |error| and the file's name, then the system's |reason| when there is one.
QString failure_text(const QString &error, const QString &path, const QString &reason)
{
    const QString text =
        QCoreApplication::translate("project_file", "%1\nFile: %2").arg(error, QDir::toNativeSeparators(path));
    if (reason.isEmpty())
        return text;
    return text + QLatin1Char('\n') + QCoreApplication::translate("project_file", "The system says: %1.").arg(reason);
}

} // namespace

int write(const QString &path, const layout_manager &layout, const CMonitorTracker &records,
          const CTargetValue &target, QString *reason)
{
    return save_stream_file(
        path,
        [&](QDataStream &stream) {
            layout.write(stream);
            if (const int status = stream_record::write_status(stream))
                return status;
            if (const int status = records.Write(stream))
                return status;
            return target.Write(stream);
        },
        reason);
}

int read(const QString &path, layout_manager &layout, CMonitorTracker &records, CTargetValue &target,
         bool *layout_read, QString *reason)
{
    *layout_read = false;
    QFile file(path);
    if (open_regular_file(file, reason) != 0)
        return kErrOpen;
    QDataStream stream(&file);
    stream_record::prepare(stream);

    layout.read(stream);
    // Taken at once: the layout's record queries overwrite its status.
    int status = part_status(layout.get_status(), stream);
    if (status != 0)
        return status;
    *layout_read = true;

    status = part_status(records.Read(stream), stream);
    if (status != 0)
        return status;

    CTargetValue read_target;
    status = part_status(read_target.Read(stream), stream);
    if (status != 0)
        return status;
    target = read_target;
    return 0;
}

int check(const QString &path, QString *reason)
{
    CMonitorTracker records;
    layout_manager layout(&records, nullptr);
    CTargetValue target;
    bool layout_read = false;
    return read(path, layout, records, target, &layout_read, reason);
}

QString read_error_text(int status)
{
    // A damaged or foreign file fails in whichever part first stops making
    // sense, with that reader's code: to the operator it is all one.
    const int shown =
        status == kErrOpen || status == stream_record::kErrVersion ? status : int(stream_record::kErrMagic);
    return error_code_text(shown);
}

QString read_failure_text(int status, const QString &path, const QString &reason)
{
    return failure_text(read_error_text(status), path, reason);
}

QString save_failure_text(const QString &path, const QString &reason)
{
    return failure_text(error_code_text(kErrSave), path, reason);
}

} // namespace project_file
