#pragma once

#include <QObject>

class QIcon;
class QMenu;
class QString;

// An icon that the desktop's panel draws itself, with the panel's own menu
// (a StatusNotifierItem). Whether a panel hosts it is learnt once the event
// loop runs; it is said by hostChanged, the first time too.
class DesktopIcon : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Whether a panel hosts it now; asked before it has learnt that, it
    // learns it at once.
    virtual bool hosted() = 0;
    // In the panel while hosted, or withdrawn from it.
    virtual void setShown(bool shown) = 0;
    virtual void setIcon(const QIcon &icon) = 0;
    virtual void setToolTip(const QString &text) = 0;
    virtual void setMenu(QMenu *menu) = 0;

signals:
    void hostChanged(bool hosted);
    // The button the user pressed on it.
    void pressed(Qt::MouseButton button);
};
