/*
 * Moves four windows from one skin to the other by a fixed sequence of steps for each direction.
 * The main window swaps one pair of widgets for another and is resized to fit; the other three get
 * a walk over their controls, a title strip shown or hidden, a background, a border and, in the
 * modern skin, an outline. The constructor records where things stand, so it has to run while the
 * windows are still in their modern places; the walks and the move of the grid work from that
 * record.
 */
#include "settings/SkinSwitch.h"

#include "shell/WindowShape.h"

#include <QMessageBox>
#include <QPalette>
#include <QWidget>

#include <exception>

namespace horolan::skin {

namespace {

void setVisible(const QList<QWidget *> &widgets, bool visible)
{
    for (QWidget *widget : widgets)
        widget->setVisible(visible);
}

void setBackground(QWidget *window, const QColor &colour)
{
    // Changing a copy of the window's own palette keeps its other roles as they were.
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, colour);
    window->setPalette(palette);
    window->setAutoFillBackground(true);
}

void setDesktopBackground(QWidget *window)
{
    // The style's button face; child controls that set nothing follow it.
    window->setPalette(QPalette());
}

// A new border recreates the native window, which drops its outline and,
// in Qt, hides it: a window on the screen stays there.
void setBorder(QWidget *window, Qt::WindowFlags flags)
{
    // With the border unchanged the outline stays on, since clearMask() below is not reached.
    if (window->windowFlags() == flags)
        return;
    // Read before the flags change, because that change hides the window.
    const bool shown = window->isVisible();
    window->setWindowFlags(flags);
    window->clearMask();
    if (shown)
        window->show();
}

constexpr Qt::WindowFlags Borderless = Qt::Window | Qt::FramelessWindowHint;
// Only the title-bar buttons named here: a close box, and a maximize box for
// the sizeable statistics window.
constexpr Qt::WindowFlags SingleBorder = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                         | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
constexpr Qt::WindowFlags Sizeable = SingleBorder | Qt::WindowMaximizeButtonHint;

} // namespace

SkinSwitch::SkinSwitch(MainWindowParts main, WindowParts about, OptionsParts options, StatisticsParts statistics)
    : main_(std::move(main)), about_(std::move(about)), options_(std::move(options)),
      statistics_(std::move(statistics))
{
    // Every window is built in the modern skin: these are the modern places.
    for (const QWidget *window : {about_.window, options_.window, statistics_.window})
        places_.record(window);
    // The grid is recorded by itself because it moves by a shift of its own, measured from the
    // options window's line.
    places_.record(statistics_.grid, statistics_.grid->y());
}

// The height of the title area: down to the lower edge of the line, plus 4 pixels. A line at y 24
// that is 2 high gives 30.
int SkinSwitch::shiftOf(const QWidget *line)
{
    return line->y() + line->height() + 4;
}

void SkinSwitch::apply(bool modern)
{
    if (modern)
        toModern();
    else
        toClassic();
}

void SkinSwitch::installOutlines()
{
    ShapeWindow(options_.window);
    ShapeMainWindow(main_.window);
    ShapeWindow(about_.window);
    ShapeWindow(statistics_.window);
}

// A standard exception from the walk ends here as a message, so the caller's later steps (border,
// outline, buttons) still run. Without a report function the message box is modal and the switch
// waits until it is closed.
void SkinSwitch::walkWindow(QWidget *window, Skin skin, int shift)
{
    try {
        walk(window, skin, shift, places_);
    } catch (const std::exception &error) {
        const QString text = failureText(skin, window->windowTitle(), QString::fromUtf8(error.what()));
        if (report_) {
            report_(text);
        } else {
            QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Horolan"), text, QMessageBox::Ok);
            box.exec();
        }
    }
}

// The window ends at the right and lower edge of the lower widget in use: with the calculation
// shown at y 100 and 80 high, the window is 180 high. Without a calculationShown function the
// informations widget decides.
void SkinSwitch::sizeMainWindow(QWidget *informations, QWidget *calc)
{
    const QWidget *bottom = main_.calculationShown && main_.calculationShown() ? calc : informations;
    const QRect edge = bottom->geometry();
    main_.window->setFixedSize(edge.x() + edge.width(), edge.y() + edge.height());
}

void SkinSwitch::toModern()
{
    // Both shifts are measured before any walk runs, so nothing a walk moves can alter them
    // halfway through.
    const int shift = shiftOf(about_.line);
    const int gridShift = shiftOf(options_.line);

    for (QWidget *control : options_.modernGroup)
        control->setEnabled(true);

    main_.informations->show();
    main_.calc->show();
    main_.informations2->hide();
    main_.calc2->hide();
    sizeMainWindow(main_.informations, main_.calc);
    ShapeMainWindow(main_.window);

    walkWindow(about_.window, Skin::Modern, shift);
    setVisible(about_.titleStrip, true);
    setBackground(about_.window, about_.modernBackground);
    setBorder(about_.window, Borderless);
    // The outline comes after the border, since setBorder() clears the mask.
    ShapeWindow(about_.window);

    walkWindow(options_.window, Skin::Modern, shift);
    setVisible(options_.titleStrip, true);
    setBackground(options_.window, options_.modernBackground);
    setBorder(options_.window, Borderless);
    ShapeWindow(options_.window);
    setVisible(options_.modernButtons, true);
    setVisible(options_.classicButtons, false);

    QWidget *statistics = statistics_.window;
    walkWindow(statistics, Skin::Modern, shift);
    setVisible(statistics_.titleStrip, true);
    setBackground(statistics, statistics_.modernBackground);
    setBorder(statistics, Borderless);
    // Maximized and full-screen states are dropped first, so that the fixed size below takes
    // effect as the window's normal size.
    statistics->setWindowState(statistics->windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
    statistics->resize(400, 300);
    if (statistics_.layout)
        statistics_.layout();
    // Shaped once the size is final.
    ShapeWindow(statistics);
    setVisible(statistics_.modernButtons, true);
    setVisible(statistics_.classicButtons, false);
    QWidget *grid = statistics_.grid;
    grid->move(grid->x(), places_.top(grid, Skin::Modern, gridShift));
    if (statistics_.paintGrid)
        statistics_.paintGrid(true);
}

// Here the border changes before the walk, while toModern() walks first. No outline is put back on
// these three windows, so the mask that setBorder() cleared stays off.
void SkinSwitch::toClassic()
{
    const int shift = shiftOf(about_.line);
    const int gridShift = shiftOf(options_.line);

    for (QWidget *control : options_.modernGroup)
        control->setEnabled(false);

    main_.informations2->show();
    main_.calc2->show();
    main_.informations->hide();
    main_.calc->hide();
    // The main window keeps its border and its outline.
    sizeMainWindow(main_.informations2, main_.calc2);

    setVisible(about_.titleStrip, false);
    setDesktopBackground(about_.window);
    setBorder(about_.window, SingleBorder);
    walkWindow(about_.window, Skin::Classic, shift);

    setVisible(options_.titleStrip, false);
    setDesktopBackground(options_.window);
    setBorder(options_.window, SingleBorder);
    setVisible(options_.modernButtons, false);
    setVisible(options_.classicButtons, true);
    walkWindow(options_.window, Skin::Classic, shift);

    QWidget *statistics = statistics_.window;
    setVisible(statistics_.titleStrip, false);
    setDesktopBackground(statistics);
    setBorder(statistics, Sizeable);
    setVisible(statistics_.modernButtons, false);
    setVisible(statistics_.classicButtons, true);
    walkWindow(statistics, Skin::Classic, shift);
    QWidget *grid = statistics_.grid;
    // The grid's top comes from the recorded place and not from where it stands now, so repeated
    // switches do not add up.
    grid->move(grid->x(), places_.top(grid, Skin::Classic, gridShift));
    if (statistics_.paintGrid)
        statistics_.paintGrid(false);
    if (statistics_.layout)
        statistics_.layout();
}

} // namespace horolan::skin
