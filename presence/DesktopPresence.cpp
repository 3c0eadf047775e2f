/*
 * Decides which single source of input idle this desktop offers and assembles the set of watches
 * around it. The choice is made by probing, kept for the life of the process, and then used both
 * to answer whether presence is available and to build the idle watch. Probing and building are
 * separate steps: a probe's watch is thrown away and each request builds a new one, so building
 * can still come back empty after a successful choice.
 */
#include "presence/DesktopPresence.h"

#include "presence/LogindWatches.h"
#include "presence/MutterIdleMonitor.h"
#include "presence/ScreenSaverWatch.h"
#include "presence/WaylandIdleModule.h"
#include "presence/X11IdleAlarms.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QGuiApplication>

namespace horolan::presence {

namespace {

xcb_connection_t *x11Connection()
{
    // Null without an application object or when Qt runs on a platform other than X11.
    const auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

IdleSource chooseIdleSource()
{
    // The order matters: a registered Mutter service wins before WAYLAND_DISPLAY is looked at, so
    // it is used in both kinds of session.
    const QDBusConnection session = QDBusConnection::sessionBus();
    if (session.isConnected() && session.interface()
        && session.interface()->isServiceRegistered(QLatin1String(MutterIdleMonitor::Service)))
        return IdleSource::MutterIdleMonitor;
    // Through XWayland the X server sees the input of X clients only. A watch
    // made and dropped: the module loads and the compositor offers them.
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return waylandIdleWatch() ? IdleSource::WaylandIdleNotify : IdleSource::None;
    // Reached only with WAYLAND_DISPLAY unset or empty. The alarms made here are dropped again as
    // soon as the test is done.
    if (X11IdleAlarms::create(x11Connection()))
        return IdleSource::X11IdleAlarms;
    return IdleSource::None;
}

std::unique_ptr<IdleWatch> idleWatchOf(IdleSource source)
{
    switch (source) {
    case IdleSource::MutterIdleMonitor: return std::make_unique<MutterIdleMonitor>();
    case IdleSource::WaylandIdleNotify: return waylandIdleWatch();
    case IdleSource::X11IdleAlarms: return X11IdleAlarms::create(x11Connection());
    case IdleSource::None: break;
    }
    return nullptr;
}

} // namespace

IdleSource idleSourceOfThisDesktop()
{
    // Initialised by the first call and never again, so a service that appears later goes
    // unnoticed until a restart. The first call has to come after the application object exists,
    // or the X11 connection is missing from the choice.
    static const IdleSource source = chooseIdleSource();
    return source;
}

bool presenceAvailableHere()
{
    return idleSourceOfThisDesktop() != IdleSource::None;
}

std::optional<PresenceMeter::Watches> watchesOfThisDesktop()
{
    // Only the idle source decides between a result and nothing; the locks and the inhibitor watch
    // are added without asking whether their services answer.
    std::unique_ptr<IdleWatch> idle = idleWatchOf(idleSourceOfThisDesktop());
    if (!idle)
        return std::nullopt;
    PresenceMeter::Watches watches;
    watches.idle = std::move(idle);
    watches.locks.push_back(std::make_unique<LogindSessionLock>());
    watches.locks.push_back(std::make_unique<ScreenSaverWatch>(QStringLiteral("org.freedesktop.ScreenSaver"),
                                                               QStringLiteral("/org/freedesktop/ScreenSaver")));
    watches.locks.push_back(std::make_unique<ScreenSaverWatch>(QStringLiteral("org.gnome.ScreenSaver"),
                                                               QStringLiteral("/org/gnome/ScreenSaver")));
    watches.inhibitor = std::make_unique<LogindIdleInhibitors>();
    return watches;
}

} // namespace horolan::presence
