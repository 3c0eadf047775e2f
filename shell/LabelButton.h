#pragma once

#include <QColor>
#include <QRect>
#include <QString>

class ClickLabel;
class QLabel;
class QWidget;

// A command drawn as two labels: a green face that takes the clicks, on a
// black contour label 2 pixels larger on every side.
struct LabelButton {
    ClickLabel *center = nullptr;
    QLabel *contour = nullptr;

    static QColor restBackground() { return {0, 128, 0}; }
    static QColor restText() { return {0, 255, 0}; }

    // number names the pair: LabelCenter<number> on LabelContur<number>.
    static LabelButton create(QWidget *parent, int number, const QRect &face, const QString &caption,
                              const QString &hint, QColor text = restText());
};
