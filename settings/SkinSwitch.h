#pragma once

#include "settings/SkinWalk.h"

#include <QColor>
#include <QList>

#include <functional>

class QWidget;

// What the skin switch needs of each window.
namespace horolan::skin {

struct MainWindowParts {
    QWidget *window = nullptr;
    QWidget *informations = nullptr;  // the modern pair
    QWidget *calc = nullptr;
    QWidget *informations2 = nullptr; // the classic pair
    QWidget *calc2 = nullptr;
    std::function<bool()> calculationShown;
};

// The about, options and statistics windows.
struct WindowParts {
    QWidget *window = nullptr;
    QWidget *line = nullptr;           // the rule under the title; gives the shift
    QList<QWidget *> titleStrip;       // shown in the modern skin only
    QList<QWidget *> modernButtons;    // label-buttons besides the "X"
    QList<QWidget *> classicButtons;   // their push buttons
    QColor modernBackground;
    bool classicSizeable = false;      // else a single, fixed border
};

struct StatisticsParts : WindowParts {
    QWidget *grid = nullptr;
    std::function<void(bool modern)> paintGrid; // background, text, fixed cells
    std::function<void()> layout;               // the resize layout
};

struct OptionsParts : WindowParts {
    QList<QWidget *> modernGroup; // greyed in the classic skin
};

// Switches the main, about, options and statistics windows between the two
// skins, in the order the program has always done it. A failing walk shows
// its message and the switch goes on.
class SkinSwitch {
public:
    SkinSwitch(MainWindowParts main, WindowParts about, OptionsParts options, StatisticsParts statistics);

    // CheckBoxUseModernSkinClick.
    void apply(bool modern);
    // A start in the modern skin: the windows stay as built and get their
    // outlines.
    void installOutlines();

    // Shows the failure text; a message box unless replaced (tests).
    void setFailureReport(std::function<void(const QString &)> report) { report_ = std::move(report); }

private:
    void toModern();
    void toClassic();
    void sizeMainWindow(QWidget *informations, QWidget *calc);
    void walkWindow(QWidget *window, Skin skin, int shift);
    static int shiftOf(const QWidget *line);

    MainWindowParts main_;
    WindowParts about_;
    OptionsParts options_;
    StatisticsParts statistics_;
    Places places_;
    std::function<void(const QString &)> report_;
};

} // namespace horolan::skin
