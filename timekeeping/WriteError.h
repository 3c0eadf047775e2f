#pragma once

#include <QString>

#include <stdexcept>

namespace horolan {

// A write that did not reach the disk. Its text names the file.
class WriteError : public std::runtime_error {
public:
    explicit WriteError(const QString &path);
    // The system's reason ("No space left on device"), as errno stood when
    // the write failed; empty when it gave none.
    QString reason() const;

private:
    int errorNumber_;
};

} // namespace horolan
