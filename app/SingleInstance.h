#pragma once

#include "app/UniqueFd.h"

#include <QObject>
#include <QString>

class QSocketNotifier;

// One instance per user: an advisory lock that the kernel releases when the
// holder dies (so a crash leaves no stale lock), and a Unix-domain socket on
// which a later start asks the holder to bring its main window up.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(QString folder, QObject *parent = nullptr);
    ~SingleInstance() override;

    // Takes the lock and opens the socket; false when another instance holds
    // it. A socket that cannot be opened is reported on stderr; the holder
    // still runs.
    bool acquire();
    // From a second instance: asks the holder to show its main window. Gives
    // up after about a second when the holder does not take the request.
    bool askFirstInstanceToShow() const;

    // $XDG_RUNTIME_DIR, else /tmp/horolan-<uid>, else $XDG_CACHE_HOME/horolan,
    // whichever first is (or can be made) the user's own 0700 folder.
    static QString defaultFolder();
    // The same choice among given candidates. The first is used only as it
    // is; the second is made when missing; the third is made and given mode
    // 0700, and its use is said on stderr. Empty when none will do.
    static QString chooseFolder(const QString &runtime, const QString &fallback, const QString &cache);

signals:
    void showRequested();

private:
    void listen();
    void acceptConnections();
    QString lockPath() const;
    QString socketPath() const;

    QString folder_;
    UniqueFd lock_;
    UniqueFd listener_;
    QSocketNotifier *listenerNotifier_ = nullptr;
};
