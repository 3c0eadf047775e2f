#pragma once

#include "shell/StackingOrder.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <optional>

class QWidget;

// The program's other open windows go with the main window when it is
// minimised or goes into the notification area (as the tray icon tells);
// when the main window or one of them comes back, all come back, stacked
// as they were, the one brought back in front.
class WindowGroup : public QObject {
    Q_OBJECT
public:
    // Follows the main window; owned by it.
    explicit WindowGroup(QWidget *main);

    // The windows that go along when they are open.
    void setMembers(const QList<QWidget *> &members);

public slots:
    // The main window was minimised onto the taskbar: the open windows too.
    void minimizeMembers();
    // The main window, about to go into the notification area: the open
    // windows go out of sight with it.
    void withdrawMembers();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void noteStacking();
    // The open members go the way the main window went.
    void takeAlong(void (QWidget::*go)());
    void bringBack(QWidget *asked);
    void bringBackLater(QWidget *asked);

    QWidget *main_;
    QList<QPointer<QWidget>> members_;
    QList<QPointer<QWidget>> gone_;         // went with the main window, not back yet
    std::optional<StackingOrder> stacking_; // as they were when they went
};
