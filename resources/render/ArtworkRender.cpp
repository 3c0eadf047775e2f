// Build-time tool: draws one picture into a PNG, so that the program itself
// carries bitmaps, needs no SVG renderer, and shows some of its fixed texts
// without loading a font.
//   artwork-render <source.svg> <width> <height> <output.png>
//   artwork-render --text <text> <display|sans> <pixel size> <regular|bold> <#rrggbb> <width> <height> <output.png>
//   [<ratio>]
// A text is drawn centred on a transparent picture of its label's size, as
// the label itself would draw it on a screen of that device pixel ratio
// (default 1): the picture then has <ratio> times the pixels each way.

#include "shell/Fonts.h"

#include <QColor>
#include <QFontInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>
#include <optional>

namespace {

std::optional<int> positive(const char *argument)
{
    bool ok = false;
    const int value = QByteArray(argument).toInt(&ok);
    if (!ok || value <= 0)
        return std::nullopt;
    return value;
}

// The same surface and fill the program drew on when it rendered at run time.
QImage transparentImage(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

int save(const QImage &image, const char *path)
{
    if (!image.save(QString::fromLocal8Bit(path), "PNG")) {
        std::fprintf(stderr, "artwork-render: cannot write %s\n", path);
        return 1;
    }
    return 0;
}

int renderSvg(char **argv)
{
    const std::optional<int> width = positive(argv[2]), height = positive(argv[3]);
    if (!width || !height) {
        std::fprintf(stderr, "artwork-render: bad size %s x %s\n", argv[2], argv[3]);
        return 2;
    }
    QSvgRenderer renderer(QString::fromLocal8Bit(argv[1]));
    if (!renderer.isValid()) {
        std::fprintf(stderr, "artwork-render: cannot read %s\n", argv[1]);
        return 1;
    }
    QImage image = transparentImage(*width, *height);
    {
        QPainter painter(&image);
        renderer.render(&painter);
    }
    return save(image, argv[4]);
}

// argv: --text <text> <face> <pixel size> <weight> <colour> <width> <height> <output.png> [<ratio>]
int renderText(int argc, char **argv)
{
    const QString text = QString::fromUtf8(argv[2]);
    const QByteArray face = argv[3], weight = argv[5];
    const std::optional<int> pixelSize = positive(argv[4]), width = positive(argv[7]), height = positive(argv[8]);
    const QColor colour = QColor::fromString(QLatin1String(argv[6]));
    const std::optional<int> ratio = argc > 10 ? positive(argv[10]) : 1;
    if ((face != "display" && face != "sans") || (weight != "regular" && weight != "bold") || !pixelSize || !width
        || !height || !colour.isValid() || !ratio) {
        std::fprintf(stderr, "artwork-render: bad text description\n");
        return 2;
    }
    // The program's own choice of faces, so the picture shows what its label would.
    QFont font = face == "display" ? horolan::displayFont(*pixelSize) : horolan::sansFont(*pixelSize);
    font.setBold(weight == "bold");
    // A face outside the program's list would give a picture of some other
    // look without a word: the build's fonts are missing.
    const QString found = QFontInfo(font).family();
    if (!font.families().contains(found)) {
        std::fprintf(stderr, "artwork-render: none of the faces %s is installed (found %s)\n",
                     qPrintable(font.families().join(QLatin1String(", "))), qPrintable(found));
        return 1;
    }
    // Laid out in the label's own pixels, as Qt lays out a label on a scaled screen.
    QImage image = transparentImage(*width * *ratio, *height * *ratio);
    image.setDevicePixelRatio(*ratio);
    {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(colour);
        painter.drawText(QRect(0, 0, *width, *height), Qt::AlignCenter, text);
    }
    return save(image, argv[9]);
}

} // namespace

int main(int argc, char **argv)
{
    const bool text = argc > 1 && QByteArray(argv[1]) == "--text";
    if (text ? argc != 10 && argc != 11 : argc != 5) {
        std::fprintf(stderr,
                     "usage: %s <source.svg> <width> <height> <output.png>\n"
                     "       %s --text <text> <display|sans> <pixel size> <regular|bold> <#rrggbb> <width> <height> "
                     "<output.png> [<ratio>]\n",
                     argv[0], argv[0]);
        return 2;
    }
    // Text in a picture needs fonts, not a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Warnings about the build's own environment (no runtime folder) are noise here.
    qputenv("QT_LOGGING_RULES", "default.warning=false");
    QGuiApplication app(argc, argv);
    return text ? renderText(argc, argv) : renderSvg(argv);
}
