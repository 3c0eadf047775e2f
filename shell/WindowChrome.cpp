/*
 * Gives a window its picture, title, line, menu icon, close button and dragging. The constructor
 * creates these for the given window, which also owns the WindowChrome, and starts watching the
 * window's events so that the picture can be fetched when it is shown. Menu clicks leave as
 * menuRequested(); the close button closes the window directly. The two free functions at the top
 * serve windows that have a menu icon but no WindowChrome.
 */
#include "shell/WindowChrome.h"
#include "shell/SkinColours.h"

#include "shell/Artwork.h"
#include "shell/ClickLabel.h"
#include "shell/FadeButton.h"
#include "shell/Fonts.h"
#include "shell/WindowDrag.h"
#include "shell/WindowShape.h"

#include <QEvent>
#include <QLabel>
#include <QPalette>
#include <QWidget>

using horolan::skin::colour::Lime;

ClickLabel *makeMenuIcon(QWidget *parent)
{
    auto *icon = new ClickLabel(parent);
    icon->setObjectName(QStringLiteral("ImageIcon"));
    icon->setGeometry(10, 5, 16, 20);
    icon->setPixmap(horolan::artwork::smallIcon(parent->devicePixelRatioF()));
    icon->setToolTip(QStringLiteral("Menu"));
    return icon;
}

// The icon has to be inside the window, as mapTo() requires. With the window at 100, 200 and the
// icon at 10, 5 and 20 high, the result is 110, 225. The position counts as a screen point because
// it is that of a frameless top-level window.
QPoint menuPointUnder(const QWidget *window, const QWidget *icon)
{
    return window->pos() + icon->mapTo(window, QPoint(0, icon->height()));
}

WindowChrome::WindowChrome(QWidget *window, const Design &design) : QObject(window), window_(window)
{
    window->installEventFilter(this);
    setObjectName(QStringLiteral("WindowChrome"));

    picture_ = new QLabel(window);
    picture_->setObjectName(QLatin1String(design.pictureName));
    picture_->setGeometry(design.picture);
    picture_->setScaledContents(true);

    title_ = new QLabel(design.title, window);
    title_->setObjectName(QLatin1String(design.titleName));
    title_->setFont(horolan::displayFont(19));
    title_->setAlignment(Qt::AlignCenter);
    QPalette titlePalette = title_->palette();
    titlePalette.setColor(QPalette::WindowText, design.titleColor);
    title_->setPalette(titlePalette);
    // A place without a size means that the title is as large as its text. This is measured after
    // the font is set; 172, 2, 0, 0 only fixes the corner.
    if (design.titlePlace.size().isEmpty()) {
        title_->adjustSize();
        title_->move(design.titlePlace.topLeft());
    } else {
        title_->setGeometry(design.titlePlace);
    }

    line_ = new QLabel(window);
    line_->setObjectName(QStringLiteral("LabelLine"));
    line_->setGeometry(10, 25, 380, 1);
    line_->setAutoFillBackground(true);
    QPalette linePalette = line_->palette();
    linePalette.setColor(QPalette::Window, Lime);
    line_->setPalette(linePalette);

    icon_ = makeMenuIcon(window);
    connect(icon_, &ClickLabel::clicked, this, [this] { emit menuRequested(menuPointUnder(window_, icon_)); });

    close_ = new FadeButton(window, design.closeNumber, QRect(374, 7, 14, 14), QStringLiteral("X"), QString(),
                            {.contour = design.closeContourClicks ? FadeButton::ContourMouse::PressReleaseClick
                                                                  : FadeButton::ContourMouse::Inert,
                             .fadesAtStart = true});
    connect(close_, &FadeButton::clicked, window, &QWidget::close);

    drag_ = new WindowDrag(window);
    // The menu icon and the close button are left out, so their presses stay clicks. The casts
    // give the braced list one element type.
    for (QWidget *surface :
         {window, static_cast<QWidget *>(picture_), static_cast<QWidget *>(title_), static_cast<QWidget *>(line_)})
        drag_->addSurface(surface);
}

bool WindowChrome::eventFilter(QObject *watched, QEvent *event)
{
    // Clearing the source makes later showings keep the picture, and frees what the function
    // holds. A source set after a showing is used at the next one.
    if (watched == window_ && event->type() == QEvent::Show && backgroundSource_) {
        picture_->setPixmap(backgroundSource_());
        backgroundSource_ = nullptr; // once
    }
    return QObject::eventFilter(watched, event);
}

QList<QWidget *> WindowChrome::titleStrip() const
{
    // The button's face and contour are separate widgets; both have to be listed, or one would
    // stay behind when the strip is hidden.
    return {picture_, title_, line_, icon_, close_->face(), close_->contour()};
}

void WindowChrome::setTitleStripVisible(bool visible)
{
    for (QWidget *widget : titleStrip())
        widget->setVisible(visible);
}

void WindowChrome::installOutline()
{
    ShapeWindow(window_);
}
