/*
 * Follows single properties of logind over the system bus and reports each value as a yes or no.
 * The base class subscribes to changes of one object and fetches the current value; the derived
 * classes supply the object path, which the session lock must first ask logind for and the
 * inhibitor watch knows beforehand. Both the fetched and the signalled values pass through on()
 * before they are reported. Calls are asynchronous, so answers need a running event loop.
 */
#include "presence/LogindWatches.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

#include <unistd.h>

namespace horolan::presence {

namespace {
const QString Service = QStringLiteral("org.freedesktop.login1");
const QString ManagerPath = QStringLiteral("/org/freedesktop/login1");
const QString Manager = QStringLiteral("org.freedesktop.login1.Manager");
const QString Session = QStringLiteral("org.freedesktop.login1.Session");
const QString Properties = QStringLiteral("org.freedesktop.DBus.Properties");

// Runs the handler with the answer's value once it arrives. An error or an answer of another type
// is dropped without a report. The owner is both parent of the watcher and context of the
// connection, so the handler, which captures the owner, cannot run after the owner is gone.
template <typename Reply, typename Handler>
void whenAnswered(QObject *owner, const QDBusConnection &bus, const QDBusMessage &call, Handler handler)
{
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), owner);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, owner, [handler](QDBusPendingCallWatcher *done) {
        const Reply reply = *done;
        if (reply.isValid())
            handler(reply.value());
        // Deferred, because the watcher is still emitting its signal here.
        done->deleteLater();
    });
}
} // namespace

LogindProperty::LogindProperty(QString interface, QString property, QObject *parent)
    : StateWatch(parent), bus_(QDBusConnection::systemBus()), interface_(std::move(interface)),
      property_(std::move(property))
{}

void LogindProperty::watch(const QString &path)
{
    path_ = path;
    // Subscribed before the first fetch, so a change between the two is not lost. The slot is
    // looked up by its text, which must match the signature of propertiesChanged().
    bus_.connect(Service, path_, Properties, QStringLiteral("PropertiesChanged"), this,
                 SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
    refresh();
}

void LogindProperty::refresh()
{
    // The path stays empty until watch() is called, which for the session lock is only after
    // logind has answered.
    if (path_.isEmpty() || !bus_.isConnected())
        return;
    QDBusMessage get = QDBusMessage::createMethodCall(Service, path_, Properties, QStringLiteral("Get"));
    get << interface_ << property_;
    whenAnswered<QDBusPendingReply<QDBusVariant>>(this, bus_, get,
                                                  [this](const QDBusVariant &v) { emit reported(on(v.variant())); });
}

void LogindProperty::propertiesChanged(const QString &interface, const QVariantMap &changed,
                                       const QStringList &invalidated)
{
    // The signal covers all interfaces of the object, so those of others are ignored.
    if (interface != interface_)
        return;
    // A change comes either with its new value or only as a name in the invalidated list; in the
    // second case the value has to be fetched.
    if (const auto it = changed.constFind(property_); it != changed.constEnd())
        emit reported(on(*it));
    else if (invalidated.contains(property_))
        refresh();
}

LogindSessionLock::LogindSessionLock(QObject *parent) : LogindProperty(Session, QStringLiteral("LockedHint"), parent)
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(Service, ManagerPath, Manager,
                                                       QStringLiteral("GetSessionByPID"));
    call << quint32(::getpid());
    // If logind knows no session for this process, the call fails, watch() is never reached and
    // this lock reports nothing.
    whenAnswered<QDBusPendingReply<QDBusObjectPath>>(this, bus, call,
                                                     [this](const QDBusObjectPath &path) { watch(path.path()); });
}

LogindIdleInhibitors::LogindIdleInhibitors(QObject *parent)
    : LogindProperty(Manager, QStringLiteral("BlockInhibited"), parent)
{
    watch(ManagerPath);
}

bool LogindIdleInhibitors::on(const QVariant &value) const
{
    // The value is a colon-separated list, compared by whole entries: "sleep:idle" gives true,
    // "sleep:shutdown" and an empty list give false.
    return value.toString().split(u':').contains(QStringLiteral("idle"));
}

} // namespace horolan::presence
