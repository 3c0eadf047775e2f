#include "app/DataFileLock.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/file.h>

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
    const QByteArray path = QFile::encodeName(lockPath(dataFilePath));
    fd_.reset(::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600));
    if (!fd_.valid())
        return;
    if (::flock(fd_.get(), LOCK_EX | LOCK_NB) != 0) {
        heldElsewhere_ = errno == EWOULDBLOCK;
        fd_.reset();
    }
}
