#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

// The program's pictures, drawn from their vector sources at build time
// (resources/CMakeLists.txt lists each picture and its sizes).
namespace horolan::artwork {

// :/artwork/<name>.png; a null pixmap when missing.
QPixmap picture(const QString &name);
// The picture for a window of that device pixel ratio (its
// devicePixelRatioF()): above 1 the one drawn at twice the pixels,
// <name>@2x, scaled to the ratio when it is not 2; the pixmap carries the
// ratio, so it keeps the 1x picture's size in the window.
QPixmap picture(const QString &name, qreal ratio);

// At the window's device pixel ratio, as picture() above.
QPixmap titleStrip(qreal ratio);  // 400 x 25
QPixmap bodyPicture(qreal ratio); // 400 x 120
QPixmap smallIcon(qreal ratio);   // 16 x 20, the menu icon of every window
// The program's version as its captions show it ("v2.1.1"), and the splash's
// caption of it drawn at build time (34 x 12).
QString versionCaption();
QPixmap splashVersionCaption(qreal ratio);
QIcon programIcon(); // window and tray icon, 16 to 256 pixels
QIcon menuIcon(const QString &name);

} // namespace horolan::artwork
