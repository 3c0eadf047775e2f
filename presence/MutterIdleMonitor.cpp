/*
 * Turns the replies and the one signal of Mutter's idle monitor into idleReached and inputAgain.
 * setThresholdMs asks for an idle watch without waiting, and addWatch stores the id when the reply
 * comes; watchFired compares the id in the signal with the two stored ones. The user-active watch
 * is asked for once the idle watch has fired. In both members 0 stands for no watch.
 */
#include "presence/MutterIdleMonitor.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace horolan::presence {

namespace {
const QString Path = QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core");
const QString Interface = QStringLiteral("org.gnome.Mutter.IdleMonitor");

QDBusMessage monitorCall(const char *method)
{
    return QDBusMessage::createMethodCall(QLatin1String(MutterIdleMonitor::Service), Path, Interface,
                                          QLatin1String(method));
}
} // namespace

MutterIdleMonitor::MutterIdleMonitor(QObject *parent) : IdleWatch(parent), bus_(QDBusConnection::sessionBus())
{
    bus_.connect(QLatin1String(Service), Path, Interface, QStringLiteral("WatchFired"), this, SLOT(watchFired(uint)));
}

MutterIdleMonitor::~MutterIdleMonitor()
{
    removeWatch(idleWatch_);
    removeWatch(activeWatch_);
}

void MutterIdleMonitor::addWatch(const QDBusMessage &call, uint *id)
{
    auto *watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    // The id points into this object. With this as parent of the watcher and context of the
    // connection, a reply after destruction writes nothing.
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [id](QDBusPendingCallWatcher *done) {
        const QDBusPendingReply<uint> reply = *done;
        if (reply.isValid())
            *id = reply.value();
        done->deleteLater();
    });
}

void MutterIdleMonitor::removeWatch(uint id)
{
    if (!id)
        return;
    QDBusMessage call = monitorCall("RemoveWatch");
    call << id;
    bus_.asyncCall(call);
}

void MutterIdleMonitor::setThresholdMs(std::uint64_t ms)
{
    // After a failed call the id is still 0, so the same threshold asks again.
    if (ms == thresholdMs_ && idleWatch_)
        return;
    thresholdMs_ = ms;
    removeWatch(idleWatch_);
    idleWatch_ = 0;
    QDBusMessage call = monitorCall("AddIdleWatch");
    call << quint64(ms);
    addWatch(call, &idleWatch_);
}

void MutterIdleMonitor::watchFired(uint id)
{
    // Without this, 0 would match a member that holds no watch.
    if (id == 0)
        return;
    if (id == idleWatch_) {
        // Fired when idle reached the interval, not later.
        emit idleReached(thresholdMs_);
        if (!activeWatch_)
            addWatch(monitorCall("AddUserActiveWatch"), &activeWatch_);
    } else if (id == activeWatch_) {
        activeWatch_ = 0; // a user-active watch fires once
        emit inputAgain();
    }
}

} // namespace horolan::presence
