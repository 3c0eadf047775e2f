#include "shell/TFormAbout.h"

TFormAbout::TFormAbout(Forms &forms, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), forms_(forms)
{
    forms_.FormAbout = this;
    setObjectName(QStringLiteral("FormAbout"));
}
