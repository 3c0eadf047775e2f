#include "app/DataFileLock.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

namespace {

// The lock's own file, or -1 with errno: never through a link, never
// blocking on a FIFO, made only where nothing is.
int openLockFile(const QByteArray &path)
{
    constexpr int Flags = O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int fd = ::open(path.constData(), Flags);
        if (fd >= 0 || errno != ENOENT)
            return fd;
        const int made = ::open(path.constData(), Flags | O_CREAT | O_EXCL, 0600);
        if (made >= 0 || errno != EEXIST)
            return made;
    }
    return -1;
}

} // namespace

QString DataFileLock::lockPath(const QString &dataFilePath)
{
    // A link and its target are one data file.
    const QFileInfo file(dataFilePath);
    const QString canonical = file.canonicalFilePath();
    const QFileInfo target(canonical.isEmpty() ? file.absoluteFilePath() : canonical);
    return target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".lock");
}

DataFileLock::DataFileLock(const QString &dataFilePath)
{
    const QString shown = lockPath(dataFilePath);
    const auto refuse = [this, &shown](const QString &why) {
        problem_ = QStringLiteral("The lock file ") + shown + why;
    };
    UniqueFd fd(openLockFile(QFile::encodeName(shown)));
    if (!fd.valid()) {
        refuse(errno == ELOOP ? QStringLiteral(" is a symbolic link; remove it.")
                              : QStringLiteral(" cannot be opened: ") + QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
        refuse(QStringLiteral(" cannot be read: ") + QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    if (!S_ISREG(st.st_mode)) {
        refuse(QStringLiteral(" is not a regular file; remove it."));
        return;
    }
    // Someone else's lock is theirs to hold or to swap: it proves nothing
    // about another start of ours, and it is not a sign of one either.
    if (st.st_uid != ::geteuid()) {
        refuse(QStringLiteral(" belongs to another user; remove it."));
        return;
    }
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK)
            heldElsewhere_ = true;
        else
            refuse(QStringLiteral(" cannot be locked: ") + QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    fd_ = std::move(fd);
}
