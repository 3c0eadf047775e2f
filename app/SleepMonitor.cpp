/*
 * Turns logind's PrepareForSleep into suspending() and resumed(). The constructor subscribes first
 * and then asks for the inhibitor, whose descriptor takeInhibitor() stores once the reply arrives.
 * prepareForSleep() drops it before the suspend and asks for a new one afterwards.
 */
#include "app/SleepMonitor.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace {
const QString Service = QStringLiteral("org.freedesktop.login1");
const QString Path = QStringLiteral("/org/freedesktop/login1");
const QString Manager = QStringLiteral("org.freedesktop.login1.Manager");
} // namespace

SleepMonitor::SleepMonitor(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("APM1"));
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return;
    bus.connect(Service, Path, Manager, QStringLiteral("PrepareForSleep"), this, SLOT(prepareForSleep(bool)));
    takeInhibitor();
}

void SleepMonitor::takeInhibitor()
{
    QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Manager, QStringLiteral("Inhibit"));
    call << QStringLiteral("sleep") << QStringLiteral("Horolan")
         << QStringLiteral("Books the time counted up to the suspend") << QStringLiteral("delay");
    // Asynchronous: the start does not wait for logind.
    auto *watcher = new QDBusPendingCallWatcher(QDBusConnection::systemBus().asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *finished) {
        const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *finished;
        // After an error reply there is no inhibitor, but the subscription stands, so both signals
        // can still come.
        if (reply.isValid())
            inhibitor_ = reply.value();
        finished->deleteLater();
    });
}

void SleepMonitor::prepareForSleep(bool sleeping)
{
    if (sleeping) {
        // Directly connected slots have finished when emit returns, and only then is the
        // descriptor dropped. Work queued for the event loop would not be covered by the delay.
        emit suspending();
        // Closing our copy of the descriptor lets the suspend go on.
        inhibitor_ = QDBusUnixFileDescriptor();
    } else {
        takeInhibitor();
        emit resumed();
    }
}
