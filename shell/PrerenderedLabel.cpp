/*
 * Paints the stored picture, comparing the text at each paint, so a later setText falls back to
 * QLabel's own drawing with no call here.
 */
#include "shell/PrerenderedLabel.h"

#include <QPainter>

void PrerenderedLabel::setPrerendered(const QString &text, const QPixmap &picture)
{
    prerenderedText_ = text;
    picture_ = picture;
    update();
}

void PrerenderedLabel::paintEvent(QPaintEvent *event)
{
    // Drawn in the enabled colours only.
    if (picture_.isNull() || !isEnabled() || text() != prerenderedText_) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    drawFrame(&painter);
    painter.drawPixmap(0, 0, picture_);
}
