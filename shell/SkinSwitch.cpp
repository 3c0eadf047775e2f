#include "shell/SkinSwitch.h"

#include "shell/SkinColours.h"
#include "shell/StackingOrder.h"
#include "shell/WindowShape.h"

#include <QMessageBox>
#include <QPalette>
#include <QWidget>
#include <QWindow>

#include <exception>

namespace horolan::skin {

namespace {

void setVisible(const QList<QWidget *> &widgets, bool visible)
{
    for (QWidget *widget : widgets)
        widget->setVisible(visible);
}

void setEnabled(const QList<QWidget *> &widgets, bool enabled)
{
    for (QWidget *widget : widgets)
        widget->setEnabled(enabled);
}

void setDesktopBackground(QWidget *window)
{
    // The style's button face; child controls that set nothing follow it.
    window->setPalette(QPalette());
}

// A new border drops the outline and, in Qt, hides the window: a window on
// the screen stays there. Qt keeps the native window, so the outline comes
// off before the flags change, while the window still has it.
// The corner of the window with its frame stays where it is. Qt would place
// the client by the old frame's margins, which it still holds after a
// re-show: a frameless window then came a frame's height lower.
// True when the window was mapped anew.
bool setBorder(QWidget *window, Qt::WindowFlags flags)
{
    if (window->windowFlags() == flags)
        return false;
    const bool shown = window->isVisible();
    const QPoint place = window->pos();
    UnshapeWindow(window);
    window->setWindowFlags(flags);
    if (flags & Qt::FramelessWindowHint)
        window->setGeometry(QRect(place, window->size())); // no frame: the client's corner is the window's
    else
        window->move(place);
    if (!shown)
        return false;
    window->show();
    // Mapped, it may still stand by the old margins: the platform window
    // knows the frame it has now.
    if (QWindow *handle = window->windowHandle())
        handle->setFramePosition(place);
    return true;
}

constexpr Qt::WindowFlags Borderless = Qt::Window | Qt::FramelessWindowHint;
// Only the title-bar buttons named here: a close box, and a maximize box for
// the sizeable statistics window.
constexpr Qt::WindowFlags SingleBorder = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                         | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
constexpr Qt::WindowFlags Sizeable = SingleBorder | Qt::WindowMaximizeButtonHint;

// A window that joined and still exists; one destroyed first is left alone.
template <typename Parts>
bool present(const std::optional<Parts> &parts)
{
    return parts && parts->window;
}

} // namespace

void SkinSwitch::addMainWindow(MainWindowParts main)
{
    main_ = std::move(main);
    if (!modern_)
        mainTo(false);
    else if (outlined_)
        ShapeMainWindow(main_->window);
}

void SkinSwitch::addAbout(WindowParts about)
{
    about_ = std::move(about);
    join(about_->window, &SkinSwitch::aboutTo);
}

void SkinSwitch::addOptions(OptionsParts options)
{
    options_ = std::move(options);
    if (!modern_)
        setEnabled(options_->modernGroup, false);
    join(options_->window, &SkinSwitch::optionsTo);
}

void SkinSwitch::addStatistics(StatisticsParts statistics)
{
    statistics_ = std::move(statistics);
    statisticsFrame_ = new NormalFrame(statistics_->window);
    places_.record(statistics_->grid, statistics_->grid->y());
    join(statistics_->window, &SkinSwitch::statisticsTo);
}

// A window joins as built, in the modern places the walk keeps.
void SkinSwitch::join(QWidget *window, void (SkinSwitch::*to)(bool))
{
    places_.record(window);
    if (!modern_)
        (this->*to)(false);
    else if (outlined_)
        ShapeWindow(window);
}

// Every title strip's rule lies at the same place, so each window's own gives
// the shift the about window's always gave.
int SkinSwitch::shiftOf(const QWidget *line)
{
    return line->y() + line->height() + 4;
}

void SkinSwitch::apply(bool modern)
{
    // A window given a new border is mapped anew, on top and maybe focused.
    const StackingOrder stacking(windows());
    remapped_.clear();
    modern_ = modern;
    if (modern)
        outlined_ = true;
    if (present(options_))
        setEnabled(options_->modernGroup, modern);
    if (present(main_))
        mainTo(modern);
    if (present(about_))
        aboutTo(modern);
    if (present(options_))
        optionsTo(modern);
    if (present(statistics_))
        statisticsTo(modern);
    stacking.restore(remapped_);
}

QList<QWidget *> SkinSwitch::windows() const
{
    QList<QWidget *> joined;
    for (QWidget *window :
         {main_ ? main_->window.data() : nullptr, about_ ? about_->window.data() : nullptr,
          options_ ? options_->window.data() : nullptr, statistics_ ? statistics_->window.data() : nullptr})
        if (window)
            joined.append(window);
    return joined;
}

void SkinSwitch::installOutlines()
{
    outlined_ = true;
    if (present(options_))
        ShapeWindow(options_->window);
    if (present(main_))
        ShapeMainWindow(main_->window);
    if (present(about_))
        ShapeWindow(about_->window);
    if (present(statistics_))
        ShapeWindow(statistics_->window);
}

void SkinSwitch::walkWindow(QWidget *window, Skin skin, int shift)
{
    try {
        walk(window, skin, shift, places_);
    } catch (const std::exception &error) {
        const QString text = failureText(skin, window->windowTitle(), QString::fromUtf8(error.what()));
        QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Horolan"), text, QMessageBox::Ok);
        box.exec();
    }
}

void SkinSwitch::sizeMainWindow(QWidget *informations, QWidget *calc)
{
    const QWidget *bottom = main_->calculationShown && main_->calculationShown() ? calc : informations;
    const QRect edge = bottom->geometry();
    main_->window->setFixedSize(edge.x() + edge.width(), edge.y() + edge.height());
}

void SkinSwitch::mainTo(bool modern)
{
    MainWindowParts &main = *main_;
    main.informations->setVisible(modern);
    main.calc->setVisible(modern);
    main.informations2->setVisible(!modern);
    main.calc2->setVisible(!modern);
    if (modern) {
        sizeMainWindow(main.informations, main.calc);
        ShapeMainWindow(main.window);
    } else {
        // The main window keeps its border and its outline.
        sizeMainWindow(main.informations2, main.calc2);
    }
}

// The about, options and statistics windows take a skin in one order; the
// hooks carry what only one of them does, at its place in that order.
void SkinSwitch::titledTo(const WindowParts &parts, bool modern, const TitledHooks &hooks)
{
    QWidget *window = parts.window;
    const int shift = shiftOf(parts.line);
    if (modern) {
        walkWindow(window, Skin::Modern, shift);
        setVisible(parts.titleStrip, true);
        setModernBackground(window, parts.modernBackground);
        if (setBorder(window, Borderless))
            remapped_.append(window);
        if (hooks.framed)
            hooks.framed();
        ShapeWindow(window);
        setVisible(parts.modernButtons, true);
        setVisible(parts.classicButtons, false);
    } else {
        setVisible(parts.titleStrip, false);
        setDesktopBackground(window);
        if (setBorder(window, parts.classicSizeable ? Sizeable : SingleBorder))
            remapped_.append(window);
        setVisible(parts.modernButtons, false);
        setVisible(parts.classicButtons, true);
        walkWindow(window, Skin::Classic, shift);
    }
    if (hooks.done)
        hooks.done(shift);
}

void SkinSwitch::aboutTo(bool modern)
{
    titledTo(*about_, modern);
}

void SkinSwitch::optionsTo(bool modern)
{
    titledTo(*options_, modern);
}

void SkinSwitch::statisticsTo(bool modern)
{
    const StatisticsParts &parts = *statistics_;
    QWidget *statistics = parts.window;
    QWidget *grid = parts.grid;
    constexpr Qt::WindowStates stretched = Qt::WindowMaximized | Qt::WindowFullScreen;
    // Where its frame stood before it was maximised; the maximised corner is no place of its own.
    const std::optional<QPoint> place = modern && statistics->windowState() & stretched && statisticsFrame_
                                            ? std::optional(statisticsFrame_->normalCorner())
                                            : std::nullopt;
    TitledHooks hooks;
    hooks.framed = [&] {
        statistics->setWindowState(statistics->windowState() & ~stretched);
        // The client's place: the frame it was measured with is gone.
        if (place)
            statistics->setGeometry(QRect(*place, QSize(400, 300)));
        else
            statistics->resize(400, 300);
        if (parts.layout)
            parts.layout();
    };
    hooks.done = [&](int shift) {
        grid->move(grid->x(), places_.top(grid, modern ? Skin::Modern : Skin::Classic, shift));
        if (parts.paintGrid)
            parts.paintGrid(modern);
        if (!modern && parts.layout)
            parts.layout();
    };
    titledTo(parts, modern, hooks);
}

} // namespace horolan::skin
