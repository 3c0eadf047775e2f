/*
 * Builds a static label-button from two sibling labels and returns plain pointers to them. The
 * parent widget owns both, so the struct can be copied freely but must not be used after the
 * parent is gone.
 */
#include "shell/LabelButton.h"

#include "shell/ClickLabel.h"
#include "shell/Fonts.h"

#include <QPalette>

LabelButton LabelButton::create(QWidget *parent, int number, const QRect &face, const QString &caption,
                                const QString &hint, QColor text)
{
    LabelButton button;
    // Created first, so that the face stacks above it. A face at (10, 10) of 100 x 20 gets a
    // contour at (8, 8) of 104 x 24.
    button.contour = new QLabel(parent);
    button.contour->setObjectName(QStringLiteral("LabelContur%1").arg(number));
    button.contour->setGeometry(face.adjusted(-2, -2, 2, 2));
    button.contour->setAutoFillBackground(true);
    QPalette black = button.contour->palette();
    black.setColor(QPalette::Window, Qt::black);
    button.contour->setPalette(black);

    button.center = new ClickLabel(parent);
    button.center->setObjectName(QStringLiteral("LabelCenter%1").arg(number));
    button.center->setGeometry(face);
    button.center->setText(caption);
    button.center->setToolTip(hint);
    button.center->setAlignment(Qt::AlignCenter);
    button.center->setFont(horolan::displayFont(13));
    // Without this the label would not paint its palette's Window colour.
    button.center->setAutoFillBackground(true);
    QPalette green = button.center->palette();
    green.setColor(QPalette::Window, restBackground());
    green.setColor(QPalette::WindowText, text);
    button.center->setPalette(green);
    button.center->setCursor(Qt::PointingHandCursor);
    return button;
}
