/*
 * Turns the start flags of TimeKeeping into the one message to show. They are tested in a fixed
 * order and the first one set decides. Ask after openDataFile or refuseDataFile: before either,
 * all flags are false and the result looks like a good start.
 */
#include "timekeeping/StartFailure.h"

#include "timekeeping/TimeKeeping.h"

namespace horolan {

std::optional<StartFailure> startFailure(const TimeKeeping &tk)
{
    // The path comes from the store, so after closeDataFile the texts would name no file.
    const QString path = tk.dataFile() ? tk.dataFile()->fileName() : QString();
    const QChar separator = tk.format().dateSeparator;
    if (tk.dataFileFailed()) {
        const QString why = tk.dataFileProblem().isEmpty() ? QString() : u'\n' + tk.dataFileProblem();
        return StartFailure{StartFailure::Kind::FileError, QStringLiteral("File Error"),
                            QStringLiteral("Cannot write to ") + path + why};
    }
    if (tk.todayReadFailed())
        return StartFailure{StartFailure::Kind::DateSeparator, QStringLiteral("Horolan"),
                            QStringLiteral("Different kind of data! System date separator ") + separator
                                + QStringLiteral(" and file date separator are different!")};
    if (tk.dateFormatFailed())
        return StartFailure{
            // Today's date serves as a sample of the expected form, such as 2024-05-03 under the
            // default format.
            StartFailure::Kind::DateFormat, QStringLiteral("Horolan Error"),
            QStringLiteral("     Data format from file and Date format (") + dateText(tk.today(), tk.format())
                + QStringLiteral(") are different!\n") + QStringLiteral("You may delete the file ") + path + u'\n'
                + QStringLiteral(" or change the Regional Settings->DateSeparator to \"") + separator + u'"'};
    return std::nullopt;
}

} // namespace horolan
