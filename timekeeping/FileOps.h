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

    virtual int createTemp(QByteArray &pathTemplate);           // mkstemp
    virtual int openExisting(const QByteArray &path);           // open for writing, no create
    virtual bool writeAll(int fd, const QByteArray &content);   // write until done
    virtual bool truncate(int fd, off_t length);
    virtual bool sync(int fd);                                  // fsync
    virtual bool setMode(int fd, mode_t mode);
    virtual bool close(int fd);
    virtual bool rename(const QByteArray &from, const QByteArray &to);
    virtual bool remove(const QByteArray &path);
    virtual void syncDirectory(const QByteArray &dir);

    static FileOps &system();
};

// Replaces the file at path with content so that a crash at any moment leaves
// either the old file or the new one: a temporary file in the same folder,
// fsync, rename. Only when the folder refuses new files but the file itself is
// writable is the file rewritten in place. Returns false on any failure, with
// the old file untouched wherever the temporary-file path was taken.
bool replaceFileContent(const QString &path, const QByteArray &content, FileOps &ops);

} // namespace horolan
