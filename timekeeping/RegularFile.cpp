/*
 * Reads a whole regular file into one buffer, with room asked for up front so that later additions
 * need not move it. readRegularFile opens the path, checks the type and size on the open
 * descriptor, and hands that size to readToEnd as a first guess. readToEnd trusts only end of
 * file, so a file that grows or shrinks meanwhile is still read to its end. Failures come back as
 * nullopt with the reason in errno.
 */
#include "timekeeping/RegularFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace horolan {

std::optional<QByteArray> readToEnd(int fd, qsizetype expected, qsizetype room)
{
    QByteArray bytes(std::min(LargestDataFile, std::max<qsizetype>(expected + room, 4096)), Qt::Uninitialized);
    qsizetype total = 0;
    char probe[4096];
    for (;;) {
        // A full buffer grows only when the file goes on: a file of just the
        // size expected never costs a second buffer.
        const bool full = total == bytes.size();
        char *into = full ? probe : bytes.data() + total;
        const ssize_t got = ::read(fd, into, full ? sizeof probe : std::size_t(bytes.size() - total));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break;
        if (full) {
            if (total + got > LargestDataFile) {
                errno = EFBIG; // past what an offset can reach
                return std::nullopt;
            }
            // Half as much again keeps repeated growth rare: with 8192 bytes full and 100 more in
            // probe, the buffer becomes 12288, not 8292.
            bytes.resize(std::min(LargestDataFile, std::max(total + got, total + total / 2)));
            std::memcpy(bytes.data() + total, probe, std::size_t(got));
        }
        total += got;
    }
    // Cuts off the uninitialized tail, which holds the unused room or what a shrunken file no
    // longer had.
    bytes.resize(total);
    return bytes;
}

std::optional<RegularFileContent> readRegularFile(const QByteArray &path, qsizetype room)
{
    RegularFileContent read;
    // Without O_NONBLOCK, opening a FIFO would wait here for a writer, before its type could be
    // checked.
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    const struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    if (::fstat(fd, &read.status) != 0)
        return std::nullopt;
    if (!S_ISREG(read.status.st_mode) || read.status.st_size > LargestDataFile) {
        errno = S_ISDIR(read.status.st_mode) ? EISDIR : S_ISREG(read.status.st_mode) ? EFBIG : EINVAL;
        return std::nullopt;
    }
    auto bytes = readToEnd(fd, qsizetype(read.status.st_size), room);
    if (!bytes)
        return std::nullopt;
    read.bytes = std::move(*bytes);
    return read;
}

} // namespace horolan
