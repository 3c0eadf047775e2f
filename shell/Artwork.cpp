#include "shell/Artwork.h"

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

// Icons stay vectors: the icon engine renders a size when it is first shown,
// instead of every size of every menu entry being drawn at start-up.
static QIcon vectorIcon(const QString &name)
{
    static const bool loaded = (loadArtworkResources(), true);
    Q_UNUSED(loaded);
    return QIcon(QStringLiteral(":/artwork/%1.svg").arg(name));
}

QIcon programIcon()
{
    return vectorIcon(QStringLiteral("icon"));
}

QIcon menuIcon(const QString &name)
{
    return vectorIcon(QStringLiteral("menu-") + name);
}

} // namespace horolan::artwork
