#pragma once

#include <QFont>

class QWidget;

namespace horolan {

// Ordinary text: the desktop's sans-serif face.
QFont sansFont(int pixelSize, bool bold = true);
// Titles and label-buttons: a bold, narrow display face.
QFont displayFont(int pixelSize);

// The font at the largest pixel size, down from its own, at which the text
// fits the width: the fallback faces are wider than the design's.
QFont fittedFont(QFont font, const QString &text, int width);
// Fits the caption of every label and check box of the window into its
// width. Run at a window's first showing, so a hidden start loads no font.
void fitCaptions(QWidget *window);

} // namespace horolan
