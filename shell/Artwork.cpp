#include "shell/Artwork.h"

#include "timekeeping/DataFileLocation.h"

#include <QApplication>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QResource>
#include <QSize>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>
#include <utility>
#include <vector>

static void loadArtworkResources()
{
    // The resources live in a static library: make sure the linker keeps them.
    Q_INIT_RESOURCE(horolan);
}

namespace horolan::artwork {

namespace {

QString resourcePath(const QString &name)
{
    static const bool loaded = (loadArtworkResources(), true);
    Q_UNUSED(loaded);
    return QStringLiteral(":/artwork/%1.png").arg(name);
}

// Qt's own image loading asks every image-format plugin whether it reads
// the file, which loads them all (and the SVG library with one of them). The
// pictures are our own PNGs: read them as such.
QPixmap readPng(const QString &path)
{
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

// An icon drawn from one PNG per size, each read when that size is shown,
// instead of all of them when the icon is made, as QIcon::addFile does.
class PngIconEngine final : public QIconEngine {
public:
    PngIconEngine(QString name, std::vector<int> sizes) : name_(std::move(name)), sizes_(std::move(sizes)) {}

    QIconEngine *clone() const override { return new PngIconEngine(name_, sizes_); }
    QString key() const override { return QStringLiteral("PngIconEngine"); }
    bool isNull() override { return sizes_.empty(); }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> sizes;
        for (const int size : sizes_)
            sizes.append(QSize(size, size));
        return sizes;
    }

    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        const int side = std::min(size.width(), size.height());
        return QSize(side, side).boundedTo(QSize(sizes_.back(), sizes_.back()));
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State) override
    {
        const int side = actualSize(size, mode, QIcon::Off).width();
        if (side <= 0)
            return {};
        QPixmap pixmap = normalPixmap(side);
        if (mode == QIcon::Disabled && qApp) {
            QStyleOption option;
            option.palette = QApplication::palette();
            pixmap = QApplication::style()->generatedIconPixmap(mode, pixmap, &option);
        }
        return pixmap;
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap image = pixmap(rect.size() * ratio, mode, state);
        image.setDevicePixelRatio(ratio);
        const QSize shown = image.deviceIndependentSize().toSize();
        painter->drawPixmap(
            QRect(rect.topLeft() + QPoint((rect.width() - shown.width()) / 2, (rect.height() - shown.height()) / 2),
                  shown),
            image);
    }

private:
    // The smallest drawn size not below the one asked for, scaled down when
    // it is not exactly that; the last one is kept for the next paint.
    QPixmap normalPixmap(int side)
    {
        if (side == lastSide_)
            return last_;
        int source = sizes_.back();
        for (const int size : sizes_)
            if (size >= side) {
                source = size;
                break;
            }
        QPixmap pixmap = readPng(resourcePath(QStringLiteral("%1-%2").arg(name_).arg(source)));
        if (source != side && !pixmap.isNull())
            pixmap = pixmap.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        last_ = pixmap;
        lastSide_ = side;
        return pixmap;
    }

    QString name_;
    std::vector<int> sizes_; // ascending
    QPixmap last_;
    int lastSide_ = 0;
};

QIcon iconOf(const QString &name, std::vector<int> sizes)
{
    return QIcon(new PngIconEngine(name, std::move(sizes)));
}

} // namespace

QPixmap picture(const QString &name)
{
    return readPng(resourcePath(name));
}

QPixmap picture(const QString &name, qreal ratio)
{
    if (ratio <= 1)
        return picture(name);
    // Mapped at the first picture a scaled window asks for, never on a plain screen.
    static const bool sharpRegistered = QResource::registerResource(
        programFileLocation(QCoreApplication::applicationDirPath(), QStringLiteral("artwork-2x.rcc")));
    QPixmap sharp = sharpRegistered ? picture(name + QStringLiteral("@2x")) : QPixmap();
    if (sharp.isNull())
        return picture(name);
    if (ratio != 2) {
        const QSizeF shown = QSizeF(sharp.size()) / 2 * ratio;
        sharp = sharp.scaled(shown.toSize(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    sharp.setDevicePixelRatio(ratio);
    return sharp;
}

QPixmap titleStrip(qreal ratio)
{
    return picture(QStringLiteral("title"), ratio);
}

QPixmap bodyPicture(qreal ratio)
{
    return picture(QStringLiteral("body"), ratio);
}

QPixmap smallIcon(qreal ratio)
{
    ratio = std::max<qreal>(ratio, 1);
    QPixmap pixmap((QSizeF(16, 20) * ratio).toSize());
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    // The icon drawn at the device pixels' size, not a 16-pixel one stretched.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(QRect(0, 3, 16, 16), picture(ratio > 1 ? QStringLiteral("icon-32") : QStringLiteral("icon-16")));
    return pixmap;
}

QString versionCaption()
{
    return QStringLiteral(HOROLAN_VERSION_CAPTION);
}

QPixmap splashVersionCaption(qreal ratio)
{
    return picture(QStringLiteral("splash-version"), ratio);
}

QIcon programIcon()
{
    return iconOf(QStringLiteral("icon"), {HOROLAN_ICON_SIZES});
}

QIcon menuIcon(const QString &name)
{
    return iconOf(QStringLiteral("menu-") + name, {16, 32});
}

} // namespace horolan::artwork
