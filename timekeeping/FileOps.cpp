/*
 * Rewrites a file by filling a temporary beside it and renaming that over the target, and clears
 * up temporaries that were left behind. Calls that change the disk go through a FileOps object,
 * while looking at links, folders and file states asks the system directly. errno carries the
 * reason of a failure up to the caller, so cleaning up must not overwrite it.
 */
#include "timekeeping/FileOps.h"

#include <QFileInfo>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace horolan {

int FileOps::createTemp(QByteArray &pathTemplate)
{
    // The chosen name is written over the X characters in the caller's array, which then serves as
    // the path for the rename or removal.
    return ::mkostemp(pathTemplate.data(), O_CLOEXEC);
}

int FileOps::openExisting(const QByteArray &path)
{
    // Without O_TRUNC the old bytes stay until they are written over, and O_NOFOLLOW refuses a
    // link in the last part of the path.
    return ::open(path.constData(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
}

bool FileOps::writeAll(int fd, const QByteArray &content)
{
    const char *data = content.constData();
    qsizetype left = content.size();
    while (left > 0) {
        // One call may take only part of the bytes, so the loop goes on from where it stopped; a
        // signal before the first byte is no failure.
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

bool FileOps::truncate(int fd, off_t length)
{
    return ::ftruncate(fd, length) == 0;
}
bool FileOps::sync(int fd)
{
    return ::fsync(fd) == 0;
}
bool FileOps::setMode(int fd, mode_t mode)
{
    return ::fchmod(fd, mode) == 0;
}
bool FileOps::close(int fd)
{
    return ::close(fd) == 0;
}
bool FileOps::rename(const QByteArray &from, const QByteArray &to)
{
    return ::rename(from.constData(), to.constData()) == 0;
}
bool FileOps::remove(const QByteArray &path)
{
    return ::unlink(path.constData()) == 0;
}

void FileOps::syncDirectory(const QByteArray &dir)
{
    // A rename is an entry in the folder, so the folder itself has to be synced for it to outlast
    // a power cut.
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

// A person's daily use of the computer is theirs alone, whatever the umask.
constexpr mode_t NewFileMode = 0600;

// What mkstemp puts in place of the six X of a rewrite's temporary name.
bool isTemporarySuffix(QByteArrayView suffix)
{
    return suffix.size() == 6 && std::all_of(suffix.begin(), suffix.end(), [](char c) {
               return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
           });
}

QByteArray folderOf(const QByteArray &path)
{
    return QFile::encodeName(QFileInfo(QFile::decodeName(path)).absolutePath());
}

QByteArray nameOf(const QByteArray &path)
{
    return QFile::encodeName(QFileInfo(QFile::decodeName(path)).fileName());
}

QByteArray temporaryTemplate(const QByteArray &path)
{
    // For /home/a/x.ini this gives /home/a/.x.ini.XXXXXX. The same folder keeps the rename within
    // one file system, where it is atomic.
    return folderOf(path) + "/." + nameOf(path) + ".XXXXXX";
}

void removeTemporariesBeside(const QByteArray &path, FileOps &ops)
{
    const QByteArray folder = folderOf(path);
    const QByteArray prefix = "." + nameOf(path) + ".";
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return;
    // Names are gathered first and removed after closedir, so the folder does not change while it
    // is being read.
    std::vector<QByteArray> leftovers;
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArrayView name(entry->d_name);
        if (!name.startsWith(prefix) || !isTemporarySuffix(name.sliced(prefix.size())))
            continue;
        const QByteArray full = folder + '/' + name.toByteArray();
        struct stat st {};
        // lstat looks at the entry itself, so a link that happens to have such a name is left
        // alone.
        if (::lstat(full.constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid())
            leftovers.push_back(full);
    }
    ::closedir(dir);
    for (const QByteArray &leftover : leftovers)
        ops.remove(leftover);
}

// A link, someone else's file or a file with other names: writing into it
// would change what is not ours to change.
bool givesWay(const struct stat &st)
{
    return S_ISLNK(st.st_mode) || (S_ISREG(st.st_mode) && (st.st_uid != ::geteuid() || st.st_nlink != 1));
}

bool rewriteInPlace(const QByteArray &path, const QByteArray &content, FileOps &ops)
{
    const int fd = ops.openExisting(path);
    if (fd < 0)
        return false;
    // Truncating after the write cuts off the tail of a longer old file: 80 bytes over 100 leave
    // 20 to drop.
    const bool ok = ops.writeAll(fd, content) && ops.truncate(fd, off_t(content.size())) && ops.sync(fd);
    // close comes first in the condition so that the descriptor is released after a failed step
    // too.
    return ops.close(fd) && ok;
}

} // namespace

QByteArray linkTarget(const QByteArray &path)
{
    QByteArray current = path;
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st {};
        // A path that does not exist also ends the walk, so a dangling link yields the place where
        // its file would be made.
        if (::lstat(current.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return current;
        // Some file systems report a link's size as 0; the buffer then has room for a long path.
        QByteArray target(qsizetype(st.st_size > 0 ? st.st_size : 4095) + 1, Qt::Uninitialized);
        const ssize_t length = ::readlink(current.constData(), target.data(), std::size_t(target.size()));
        if (length < 0)
            return current;
        target.truncate(length);
        current = target.startsWith('/') ? target : folderOf(current) + '/' + target;
    }
    errno = ELOOP;
    return {};
}

void removeLeftoverTemporaries(const QString &path, FileOps &ops)
{
    const QByteArray own = QFile::encodeName(path);
    removeTemporariesBeside(own, ops);
    const QByteArray target = linkTarget(own);
    if (!target.isEmpty() && target != own)
        removeTemporariesBeside(target, ops);
}

bool removeFileThroughLinks(const QString &path, FileOps &ops)
{
    const QByteArray target = linkTarget(QFile::encodeName(path));
    if (target.isEmpty())
        return false;
    return ops.remove(target) || errno == ENOENT;
}

bool replaceFileContent(const QString &path, const QByteArray &content, FileOps &ops, AtLink atLink)
{
    const QByteArray own = QFile::encodeName(path);
    // Through a link to its target: a rename over the link would replace it.
    const QByteArray target = atLink == AtLink::WriteThrough ? linkTarget(own) : own;
    if (target.isEmpty())
        return false;
    const QByteArray dir = folderOf(target);

    struct stat existing {};
    // With Replace the link itself must be seen for givesWay to recognise it; otherwise the file
    // behind it is what matters.
    const bool found = (atLink == AtLink::Replace ? ::lstat(target.constData(), &existing)
                                                  : ::stat(target.constData(), &existing))
                       == 0;
    // What gives way is replaced by a new file of ours, as if nothing were there.
    const bool exists = found && !(atLink == AtLink::Replace && givesWay(existing));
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

    QByteArray temp = temporaryTemplate(target);
    const int fd = ops.createTemp(temp);
    if (fd < 0) {
        // Kept before anything else can change errno. A target that gave way has exists false, so
        // it never reaches the rewrite in place.
        const int why = errno;
        if (exists && (why == EACCES || why == EPERM))
            return rewriteInPlace(target, content, ops);
        errno = why;
        return false;
    }
    // The rename brings in a new inode, so the old file's permission bits have to be carried over
    // by hand.
    const mode_t mode = exists ? (existing.st_mode & 07777) : NewFileMode;
    return renameFilledTemporary(ops, fd, temp, target, content, mode, dir);
}

bool renameFilledTemporary(FileOps &ops, int fd, const QByteArray &temp, const QByteArray &target,
                           const QByteArray &content, mode_t mode, const QByteArray &folder)
{
    // Content and mode reach the disk before the rename; in the other order a crash could leave
    // the target's name on an unfinished file.
    bool ok = ops.writeAll(fd, content) && ops.setMode(fd, mode) && ops.sync(fd);
    // A failed close counts as a failed write and stops the rename.
    ok = ops.close(fd) && ok;
    ok = ok && ops.rename(temp, target);
    if (!ok) {
        // Removing the temporary may set errno itself, so the first reason is put back.
        const int why = errno;
        ops.remove(temp);
        errno = why;
        return false;
    }
    ops.syncDirectory(folder);
    return true;
}

} // namespace horolan
