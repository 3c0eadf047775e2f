#pragma once

#include <QObject>
#include <QPointer>

class QMessageBox;

// Shows the user what the counting session reports. A failed timed write
// gets a box that does not block the event loop, one box for a whole run of
// failures, so the ticks go on retrying; a failed final write gets the error
// box, or a line on stderr when the display is gone.
class SessionNotices : public QObject {
    Q_OBJECT
public:
    explicit SessionNotices(QObject *parent = nullptr);
    ~SessionNotices() override;

public slots:
    void writeFailed(const QString &text);
    void finalTickFailed(const QString &text);

private:
    QPointer<QMessageBox> box_;
};
