#pragma once

#include <QDBusUnixFileDescriptor>
#include <QObject>

// The machine's suspend and resume, as logind announces them on the system
// bus (PrepareForSleep). While the program runs it holds a delay inhibitor,
// so that whatever reacts to suspending() finishes before the machine
// sleeps; the lock is given back then and taken again after the resume.
// Without a system bus or logind it simply never signals.
class SleepMonitor : public QObject {
    Q_OBJECT
public:
    explicit SleepMonitor(QObject *parent = nullptr);

signals:
    void suspending();
    void resumed();

private slots:
    void prepareForSleep(bool sleeping);

private:
    void takeInhibitor();

    QDBusUnixFileDescriptor inhibitor_;
};
