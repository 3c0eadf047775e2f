#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

// The program's pictures, drawn from their vector sources at build time
// (resources/CMakeLists.txt lists each picture and its sizes).
namespace horolan::artwork {

// :/artwork/<name>.png; a null pixmap when missing.
QPixmap picture(const QString &name);

QPixmap titleStrip();  // 400 x 25
QPixmap bodyPicture(); // 400 x 120
QPixmap smallIcon();   // 16 x 20, the menu icon of every window
QIcon programIcon();   // window and tray icon, 16 to 256 pixels
QIcon menuIcon(const QString &name);

} // namespace horolan::artwork
