#pragma once

#include <QString>

namespace horolan {

// The logon name of the effective user; empty when it cannot be read.
QString logonName();

// <folder>/<logon name>.ini, or <folder>/System.ini without a usable logon name.
QString dataFilePath(const QString &folder, const QString &logon);

// What decides where a user's data file lives.
struct DataFilePlace {
    QString executableFolder; // the real folder of the program's binary
    QString logon;
    QString xdgDataHome; // $XDG_DATA_HOME; empty when unset
    QString home;        // $HOME
    QString accountHome; // the user's home folder in the user database, for a relative $HOME
};

// True when the folder is the bin/ of an install: a sibling share/horolan/.
bool isInstalledFolder(const QString &executableFolder);

// A copy in a folder of its own keeps its file beside the binary; an
// installed program keeps it in $XDG_DATA_HOME/horolan (default
// ~/.local/share/horolan). A file already beside the binary always wins.
QString dataFileLocation(const DataFilePlace &place);

// The effective user's home folder in the user database; "/" when it has none.
QString accountHome();

// A file the program ships (its change history, its 2x pictures): beside the
// binary of a copy, in share/horolan of an install.
QString programFileLocation(const QString &executableFolder, const QString &fileName);
QString historyFileLocation(const QString &executableFolder);

// The same for the running process and its environment.
QString dataFileLocationOfProcess(const QString &executableFolder);

// A file name's bytes as text, any byte that is not part of UTF-8 shown as \xNN.
QString shownFileName(const QByteArray &bytes);

// The running program's binary as the system names it, or why that name
// cannot serve as a path: Qt holds file names as UTF-8 text, and the system
// gives no name longer than PATH_MAX.
struct ExecutableFile {
    QString path;    // where it cannot serve, as near as it can be shown
    QString problem; // empty when path names the binary

    QString folder() const;
};

// From the bytes the system gave for the binary's link, or from the error of
// reading it (readError not 0), when nameShown is all there is to show.
ExecutableFile executableFromLink(const QByteArray &bytes, int readError, const QString &nameShown);

// /proc/self/exe; the command line's first word only to show something
// when that cannot be read.
ExecutableFile executableOfProcess();

} // namespace horolan
