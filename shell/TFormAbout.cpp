#include "shell/TFormAbout.h"

TFormAbout::TFormAbout(QWidget *parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FormAbout"));
}
