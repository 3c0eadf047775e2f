#include "shell/TFormSplash.h"

TFormSplash::TFormSplash(QWidget *parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FormSplash"));
}
