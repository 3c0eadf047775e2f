#include "presence/WaylandIdleModule.h"

#include "presence/PresenceWatches.h"
#include "timekeeping/DataFileLocation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace horolan::presence {

namespace {

// Beside the binary of a copy, in the private library folder of an install.
QString modulePath()
{
    const QString folder = QCoreApplication::applicationDirPath();
    const QString home = isInstalledFolder(folder)
                             ? QDir::cleanPath(folder + QLatin1String("/" HOROLAN_INSTALLED_MODULE_FOLDER))
                             : folder;
    return home + QStringLiteral("/horolan-wayland-idle.so");
}

decltype(&horolan_wayland_idle_watch) factory()
{
    // Never unloaded: the watches it makes run its code.
    static const auto loaded = [] {
        QLibrary module(modulePath());
        if (!module.load()) {
            if (QFileInfo::exists(module.fileName()))
                qWarning("%s", qPrintable(module.errorString()));
            return decltype(&horolan_wayland_idle_watch)(nullptr);
        }
        return reinterpret_cast<decltype(&horolan_wayland_idle_watch)>(module.resolve("horolan_wayland_idle_watch"));
    }();
    return loaded;
}

} // namespace

std::unique_ptr<IdleWatch> waylandIdleWatch()
{
    const auto make = factory();
    return std::unique_ptr<IdleWatch>(make ? make() : nullptr);
}

} // namespace horolan::presence
