#pragma once

#include <QRegion>

class QWidget;

// The outlines of the modern skin: each window cut to its body, with a
// central tab and small pads above it around the menu icon and the title
// buttons.
namespace horolan::shape {

// The main window's: two pads behind the minimise and close buttons, and a
// body reaching below any height the window takes.
QRegion mainWindowOutline();
// The other windows': one pad behind the close button, the body down to
// the given height.
QRegion windowOutline(int height);

// How a window takes its outline: X11 cuts it; Wayland takes a mask as the
// input region only and shows the whole surface, so there the program draws
// the outline over a transparent background.
enum class Cut { ByWindowSystem, Drawn };
Cut platformCut();
void install(QWidget *window, const QRegion &outline, Cut cut);

} // namespace horolan::shape

// Install the outlines as the windows' masks and redraw them at once.
void ShapeMainWindow(QWidget *mainWindow);
void ShapeWindow(QWidget *window); // for the window's current height
// Takes the outline off, on the window system too: a new border may keep the
// native window, which then keeps whatever shape it last had.
void UnshapeWindow(QWidget *window);
