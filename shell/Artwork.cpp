#include "Artwork.h"

#include <QPainter>
#include <QSvgRenderer>

static void loadArtworkResources()
{
    // The resources live in a static library: make sure the linker keeps them.
    Q_INIT_RESOURCE(horolan);
}

namespace horolan::artwork {

QPixmap picture(const QString &name, QSize size)
{
    static const bool loaded = (loadArtworkResources(), true);
    Q_UNUSED(loaded);
    QSvgRenderer renderer(QStringLiteral(":/artwork/%1.svg").arg(name));
    if (!renderer.isValid())
        return {};
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    renderer.render(&painter);
    return pixmap;
}

QPixmap titleStrip()
{
    return picture(QStringLiteral("title"), {400, 25});
}

QPixmap bodyPicture()
{
    return picture(QStringLiteral("body"), {400, 120});
}

QPixmap smallIcon()
{
    QPixmap pixmap(16, 20);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.drawPixmap(0, 3, picture(QStringLiteral("icon"), {16, 16}));
    return pixmap;
}

QIcon programIcon()
{
    QIcon icon;
    for (int side : {16, 22, 24, 32, 48, 64, 128})
        icon.addPixmap(picture(QStringLiteral("icon"), {side, side}));
    return icon;
}

QIcon menuIcon(const QString &name)
{
    QIcon icon;
    for (int side : {16, 32})
        icon.addPixmap(picture(QStringLiteral("menu-") + name, {side, side}));
    return icon;
}

} // namespace horolan::artwork
