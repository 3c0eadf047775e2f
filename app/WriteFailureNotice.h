#pragma once

#include <QObject>
#include <QPointer>

class QMessageBox;

namespace horolan {
class WriteError;
}

// Tells the user that the data file takes no writes, without holding up the
// ticks that go on retrying: the box does not block the event loop, one box
// stands for a whole run of failures, and the first failure of each run goes
// to stderr with the system's reason, for the session's log.
class WriteFailureNotice : public QObject {
    Q_OBJECT
public:
    explicit WriteFailureNotice(QObject *parent = nullptr);
    ~WriteFailureNotice() override;

    void failed(const horolan::WriteError &error);
    // A write reached the file: the next failure starts a new run.
    void succeeded() { failing_ = false; }

    bool boxOpen() const { return !box_.isNull(); }

private:
    QPointer<QMessageBox> box_;
    bool failing_ = false;
};
