#pragma once

#include <QByteArray>

#include <functional>

// One call that writes part of a buffer: it takes |size| bytes at |data| and
// returns how many it wrote, or zero or less when it failed; the caller
// knows where its reason is (errno, the file's error).
using partial_write = std::function<qint64(const char *data, qint64 size)>;

// Writes all of |bytes| through |write|, as many calls as it takes, and
// stops at the first that fails: whether all of it was written.
bool write_whole(const QByteArray &bytes, const partial_write &write);
