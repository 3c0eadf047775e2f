#include "app/HorolanApplication.h"

#include <QMessageBox>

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
        showError(QString::fromUtf8(error.what()));
    }
    return false;
}

void HorolanApplication::showError(const QString &text)
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Horolan"), text, QMessageBox::Ok);
    box.exec();
}
