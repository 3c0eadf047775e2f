/*
 * Captures errno while the exception is built and turns it into text only on request.
 */
#include "timekeeping/WriteError.h"

#include <cerrno>
#include <cstring>

namespace horolan {

// Throw straight after the failed call, before another one overwrites errno.
WriteError::WriteError(const QString &path)
    : std::runtime_error((QStringLiteral("Unable to write to ") + path).toStdString()), errorNumber_(errno)
{}

QString WriteError::reason() const
{
    return errorNumber_ ? QString::fromLocal8Bit(std::strerror(errorNumber_)) : QString();
}

} // namespace horolan
