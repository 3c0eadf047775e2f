/*
 * Shows a 400 x 25 strip in the middle of the primary screen, with a version text and a menu icon.
 * The constructor builds and shapes the window, while the title picture waits for the first
 * showEvent(). Each showing centres the strip again and asks the version source, if one is set. A
 * mouse press on the picture closes the window through eventFilter(); shown() and hidden() report
 * its coming and going.
 */
#include "shell/TFormSplash.h"

#include "shell/Artwork.h"
#include "shell/ClickLabel.h"
#include "shell/Fonts.h"
#include "shell/PrerenderedLabel.h"
#include "shell/SkinColours.h"
#include "shell/WindowChrome.h"
#include "shell/WindowShape.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QHideEvent>
#include <QShowEvent>

TFormSplash::TFormSplash(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FormSplash"));
    setWindowTitle(QStringLiteral("FormSplash"));
    setFixedSize(400, 25);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, 400, 25);
    Image1->installEventFilter(this);

    LabelVersion = new PrerenderedLabel(QStringLiteral("Version:"), this);
    LabelVersion->setObjectName(QStringLiteral("LabelVersion"));
    LabelVersion->setGeometry(320, 13, 34, 12);
    LabelVersion->setAlignment(Qt::AlignCenter);
    QFont small = horolan::displayFont(9);
    small.setBold(false);
    LabelVersion->setFont(small);
    QPalette lime = LabelVersion->palette();
    lime.setColor(QPalette::WindowText, horolan::skin::colour::Lime);
    LabelVersion->setPalette(lime);

    ImageIcon = makeMenuIcon(this);
    connect(ImageIcon, &ClickLabel::clicked, this, [this] { emit menuRequested(menuPointUnder(this, ImageIcon)); });

    // Its outline whatever the skin.
    ShapeWindow(this);
}

void TFormSplash::showEvent(QShowEvent *event)
{
    if (!shownBefore_) {
        shownBefore_ = true;
        // Drawn for the screen's density, 1x or 2x, as the window is first shown.
        const qreal ratio = devicePixelRatioF();
        Image1->setPixmap(horolan::artwork::titleStrip(ratio));
        LabelVersion->setPrerendered(horolan::artwork::versionCaption(), horolan::artwork::splashVersionCaption(ratio));
    }
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        // Centred on the whole screen, not just the part free of task bars: at 1920 x 1080 from 0,
        // 0 the strip goes to 760, 527.
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
    if (versionSource_)
        LabelVersion->setText(versionSource_());
    QWidget::showEvent(event);
    // Spontaneous events come from the window system, for instance a restore after minimising, and
    // are not reported as a showing.
    if (!event->spontaneous())
        emit shown();
}

void TFormSplash::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (!event->spontaneous())
        emit hidden();
}

bool TFormSplash::eventFilter(QObject *watched, QEvent *event)
{
    // The picture fills the window, so presses land on it and not on the window itself. The second
    // press of a quick pair arrives as a double click, hence the two types.
    if (watched == Image1
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
        close();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
