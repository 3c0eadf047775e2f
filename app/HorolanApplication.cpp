#include "app/HorolanApplication.h"

#include "shell/ErrorBox.h"

#include <exception>

HorolanApplication::HorolanApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Horolan"));
    setQuitOnLastWindowClosed(false);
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
