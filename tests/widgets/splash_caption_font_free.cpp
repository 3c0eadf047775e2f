// The splash of a start hidden in the tray shows its version without loading a
// font. A process of its own: any text drawn before would have loaded them.
#include "app/HorolanApplication.h"
#include "shell/Artwork.h"
#include "shell/TFormSplash.h"

#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

namespace {

// The font files and font caches mapped into this process, one a line.
std::string mappedFontFiles()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return "(no /proc/self/maps)";
    QStringList files;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const QString path = QString::fromLocal8Bit(line.mid(line.indexOf('/')));
        if (!line.contains('/'))
            continue;
        if (path.contains(QLatin1String("/fontconfig/")))
            files << path;
        for (const char *suffix : {".ttf", ".ttc", ".otf", ".pfb"})
            if (path.endsWith(QLatin1String(suffix), Qt::CaseInsensitive))
                files << path;
    }
    files.removeDuplicates();
    return files.join(u'\n').toStdString();
}

// The caption's part of a grab of the splash, and how many of its pixels are
// the caption's lime where the strip under it is not.
QImage caption(TFormSplash &splash)
{
    return splash.grab(splash.LabelVersion->geometry()).toImage().convertToFormat(QImage::Format_RGB32);
}

int limeOverStrip(const TFormSplash &splash, const QImage &shown)
{
    const QImage strip = horolan::artwork::titleStrip(1)
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32)
                             .copy(splash.LabelVersion->geometry());
    int lime = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QRgb pixel = shown.pixel(x, y);
            lime += pixel != strip.pixel(x, y) && qGreen(pixel) > 160 && qRed(pixel) < 100 && qBlue(pixel) < 100;
        }
    return lime;
}

int differentPixels(const QImage &a, const QImage &b)
{
    int different = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            different += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q))
                             + std::abs(qAlpha(p) - qAlpha(q))
                         > 24;
        }
    return different;
}

TEST(SplashCaption, TheProgramsVersionIsShownFromItsPictureAndAnyOtherAsText)
{
    TFormSplash splash;
    QString version = horolan::artwork::versionCaption();
    splash.setVersionSource([&] { return version; });
    splash.show();
    const QImage fromPicture = caption(splash);
    EXPECT_EQ(mappedFontFiles(), "");
    EXPECT_EQ(splash.LabelVersion->text(), horolan::artwork::versionCaption());
    EXPECT_GT(limeOverStrip(splash, fromPicture), 15);

    // Another version than the one drawn is drawn as text (and loads the fonts).
    version = QStringLiteral("v9.9.9");
    splash.hide();
    splash.show();
    const QImage asText = caption(splash);
    EXPECT_EQ(splash.LabelVersion->text(), version);
    EXPECT_GT(limeOverStrip(splash, asText), 15);
    EXPECT_GT(differentPixels(asText, fromPicture), 10);
    EXPECT_NE(mappedFontFiles(), "");

    // The picture is what the label draws of the same text, on a plain
    // screen and on one scaled by 2.
    QLabel drawn(horolan::artwork::versionCaption());
    drawn.setFont(splash.LabelVersion->font());
    drawn.setPalette(splash.LabelVersion->palette());
    drawn.setAlignment(splash.LabelVersion->alignment());
    drawn.resize(splash.LabelVersion->size());
    for (const qreal ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        QImage text((QSizeF(drawn.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        text.setDevicePixelRatio(ratio);
        text.fill(Qt::transparent);
        drawn.render(&text, {}, {}, QWidget::DrawChildren);
        const QPixmap picture = horolan::artwork::splashVersionCaption(ratio);
        EXPECT_EQ(picture.devicePixelRatio(), ratio);
        const QImage image = picture.toImage().convertToFormat(text.format());
        ASSERT_EQ(image.size(), text.size());
        EXPECT_LE(differentPixels(image, text), 3);
    }
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    HorolanApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
