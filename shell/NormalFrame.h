#pragma once

#include <QObject>
#include <QPoint>

class QWidget;

// Where a top-level window's frame stands while the window is neither
// maximised nor full screen. Stretched, the window manager frames it in
// another way (openbox drops the border), so the corner it goes back to
// is known only from the frame it had before.
class NormalFrame : public QObject {
public:
    // Watches the window; owned by it.
    explicit NormalFrame(QWidget *window);

    // The frame's corner in the normal state, also while stretched.
    QPoint normalCorner() const;

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *window_;
    QPoint clientOffset_; // of the client's corner from the frame's
};
