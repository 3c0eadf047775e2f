#pragma once

#include <QColor>

// The modern skin's colours, shared by the windows that are built in it and
// the walk that gives them back after the classic skin.
namespace horolan::skin::colour {

inline const QColor Lime(0, 255, 0);             // label text
inline const QColor Aqua(0, 255, 255);           // link text
inline const QColor ClassicLink(0, 0, 255);      // link text of the classic skin
inline const QColor EditGreen(0, 64, 0);         // edit background; table text
inline const QColor OptionsGreen(0, 95, 0);      // options window, check boxes
inline const QColor ListBackground(220, 240, 220); // value list and table
inline const QColor FixedCells(160, 210, 160);   // their titles and names

} // namespace horolan::skin::colour
