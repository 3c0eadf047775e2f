/*
 * Turns a screen saver's D-Bus state into StateWatch reports. The change signal is subscribed to
 * before the present state is asked for, without blocking, so no change falls between the two.
 */
#include "presence/ScreenSaverWatch.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace horolan::presence {

ScreenSaverWatch::ScreenSaverWatch(const QString &service, const QString &path, QObject *parent) : StateWatch(parent)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Without a session bus the watch exists but never reports.
    if (!bus.isConnected())
        return;
    bus.connect(service, path, service, QStringLiteral("ActiveChanged"), this, SLOT(activeChanged(bool)));
    auto *watcher = new QDBusPendingCallWatcher(
        bus.asyncCall(QDBusMessage::createMethodCall(service, path, service, QStringLiteral("GetActive"))), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *done) {
        const QDBusPendingReply<bool> reply = *done;
        // An error reply, as from an absent service, reports nothing.
        if (reply.isValid())
            emit reported(reply.value());
        done->deleteLater();
    });
}

void ScreenSaverWatch::activeChanged(bool active)
{
    emit reported(active);
}

} // namespace horolan::presence
