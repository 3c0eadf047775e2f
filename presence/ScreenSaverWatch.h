#pragma once

#include "presence/PresenceWatches.h"

#include <QString>

namespace horolan::presence {

// The desktop's screen saver or lock on the session bus: its ActiveChanged
// signal, and GetActive at start.
class ScreenSaverWatch : public StateWatch {
    Q_OBJECT
public:
    // org.freedesktop.ScreenSaver or org.gnome.ScreenSaver, at their paths.
    ScreenSaverWatch(const QString &service, const QString &path, QObject *parent = nullptr);

private slots:
    void activeChanged(bool active);
};

} // namespace horolan::presence
