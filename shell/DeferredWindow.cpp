#include "shell/DeferredWindow.h"

void DeferredWindow::ensureBuilt()
{
    if (built_)
        return;
    built_ = true;
    buildContents();
    emit built();
}

void DeferredWindow::setVisible(bool visible)
{
    if (visible)
        ensureBuilt();
    QWidget::setVisible(visible);
}
