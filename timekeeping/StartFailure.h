#pragma once

#include <QString>

#include <optional>

namespace horolan {

class TimeKeeping;

// A fatal start error, as its box tells it.
struct StartFailure {
    enum class Kind { FileError, DateSeparator, DateFormat };
    Kind kind;
    QString title;
    QString text;
};

// The error the start flags tell of, the first of them; none after a good start.
std::optional<StartFailure> startFailure(const TimeKeeping &timeKeeping);

} // namespace horolan
