#include "timekeeping/FileOps.h"

#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace horolan {

int FileOps::createTemp(QByteArray &pathTemplate)
{
    return ::mkostemp(pathTemplate.data(), O_CLOEXEC);
}

int FileOps::openExisting(const QByteArray &path)
{
    return ::open(path.constData(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
}

bool FileOps::writeAll(int fd, const QByteArray &content)
{
    const char *data = content.constData();
    qsizetype left = content.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

bool FileOps::truncate(int fd, off_t length) { return ::ftruncate(fd, length) == 0; }
bool FileOps::sync(int fd) { return ::fsync(fd) == 0; }
bool FileOps::setMode(int fd, mode_t mode) { return ::fchmod(fd, mode) == 0; }
bool FileOps::close(int fd) { return ::close(fd) == 0; }
bool FileOps::rename(const QByteArray &from, const QByteArray &to) { return ::rename(from.constData(), to.constData()) == 0; }
bool FileOps::remove(const QByteArray &path) { return ::unlink(path.constData()) == 0; }

void FileOps::syncDirectory(const QByteArray &dir)
{
    const int fd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

FileOps &FileOps::system()
{
    static FileOps ops;
    return ops;
}

namespace {

mode_t newFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

bool rewriteInPlace(const QByteArray &path, const QByteArray &content, FileOps &ops)
{
    const int fd = ops.openExisting(path);
    if (fd < 0)
        return false;
    const bool ok = ops.writeAll(fd, content) && ops.truncate(fd, off_t(content.size())) && ops.sync(fd);
    return ops.close(fd) && ok;
}

} // namespace

bool replaceFileContent(const QString &path, const QByteArray &content, FileOps &ops)
{
    const QByteArray target = QFile::encodeName(path);
    const QFileInfo info(path);
    const QByteArray dir = QFile::encodeName(info.absolutePath());

    struct stat existing {};
    const bool exists = ::stat(target.constData(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode)) {
        errno = EISDIR;
        return false;
    }
    // A file its owner made read-only stays as it is, although the folder
    // would let a rename replace it (and root could write it anyway).
    if (exists && (existing.st_mode & 0222) == 0) {
        errno = EACCES;
        return false;
    }

    QByteArray temp = dir + "/." + QFile::encodeName(info.fileName()) + ".XXXXXX";
    const int fd = ops.createTemp(temp);
    if (fd < 0) {
        const int why = errno;
        if (exists && (why == EACCES || why == EPERM))
            return rewriteInPlace(target, content, ops);
        errno = why;
        return false;
    }
    const mode_t mode = exists ? (existing.st_mode & 07777) : newFileMode();
    bool ok = ops.writeAll(fd, content) && ops.setMode(fd, mode) && ops.sync(fd);
    ok = ops.close(fd) && ok;
    if (ok)
        ok = ops.rename(temp, target);
    if (!ok) {
        const int why = errno;
        ops.remove(temp);
        errno = why;
        return false;
    }
    ops.syncDirectory(dir);
    return true;
}

} // namespace horolan
