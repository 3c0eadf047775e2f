#pragma once

#include <QDBusConnection>

// Locks the user's session, without waiting: logind's LockSession for the
// session this program runs in, and where that cannot be done the screen
// saver's Lock on the session bus.
void lockSession(const QDBusConnection &system, const QDBusConnection &session);
