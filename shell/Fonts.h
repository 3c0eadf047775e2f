#pragma once

#include <QFont>

namespace horolan {

// Ordinary text: the desktop's sans-serif face.
QFont sansFont(int pixelSize, bool bold = true);
// Titles and label-buttons: a bold, narrow display face.
QFont displayFont(int pixelSize);

} // namespace horolan
