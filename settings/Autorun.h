#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

// The logon start of the program: an XDG autostart entry of the user's own.
// A desktop program has no rights to the per-machine folder, so the entry is
// per user.
namespace horolan::autorun {

// $XDG_CONFIG_HOME/autostart, or ~/.config/autostart when it is unset or
// not absolute.
QString autostartFolder(const QString &xdgConfigHome, const QString &home);

// <folder>/Horolan.desktop
QString entryPath(const QString &folder);

// The entry of the running user: the same from the process's environment.
QString entryPathOfProcess();

// The Exec value that starts the executable hidden: its full path quoted and
// escaped as a desktop entry needs it, then " hide".
QString execLine(const QString &executablePath);

// The whole entry file.
QByteArray entryContent(const QString &executablePath);

// Writes the entry (a crash leaves the old entry or the new one), making the
// folder when missing. A link or someone else's file there is replaced by a
// file of the user's own. False when it cannot be written.
bool writeEntry(const QString &path, const QString &executablePath);

// Removes the entry; true when none is left.
bool removeEntry(const QString &path);

} // namespace horolan::autorun

namespace horolan {

class Options;

// The program's autostart entry, kept in step with the autorun option: written
// at every start while the option is on (a moved program is corrected) and
// whenever it is turned on, removed when it is off. A failed write shows the
// option off for this run, silently, and removes what is left of the entry;
// the user's choice stays, so the next start tries again.
class AutorunEntry : public QObject {
    Q_OBJECT
public:
    // Connect after the option's other listeners (the check box), so that a
    // failure's "off" is the last word they hear.
    AutorunEntry(Options &options, QString entryPath, QString executablePath, QObject *parent = nullptr);

private:
    void apply(bool on);

    Options &options_;
    QString entryPath_;
    QString executablePath_;
};

} // namespace horolan
