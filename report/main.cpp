/*
 * Gathers what the report needs from its process, namely the locale, the user's data file, the
 * terminal and the year, and hands it to runReport, whose status becomes the exit status.
 */
#include "report/ArgumentText.h"
#include "report/ReportCommand.h"

#include "timekeeping/DataFileLocation.h"

#include <QCoreApplication>
#include <QDate>

#include <clocale>
#include <cstring>
#include <langinfo.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

int terminalWidth()
{
    // COLUMNS wins over the terminal's own size; with output sent to a file the query fails, and
    // 80 remains.
    bool ok = false;
    const int columns = qEnvironmentVariableIntValue("COLUMNS", &ok);
    if (ok && columns > 0)
        return columns;
    winsize size{};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    return 80;
}

} // namespace

int main(int argc, char *argv[])
{
    // Must come first: until then the C locale holds, and nl_langinfo would not report the user's
    // character set.
    std::setlocale(LC_ALL, "");
    const QCoreApplication application(argc, argv);
    horolan::report::Environment environment;
    environment.locale = horolan::RegionalFormat::fromLocale();
    environment.defaultFile = horolan::dataFileLocationOfProcess(QCoreApplication::applicationDirPath());
    environment.terminalWidth = terminalWidth();
    environment.unicodeOutput = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    environment.referenceYear = QDate::currentDate().year();
    // The arguments' own bytes: a file name need not be UTF-8.
    return horolan::report::runReport(horolan::report::argumentsOf(argc, argv), environment);
}
