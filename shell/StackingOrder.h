#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

// The stacking of some of the program's windows as the X server has it, and
// which of them has the focus. A window that is mapped anew (a new border, a
// restore from the taskbar) comes up on top and may take the focus; this
// puts them back as they were.
class StackingOrder {
public:
    // The shown ones of the windows, bottom first; where the stacking cannot
    // be told (not on X11), none.
    explicit StackingOrder(const QList<QWidget *> &windows);

    // Raises again, in the old order, each window from the lowest of the
    // remapped ones up (those below did not move), and gives the focus back;
    // a front window given comes up last instead and takes the focus.
    void restore(const QList<QWidget *> &remapped, QWidget *front = nullptr) const;

private:
    QList<QWidget *> bottomFirst() const; // those still there
    QList<QPointer<QWidget>> bottomFirst_;
    QPointer<QWidget> focused_;
};
