#pragma once

#include <QColor>
#include <QPalette>
#include <QRect>
#include <QWidget>

#include <initializer_list>
#include <utility>

// What every window's layout does to its controls.
namespace horolan {

// Named and placed where the window's design puts it.
template <typename W>
W *placed(W *widget, const char *name, const QRect &geometry)
{
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(geometry);
    return widget;
}

// Named, sized to its content and moved to at.
template <typename W>
W *placedAt(W *widget, const char *name, QPoint at)
{
    widget->setObjectName(QLatin1String(name));
    widget->adjustSize();
    widget->move(at);
    return widget;
}

// The given roles of the widget's own palette in their colours.
inline void setColours(QWidget *widget, std::initializer_list<std::pair<QPalette::ColorRole, QColor>> colours)
{
    QPalette palette = widget->palette();
    for (const auto &[role, colour] : colours)
        palette.setColor(role, colour);
    widget->setPalette(palette);
}

} // namespace horolan
