/*
 * Draws and runs the label-buttons: a face label over a contour label, animated by two timers. An
 * event filter on both labels turns mouse events into enter, leave, press and release, which
 * change the face's size and font, while the face itself decides what counts as a click. Entering
 * starts the fadeOut timer, whose steps brighten the face, and leaving starts the fadeIn timer,
 * whose steps darken it. The present colours live in the face's palette alone, and each step works
 * from what it finds there. FadeButtons hands one interval and one step size to its members.
 */
#include "shell/FadeButton.h"

#include "shell/Fonts.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QTimer>

#include <algorithm>
#include <cmath>

using horolan::fade::Rgb;

namespace {

QColor toColor(Rgb c)
{
    return {c.red, c.green, c.blue};
}

Rgb toRgb(const QColor &c)
{
    return {c.red(), c.green(), c.blue()};
}

// A face as assistive technology sees it: a push button named by its
// caption, which a screen reader can press.
class FadeFaceAccessible : public QAccessibleWidget {
public:
    explicit FadeFaceAccessible(FadeFace *face) : QAccessibleWidget(face, QAccessible::Button) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return static_cast<FadeFace *>(widget())->accessibleCaption();
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &action) override
    {
        // A press by assistive technology emits clicked directly, without the pushed look; a
        // disabled face ignores it.
        if (action == pressAction() && widget()->isEnabled())
            static_cast<FadeFace *>(widget())->click();
    }
};

// Qt offers each class name to the installed factories; null for the others lets it go on to the
// next one.
QAccessibleInterface *fadeFaceAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("FadeFace") && object && object->isWidgetType())
        return new FadeFaceAccessible(static_cast<FadeFace *>(object));
    return nullptr;
}

// Font sizes change in whole points, as built at 96 dots per inch.
int pointsOf(const QFont &font)
{
    if (font.pixelSize() > 0)
        return int(std::lround(font.pixelSize() * 72.0 / 96.0));
    return int(std::lround(font.pointSizeF()));
}

} // namespace

FadeFace::FadeFace(QWidget *parent) : QLabel(parent)
{
    // The static's initialiser runs once, so the factory is installed with the first face and not
    // again for later ones.
    static const bool registered = (QAccessible::installFactory(fadeFaceAccessible), true);
    Q_UNUSED(registered);
}

QString FadeFace::accessibleCaption() const
{
    const QString caption = text().trimmed();
    return caption.isEmpty() ? toolTip() : caption;
}

// A press whose release went elsewhere (the window hid) is no click later.
void FadeFace::hideEvent(QHideEvent *event)
{
    leftPressed_ = false;
    QLabel::hideEvent(event);
}

// The face takes its mouse events: none reaches the window behind it, which
// would take them for the start of a drag.
void FadeFace::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        leftPressed_ = true;
    event->accept();
}

void FadeFace::mouseReleaseEvent(QMouseEvent *event)
{
    // Released where the face stands unpushed: pushing moved its top edge.
    const QRect unpushed = rect().adjusted(0, -1, 0, 1);
    const bool click = leftPressed_ && event->button() == Qt::LeftButton
                       && unpushed.contains(event->position().toPoint());
    // Cleared before the signal goes out, so a slot that hides the window or opens another finds
    // no press still pending.
    if (event->button() == Qt::LeftButton)
        leftPressed_ = false;
    event->accept();
    if (click)
        emit clicked();
}

void FadeFace::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
}

// Qt sends a double click in place of the second press; taken as a press, it lets two quick clicks
// count as two.
void FadeFace::mouseDoubleClickEvent(QMouseEvent *event)
{
    mousePressEvent(event);
}

FadeButton::FadeButton(QWidget *parent, int number, const QRect &face, const QString &caption, const QString &hint)
    : FadeButton(parent, number, face, caption, hint, Behaviour{})
{}

FadeButton::FadeButton(QWidget *parent, int number, const QRect &face, const QString &caption, const QString &hint,
                       Behaviour behaviour)
    : QObject(parent), number_(number), contourMouse_(behaviour.contour)
{
    setObjectName(QStringLiteral("FadeButton%1").arg(number));

    // Made before the face: of two siblings the later one is stacked on top, so the other order
    // would cover the face with black.
    contour_ = new QLabel(parent);
    contour_->setObjectName(QStringLiteral("LabelContur%1").arg(number));
    contour_->setGeometry(face.adjusted(-2, -2, 2, 2));
    contour_->setAutoFillBackground(true);
    QPalette black = contour_->palette();
    black.setColor(QPalette::Window, Qt::black);
    contour_->setPalette(black);

    face_ = new FadeFace(parent);
    face_->setObjectName(QStringLiteral("LabelCenter%1").arg(number));
    face_->setGeometry(face);
    face_->setText(caption);
    face_->setToolTip(hint);
    face_->setAlignment(Qt::AlignCenter);
    face_->setFont(horolan::displayFont(13));
    face_->setAutoFillBackground(true);
    face_->setCursor(Qt::PointingHandCursor);
    paint(horolan::fade::RestBackground, horolan::fade::RestText);
    connect(face_, &FadeFace::clicked, this, &FadeButton::clicked);

    fadeOut_ = new QTimer(this);
    fadeOut_->setObjectName(QStringLiteral("TimerFadeOut%1").arg(number));
    fadeIn_ = new QTimer(this);
    fadeIn_->setObjectName(QStringLiteral("TimerFadeIn%1").arg(number));
    for (QTimer *timer : {fadeOut_, fadeIn_})
        timer->setInterval(20);
    connect(fadeOut_, &QTimer::timeout, this, &FadeButton::fadeOutStep);
    connect(fadeIn_, &QTimer::timeout, this, &FadeButton::fadeInStep);

    // Installed only now, because the filter's handlers use the timers and both labels.
    face_->installEventFilter(this);
    contour_->installEventFilter(this);
    // With both running, the first darkening step stops the brightening timer, so the fade ends
    // through fadeInStep.
    if (behaviour.fadesAtStart) {
        fadeOut_->start();
        fadeIn_->start();
    }
}

void FadeButton::recordBase()
{
    base_ = background();
}

void FadeButton::setInterval(int ms)
{
    for (QTimer *timer : {fadeOut_, fadeIn_})
        if (timer->interval() != ms)
            timer->setInterval(ms);
}

// The palette is the only record of the current colour, so whatever changes it also changes where
// the next fade step starts.
Rgb FadeButton::background() const
{
    return toRgb(face_->palette().color(QPalette::Window));
}

Rgb FadeButton::text() const
{
    return toRgb(face_->palette().color(QPalette::WindowText));
}

void FadeButton::setText(Rgb text)
{
    paint(background(), text);
}

void FadeButton::setVisible(bool visible)
{
    contour_->setVisible(visible);
    face_->setVisible(visible);
}

bool FadeButton::atRest() const
{
    return !fadeOut_->isActive() && !fadeIn_->isActive();
}

void FadeButton::settle()
{
    // Each step moves a colour value by at least one, so a fade ends within
    // 256 steps of each timer; the bound only guards that reasoning.
    for (int steps = 0; !atRest() && steps < 2 * 256; ++steps) {
        // The second timer is asked afresh after the first step, and fadeInStep may stop the first
        // one, just as when the event loop runs them.
        if (fadeOut_->isActive())
            fadeOutStep();
        if (fadeIn_->isActive())
            fadeInStep();
    }
}

void FadeButton::rest()
{
    // The font is undone by the opposite changes, so this must come before the flags are cleared:
    // 13 points, entered and pushed, stand at 14, then go to 15 and back to 13.
    if (pushed_)
        growFont(1);
    if (entered_)
        growFont(-2);
    pushed_ = false;
    entered_ = false;
    contourPressed_ = false;
    // Reads the flags, so it has to follow their clearing to give the plain size.
    placeFace();
    fadeOut_->stop();
    fadeIn_->stop();
    paint(horolan::fade::RestBackground, horolan::fade::RestText);
}

// For a contour of 104 x 34 at (8, 8) the resting face is 100 x 30 at (10, 10). Entered, it is 102
// x 32 at (9, 9); pushed as well, 102 x 30 at (9, 10). Working from the contour each time keeps
// repeated changes from adding up.
void FadeButton::placeFace()
{
    QRect face = contour_->geometry().adjusted(2, 2, -2, -2);
    if (entered_)
        face.adjust(-1, -1, 1, 1);
    if (pushed_)
        face.adjust(0, 1, 0, -1);
    face_->setGeometry(face);
}

void FadeButton::paint(Rgb background, Rgb text)
{
    QPalette palette = face_->palette();
    palette.setColor(QPalette::Window, toColor(background));
    palette.setColor(QPalette::WindowText, toColor(text));
    face_->setPalette(palette);
}

// Sizes are counted in whole points and stored in whole pixels. Rounding to a pixel shifts a size
// by at most 0.375 points, so it reads back as the same point size and equal steps up and down
// cancel: 13 + 2 gives 20 pixels, read as 15, and 15 - 2 gives 17, read as 13. At a size of one
// point the lower limit takes over.
void FadeButton::growFont(int points)
{
    QFont font = face_->font();
    const int size = std::max(1, pointsOf(font) + points);
    font.setPixelSize(int(std::lround(size * 96.0 / 72.0)));
    face_->setFont(font);
}

void FadeButton::enter()
{
    // A second enter without a leave between would grow the font twice, while one leave shrinks it
    // once.
    if (entered_)
        return;
    entered_ = true;
    placeFace();
    growFont(2);
    if (!fadeOut_->isActive())
        fadeOut_->start();
}

void FadeButton::leave()
{
    if (!entered_)
        return;
    entered_ = false;
    placeFace();
    growFont(-2);
    if (!fadeIn_->isActive())
        fadeIn_->start();
}

// Both labels lead here; the flag lets one press count until its release, so the font shrinks by a
// single point.
void FadeButton::press(Qt::MouseButton button)
{
    if (button != Qt::LeftButton || pushed_)
        return;
    pushed_ = true;
    placeFace();
    growFont(-1);
}

void FadeButton::release(Qt::MouseButton button)
{
    // A release with no press before it, or after rest has cleared the flag, must not grow the
    // font.
    if (button != Qt::LeftButton || !pushed_)
        return;
    pushed_ = false;
    placeFace();
    growFont(1);
}

void FadeButton::fadeOutStep()
{
    const horolan::fade::Step next = horolan::fade::brighten(background(), text(), base_, step_);
    // The stopping step still carries colours of its own, so they are painted after the timer has
    // stopped.
    if (next.stops)
        fadeOut_->stop();
    paint(next.background, next.text);
    // Each step shows at once, not at the next idle paint.
    face_->repaint();
}

void FadeButton::fadeInStep()
{
    // Darkening wins over a brightening under way; otherwise the two timers would pull the same
    // colours in opposite directions.
    fadeOut_->stop();
    const horolan::fade::Step next = horolan::fade::darken(background(), text(), base_, step_);
    if (next.stops)
        fadeIn_->stop();
    paint(next.background, next.text);
    face_->repaint();
}

bool FadeButton::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched == face_) {
        // Hidden with its window, or by the skin: shown again at rest, and
        // no fade timer wakes the process meanwhile.
        if (type == QEvent::Hide)
            rest();
        else if (type == QEvent::Enter)
            enter();
        else if (type == QEvent::Leave)
            leave();
        else if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick)
            press(static_cast<QMouseEvent *>(event)->button());
        else if (type == QEvent::MouseButtonRelease)
            release(static_cast<QMouseEvent *>(event)->button());
        // The face still has to get the event: its own handlers track the press and emit clicked.
        // The filter only adds the look.
        return false;
    }
    if (watched != contour_)
        return false;
    // Painting, resizing and the rest go through to the contour; only the mouse events listed are
    // held back.
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove: break;
    default: return false;
    }
    // The contour keeps its mouse events, like the face: whatever it does
    // with them, they do not start a drag of the window behind it.
    if (contourMouse_ == ContourMouse::Inert)
        return true;
    const auto *mouse = static_cast<QMouseEvent *>(event);
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
        press(mouse->button());
        if (mouse->button() == Qt::LeftButton)
            contourPressed_ = true;
    } else if (type == QEvent::MouseButtonRelease) {
        release(mouse->button());
        // Qt sends the release to the label that took the press, wherever the pointer is by then.
        // The contour's rectangle also spans the face, so a press begun on the rim and let go over
        // the face is a click too.
        const bool click = contourPressed_ && mouse->button() == Qt::LeftButton
                           && contour_->rect().contains(mouse->position().toPoint());
        if (mouse->button() == Qt::LeftButton)
            contourPressed_ = false;
        // With PressRelease the face has been pushed in and let out, but no click follows.
        if (click && contourMouse_ == ContourMouse::PressReleaseClick)
            emit clicked();
    }
    return true;
}

// Keeps the list ordered by number: 3 added to 1, 2 and 5 goes before 5, and a number already
// present goes after its equal. Entries whose button has been destroyed are passed over in the
// search.
void FadeButtons::add(FadeButton *button)
{
    button->setInterval(interval_);
    button->setStep(step_);
    const int number = button->number();
    const auto at = std::find_if(buttons_.begin(), buttons_.end(), [number](const QPointer<FadeButton> &b) {
        const FadeButton *other = b.data();
        return other && other->number() > number;
    });
    buttons_.insert(at, button);
}

void FadeButtons::add(const QList<FadeButton *> &buttons)
{
    for (FadeButton *button : buttons)
        add(button);
}

// The list does not own its buttons; a QPointer turns null when its button is destroyed, and such
// entries are left out here, so callers can use the pointers unchecked.
QList<FadeButton *> FadeButtons::buttons() const
{
    QList<FadeButton *> live;
    for (const QPointer<FadeButton> &button : buttons_)
        if (button)
            live << button.data();
    return live;
}

void FadeButtons::setInterval(int ms)
{
    // Kept as well as passed on, so that a button added later starts with the same value.
    interval_ = ms;
    for (FadeButton *button : buttons())
        button->setInterval(ms);
}

void FadeButtons::setStep(int step)
{
    step_ = step;
    for (FadeButton *button : buttons())
        button->setStep(step);
}
