#include "app/HorolanApplication.h"

#include "shell/ErrorBox.h"

#include <QPixmapCache>

#include <exception>

HorolanApplication::HorolanApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Horolan"));
    // The installed desktop entry: Wayland shells show its name and icon
    // for the windows (the app id), X11 ones find it by it too.
    setDesktopFileName(QStringLiteral(HOROLAN_APP_ID));
    setQuitOnLastWindowClosed(false);
    // No style pixmap is kept. The style names each one after the palette's
    // identity, and a palette is new after every skin switch and at every
    // paint of a highlighted submenu item; this Qt keeps the name of every
    // pixmap it ever held, dropped or cleared ones too, so a cache of any
    // size grows for as long as the program runs. The pixmaps are small and
    // quickly drawn again.
    QPixmapCache::setCacheLimit(0);
}

bool HorolanApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &error) {
        horolan::showErrorBox(QString::fromUtf8(error.what()));
    }
    return false;
}
