#pragma once

#include <QObject>

class QSocketNotifier;

// Ends the event loop for every end that comes from outside: SIGTERM, SIGHUP
// and SIGINT (through a self-pipe, so the handler itself only writes a byte)
// and the session manager's quit. The loop's end leads to the main window's
// destroy path, which books the final tick.
class SignalBridge : public QObject {
    Q_OBJECT
public:
    explicit SignalBridge(QObject *parent = nullptr);
    ~SignalBridge() override;

signals:
    void terminationRequested(int signalNumber);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void readSignal();

    QSocketNotifier *notifier_ = nullptr;
};
