#pragma once

#include <QFont>
#include <QList>
#include <QString>

#include <initializer_list>

class QWidget;

namespace horolan {

// Ordinary text: the desktop's sans-serif face.
QFont sansFont(int pixelSize, bool bold = true);
// Titles and label-buttons: a bold, narrow display face.
QFont displayFont(int pixelSize);

// A caption's text and the width it may take.
struct Caption {
    QString text;
    int room = 0;
};

// The one font for captions built in the same font: that font where every
// caption fits its room (the design's face does); else its condensed form at
// the built size, since the fallback faces are wider; else that form at the
// largest size at which every caption fits.
QFont commonCaptionFont(const QFont &built, const QList<Caption> &captions);
// Gives each kind of caption (labels, check boxes and radio buttons built in
// one font) among the areas shown together that one font, so that neighbours
// never differ in size. Run at a window's first showing, so a hidden start
// loads no font.
void fitCaptions(std::initializer_list<QWidget *> areas);

} // namespace horolan
