#pragma once

#include "app/UniqueFd.h"

#include <QString>

// A lock beside the data file (".<name>.lock", 0600), held for the life of
// the process: two starts never both run on one data file, whatever lock
// folder each of them found for the single instance. Only a regular file of
// the user's own serves: a link, a folder, a FIFO or someone else's file
// could be held or swapped by whoever planted it. Held through a read-only
// descriptor (flock needs no more), so its file system can still be
// remounted read-only.
class DataFileLock {
public:
    explicit DataFileLock(const QString &dataFilePath);

    bool held() const { return fd_.valid(); }
    // Another process of this user holds it.
    bool heldElsewhere() const { return heldElsewhere_; }
    // Why the lock can be neither held nor waited for, the lock's path in it;
    // empty when held or held elsewhere. The data file must then not be used.
    const QString &problem() const { return problem_; }

    static QString lockPath(const QString &dataFilePath);

private:
    UniqueFd fd_;
    bool heldElsewhere_ = false;
    QString problem_;
};
