#pragma once

#include <QByteArray>

#include <optional>

#include <sys/stat.h>

namespace horolan {

// Offsets into a document's bytes are 32 bits: a larger file is not read.
constexpr qsizetype LargestDataFile = 0xfffffff0;

// What is left of fd, read to its end: expected bytes (a regular file's
// size) and room beyond them in one buffer, grown only when the file grew.
// nullopt with errno set on a failed read, EFBIG beyond LargestDataFile.
std::optional<QByteArray> readToEnd(int fd, qsizetype expected, qsizetype room);

// The bytes of a regular file (or of the one a link names), with room for
// that many more. nullopt with errno set when it cannot be opened or read:
// EISDIR for a folder, EINVAL for anything else that is no regular file (a
// FIFO or a device is refused before any byte is read, without waiting for a
// writer), EFBIG beyond LargestDataFile.
struct RegularFileContent {
    QByteArray bytes;
    struct stat status {};
};
std::optional<RegularFileContent> readRegularFile(const QByteArray &path, qsizetype room);

} // namespace horolan
