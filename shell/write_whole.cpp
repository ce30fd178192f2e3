#include "shell/write_whole.h"

bool write_whole(const QByteArray &bytes, const partial_write &write)
{
    // The system takes part of the data when the disk fills up, without an
    // error; the next write then fails with the reason.
    for (qint64 done = 0; done < bytes.size();) {
        const qint64 written = write(bytes.constData() + done, bytes.size() - done);
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}
