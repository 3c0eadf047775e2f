#include "app/SessionLock.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

#include <functional>

#include <unistd.h>

namespace {

const QString Login = QStringLiteral("org.freedesktop.login1");
const QString ManagerPath = QStringLiteral("/org/freedesktop/login1");
const QString Manager = QStringLiteral("org.freedesktop.login1.Manager");

// Runs then with the reply, or otherwise on an error.
void whenAnswered(const QDBusConnection &bus, const QDBusMessage &call, std::function<void(const QDBusMessage &)> then,
                  std::function<void()> otherwise)
{
    auto *watcher = new QDBusPendingCallWatcher(QDBusConnection(bus).asyncCall(call));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [then = std::move(then), otherwise = std::move(otherwise)](QDBusPendingCallWatcher *w) {
                         w->deleteLater();
                         const QDBusMessage reply = w->reply();
                         if (reply.type() == QDBusMessage::ReplyMessage)
                             then(reply);
                         else
                             otherwise();
                     });
}

} // namespace

void lockSession(const QDBusConnection &system, const QDBusConnection &session)
{
    const auto screenSaver = [session] {
        QDBusConnection(session).call(QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.ScreenSaver"),
                                                                     QStringLiteral("/org/freedesktop/ScreenSaver"),
                                                                     QStringLiteral("org.freedesktop.ScreenSaver"),
                                                                     QStringLiteral("Lock")),
                                      QDBus::NoBlock);
    };
    if (!system.isConnected())
        return screenSaver();
    const auto lockById = [system, screenSaver](const QString &id) {
        whenAnswered(
            system, QDBusMessage::createMethodCall(Login, ManagerPath, Manager, QStringLiteral("LockSession")) << id,
            [](const QDBusMessage &) {}, screenSaver);
    };
    const QString id = qEnvironmentVariable("XDG_SESSION_ID");
    if (!id.isEmpty())
        return lockById(id);
    // Our own session, as logind knows it by our process.
    whenAnswered(
        system,
        QDBusMessage::createMethodCall(Login, ManagerPath, Manager, QStringLiteral("GetSessionByPID"))
            << uint(::getpid()),
        [system, lockById, screenSaver](const QDBusMessage &reply) {
            const QString path = qvariant_cast<QDBusObjectPath>(reply.arguments().value(0)).path();
            whenAnswered(
                system,
                QDBusMessage::createMethodCall(Login, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                               QStringLiteral("Get"))
                    << QStringLiteral("org.freedesktop.login1.Session") << QStringLiteral("Id"),
                [lockById, screenSaver](const QDBusMessage &idReply) {
                    const QString found
                        = qvariant_cast<QDBusVariant>(idReply.arguments().value(0)).variant().toString();
                    if (found.isEmpty())
                        return screenSaver();
                    lockById(found);
                },
                screenSaver);
        },
        screenSaver);
}
