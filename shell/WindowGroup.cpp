#include "shell/WindowGroup.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindowStateChangeEvent>

#include <utility>

namespace {

// Restored by the window manager, or shown by the program. The platform's
// own showings are no sign: one may come while the window is being minimised.
bool cameBack(const QEvent *event, const QWidget *window)
{
    if (window->isMinimized() || !window->isVisible())
        return false;
    if (event->type() == QEvent::WindowStateChange)
        return static_cast<const QWindowStateChangeEvent *>(event)->oldState() & Qt::WindowMinimized;
    return event->type() == QEvent::Show && !event->spontaneous();
}

} // namespace

WindowGroup::WindowGroup(QWidget *main) : QObject(main), main_(main)
{
    main->installEventFilter(this);
}

void WindowGroup::setMembers(const QList<QWidget *> &members)
{
    for (QWidget *member : members) {
        members_.append(member);
        member->installEventFilter(this);
    }
}

void WindowGroup::noteStacking()
{
    if (!gone_.isEmpty())
        return; // noted when the first of them went
    QList<QWidget *> windows{main_};
    for (const QPointer<QWidget> &member : members_)
        if (member)
            windows.append(member);
    stacking_.emplace(windows);
}

void WindowGroup::minimizeMembers()
{
    takeAlong(&QWidget::showMinimized);
}

void WindowGroup::withdrawMembers()
{
    takeAlong(&QWidget::hide);
}

void WindowGroup::takeAlong(void (QWidget::*go)())
{
    noteStacking();
    for (const QPointer<QWidget> &pointer : members_) {
        QWidget *const member = pointer.data();
        // One minimised by itself stays so; hidden, it would come back minimised.
        if (!member || !member->isVisible() || member->isMinimized())
            continue;
        gone_.append(pointer);
        (member->*go)();
    }
}

bool WindowGroup::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::WindowStateChange && type != QEvent::Show && type != QEvent::Close)
        return false;
    auto *window = static_cast<QWidget *>(watched);
    if (watched == main_) {
        if (cameBack(event, main_))
            bringBackLater(main_);
    } else if (gone_.contains(window)) {
        // A member closed meanwhile stays closed; one the user brings back
        // brings the others.
        if (type == QEvent::Close)
            gone_.removeAll(window);
        else if (cameBack(event, window))
            bringBackLater(window);
    }
    return false;
}

// After the event: the window that came back is on the screen by then.
void WindowGroup::bringBackLater(QWidget *asked)
{
    if (gone_.isEmpty())
        return;
    QTimer::singleShot(0, this, [this, asked = QPointer(asked)] { bringBack(asked); });
}

void WindowGroup::bringBack(QWidget *asked)
{
    if (gone_.isEmpty() || !asked)
        return;
    const QList<QPointer<QWidget>> gone = std::exchange(gone_, {});
    QList<QWidget *> back{main_};
    for (const QPointer<QWidget> &member : gone)
        if (member)
            back.append(member);
    // Restored as they were: a maximised window stays maximised.
    for (QWidget *window : back) {
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
        window->show();
    }
    if (stacking_)
        stacking_->restore(back, asked);
    stacking_.reset();
}
