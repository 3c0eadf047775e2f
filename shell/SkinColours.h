#pragma once

#include "shell/FadeSteps.h"

#include <QColor>
#include <QPalette>
#include <QWidget>

// The skins' colours: one home for the windows built in the modern skin, the
// walk that gives them back after the classic skin, and the label-buttons,
// whose rest colours the fade arithmetic holds.
namespace horolan::skin::colour {

constexpr QColor fromRgb(fade::Rgb rgb)
{
    return QColor(rgb.red, rgb.green, rgb.blue);
}

inline constexpr QColor Lime = fromRgb(fade::RestText);              // label text
inline constexpr QColor ButtonGreen = fromRgb(fade::RestBackground); // calculator edits and buttons
inline constexpr fade::Rgb TitleShadeRgb{100, 255, 0};               // label-buttons' text as built
inline constexpr QColor TitleShade = fromRgb(TitleShadeRgb);         // and the statistics window's title
inline constexpr QColor Aqua(0, 255, 255);                           // link text
inline constexpr QColor ClassicLink(0, 0, 255);                      // link text of the classic skin
inline constexpr QColor EditGreen(0, 64, 0);                         // edit background; table text
inline constexpr QColor FigureBackground(0, 90, 0);                  // the main window's figures
inline constexpr QColor FigureText(0, 255, 128);
inline constexpr QColor LightGreen(128, 255, 128);     // the about window's text box
inline constexpr QColor OptionsGreen(0, 95, 0);        // options window, check boxes
inline constexpr QColor ListBackground(220, 240, 220); // value list and table
inline constexpr QColor FixedCells(160, 210, 160);     // their titles and names
inline constexpr QColor ClockStrip(192, 192, 192);     // the classic clock line

} // namespace horolan::skin::colour

namespace horolan::skin {

// A window's own colour in the modern skin, as built and after a switch: its
// background alone. Whatever shows text sets its own colours, so a control
// that sets none (the refresh list) reads in the desktop's in both skins.
inline void setModernBackground(QWidget *window, const QColor &colour)
{
    QPalette palette;
    palette.setColor(QPalette::Window, colour);
    window->setPalette(palette);
    window->setAutoFillBackground(true);
}

} // namespace horolan::skin
