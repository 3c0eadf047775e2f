#include "TFormOptions.h"

#include <QCheckBox>

TFormOptions::TFormOptions(Forms &forms, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), forms_(forms)
{
    forms_.FormOptions = this;
    setObjectName(QStringLiteral("FormOptions"));
    setWindowTitle(QStringLiteral("Options"));
    resize(400, 360);
    CheckBoxMinimize = new QCheckBox(QStringLiteral("Minimize to system tray"), this);
    CheckBoxMinimize->setObjectName(QStringLiteral("CheckBoxMinimize"));
    CheckBoxMinimize->setGeometry(8, 160, 186, 15);
}
