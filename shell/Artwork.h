#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

// The program's pictures, drawn from the vector sources in the resources.
namespace horolan::artwork {

// Renders :/artwork/<name>.svg at the given size; a null pixmap when missing.
QPixmap picture(const QString &name, QSize size);

QPixmap titleStrip();  // 400 x 25
QPixmap bodyPicture(); // 400 x 120
QPixmap smallIcon();   // 16 x 20, the menu icon of every window
QIcon programIcon();   // window and tray icon, drawn at the size asked for
QIcon menuIcon(const QString &name);

} // namespace horolan::artwork
