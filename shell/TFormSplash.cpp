#include "shell/TFormSplash.h"

TFormSplash::TFormSplash(Forms &forms, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), forms_(forms)
{
    forms_.FormSplash = this;
    setObjectName(QStringLiteral("FormSplash"));
}
