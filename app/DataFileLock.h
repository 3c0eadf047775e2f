#pragma once

#include "app/UniqueFd.h"

#include <QString>

// A lock beside the data file (".<name>.lock", 0600), held for the life of
// the process: two starts never both run on one data file, whatever lock
// folder each of them found for the single instance.
class DataFileLock {
public:
    explicit DataFileLock(const QString &dataFilePath);

    // Another process holds it. A lock that cannot be made at all (a folder
    // that takes no files) is no reason to refuse: the data file then fails too.
    bool heldElsewhere() const { return heldElsewhere_; }

    static QString lockPath(const QString &dataFilePath);

private:
    UniqueFd fd_;
    bool heldElsewhere_ = false;
};
