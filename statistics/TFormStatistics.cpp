#include "TFormStatistics.h"

TFormStatistics::TFormStatistics(Forms &forms, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), forms_(forms)
{
    forms_.FormStatistics = this;
    setObjectName(QStringLiteral("FormStatistics"));
    setWindowTitle(QStringLiteral("Statistics"));
    resize(400, 300);
}

void TFormStatistics::FormShow()
{
}

void TFormStatistics::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    FormShow();
}
