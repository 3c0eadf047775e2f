// Build-time tool: draws one vector picture into a PNG of the given size, so
// that the program itself carries bitmaps and needs no SVG renderer.
//   artwork-render <source.svg> <width> <height> <output.png>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s <source.svg> <width> <height> <output.png>\n", argv[0]);
        return 2;
    }
    // Text in a picture needs fonts, not a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Warnings about the build's own environment (no runtime folder) are noise here.
    qputenv("QT_LOGGING_RULES", "default.warning=false");
    QGuiApplication app(argc, argv);

    const QString source = QString::fromLocal8Bit(argv[1]);
    bool wideOk = false, highOk = false;
    const int width = QByteArray(argv[2]).toInt(&wideOk);
    const int height = QByteArray(argv[3]).toInt(&highOk);
    if (!wideOk || !highOk || width <= 0 || height <= 0) {
        std::fprintf(stderr, "artwork-render: bad size %s x %s\n", argv[2], argv[3]);
        return 2;
    }
    QSvgRenderer renderer(source);
    if (!renderer.isValid()) {
        std::fprintf(stderr, "artwork-render: cannot read %s\n", argv[1]);
        return 1;
    }
    // The same surface and fill the program drew on when it rendered at run time.
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        renderer.render(&painter);
    }
    if (!image.save(QString::fromLocal8Bit(argv[4]), "PNG")) {
        std::fprintf(stderr, "artwork-render: cannot write %s\n", argv[4]);
        return 1;
    }
    return 0;
}
