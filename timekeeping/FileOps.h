#pragma once

#include <QByteArray>
#include <QString>

#include <sys/types.h>

namespace horolan {

// The file system calls a crash-safe rewrite is made of, one virtual each, so
// that tests can make any one of them fail the way a failing device would.
// Each returns false (or -1) with errno set, like the system call it wraps.
class FileOps {
public:
    virtual ~FileOps() = default;

    virtual int createTemp(QByteArray &pathTemplate);         // mkstemp
    virtual int openExisting(const QByteArray &path);         // open for writing, no create
    virtual bool writeAll(int fd, const QByteArray &content); // write until done
    virtual bool truncate(int fd, off_t length);
    virtual bool sync(int fd); // fsync
    virtual bool setMode(int fd, mode_t mode);
    virtual bool close(int fd);
    virtual bool rename(const QByteArray &from, const QByteArray &to);
    virtual bool remove(const QByteArray &path);
    virtual void syncDirectory(const QByteArray &dir);

    static FileOps &system();
};

// What a rewrite does with a path that is a symbolic link.
enum class AtLink {
    WriteThrough, // the file the link ends at is rewritten and stays the link's target
    Replace,      // the link gives way to a regular file of the user's own; what it named is never touched
};

// Replaces the file at path with content so that a crash at any moment leaves
// either the old file or the new one: a temporary file in the same folder,
// fsync, rename. Only when the folder refuses new files but the file itself is
// writable is the file rewritten in place. A new file is made 0600. With
// AtLink::Replace, a file that is not the user's own or has other names is
// replaced too, never written into. Returns false on any failure, with the
// old file untouched wherever the temporary-file path was taken.
bool replaceFileContent(const QString &path, const QByteArray &content, FileOps &ops,
                        AtLink atLink = AtLink::WriteThrough);

// Removes the file a chain of symbolic links at path ends at (path itself when
// it is no link); the links stay, so the next rewrite makes the file anew
// where they point. True when no such file is left.
// Fills the temporary file fd (made beside target) with content, gives it
// mode, reaches the disk and renames it over target; on failure the
// temporary goes and errno says why.
bool renameFilledTemporary(FileOps &ops, int fd, const QByteArray &temp, const QByteArray &target,
                           const QByteArray &content, mode_t mode, const QByteArray &folder);
bool removeFileThroughLinks(const QString &path, FileOps &ops);

// The file a chain of symbolic links at path ends at (path itself when it is
// no link); empty, with errno ELOOP, for a chain too long to follow.
QByteArray linkTarget(const QByteArray &path);

// Removes the temporary files that rewrites of the file at path left when they
// were killed midway: regular files of the user named as a rewrite names
// them, beside path and beside its link target. Nothing else is touched.
void removeLeftoverTemporaries(const QString &path, FileOps &ops);

} // namespace horolan
