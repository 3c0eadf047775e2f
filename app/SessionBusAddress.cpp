#include "app/SessionBusAddress.h"

#include <QByteArray>
#include <QtGlobal>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The user bus that systemd's user session starts, where libdbus and GLib
// look when no address is set.
bool userBusListens()
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    struct stat st {};
    return !runtime.isEmpty() && ::stat((runtime + "/bus").constData(), &st) == 0 && S_ISSOCK(st.st_mode)
           && st.st_uid == ::getuid();
}

} // namespace

void refuseSessionBusAutolaunch()
{
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") && !userBusListens())
        qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
}
