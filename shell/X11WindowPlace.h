#pragma once

#include <QObject>
#include <QTimer>

class QWindow;
struct xcb_connection_t;

// The program's connection to the X server; null on any other platform.
xcb_connection_t *x11Connection();

// Keeps Qt's idea of where a top-level window is on an X server in line with
// the server's own. Qt reads the place back from the server when it handles a
// configure event; handled while the window manager has reparented the window
// but not yet put its frame in place, the answer is the frame's first place
// (the screen's corner), and no later event tells Qt otherwise: every global
// position (accessible places, popups, mapToGlobal) is then off for good.
// So once the window shows, and after each move Qt reports, one check asks
// the server and tells Qt the true place when they differ. Nothing runs while
// the window neither shows nor moves.
class X11WindowPlace : public QObject {
    Q_OBJECT
public:
    // Watches the window on X11; on any other platform it returns null.
    static X11WindowPlace *watch(QWindow *window);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit X11WindowPlace(QWindow *window);
    void check();

    QWindow *window_;
    QTimer pending_;
};
