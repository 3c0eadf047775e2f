#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

// One instance per user: an advisory lock that the kernel releases when the
// holder dies (so a crash leaves no stale lock), and a local socket on which
// a later start asks the holder to bring its main window up.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(QString folder, QObject *parent = nullptr);
    ~SingleInstance() override;

    // Takes the lock and opens the socket; false when another instance holds it.
    bool acquire();
    // From a second instance: asks the holder to show its main window.
    bool askFirstInstanceToShow() const;

    // $XDG_RUNTIME_DIR, or a private folder under /tmp; empty when neither is
    // safe to use (then every start runs as the only one).
    static QString defaultFolder();

signals:
    void showRequested();

private:
    void serveConnection();
    QString lockPath() const;
    QString socketPath() const;

    QString folder_;
    int lockFd_ = -1;
    QLocalServer *server_ = nullptr;
};
