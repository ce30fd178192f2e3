#pragma once

#include <QString>

#include <functional>
#include <memory>

class QDataStream;
class QSaveFile;

// Writes a file of stream records in one step: |write| fills a stream in the
// records' format, which goes into a temporary file beside |path| that
// replaces the file only once everything reached the disk. On any failure
// the previous file stays exactly as it was and no temporary file is left.
//
// Returns 0; kSaveFileCannotOpen when the temporary file cannot be made;
// kSaveFileWriteFailed when |write| returned non-zero, the stream failed or
// the data could not be written out. |reason|, when given, receives the
// system's reason for a failure of the file ("Permission denied", "No space
// left on device"), and is emptied otherwise.
enum save_file_code {
    kSaveFileCannotOpen = -1500,
    kSaveFileWriteFailed = -1504,
};
int save_stream_file(const QString &path, const std::function<int(QDataStream &)> &write,
                     QString *reason = nullptr);

// A process under a file-size limit (ulimit -f) is ended by SIGXFSZ as soon
// as a write goes past it, before the write can fail, and takes unsaved work
// with it. Ignored, the write fails with EFBIG ("File too large") and the
// save reports it like any other failure. The program calls this first
// thing at start; the setting holds for the whole process.
void ignore_file_size_signal();

// Test seam: while a maker is installed, every save writes through the file
// it makes for the path (a QSaveFile that fails as a full disk does, say).
// An empty function brings back the plain QSaveFile.
using save_file_maker = std::function<std::unique_ptr<QSaveFile>(const QString &path)>;
void set_save_file_maker(save_file_maker maker);
