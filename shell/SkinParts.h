#pragma once

#include <QColor>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

// What the skin switch needs of each window: the windows describe their
// parts, the switch (a folder above) shows, hides, walks and sizes them.
namespace horolan::skin {

// The windows are held as QPointer: the switch leaves alone one that is gone.
struct MainWindowParts {
    QPointer<QWidget> window;
    QWidget *informations = nullptr; // the modern pair
    QWidget *calc = nullptr;
    QWidget *informations2 = nullptr; // the classic pair
    QWidget *calc2 = nullptr;
    std::function<bool()> calculationShown;
};

// The about, options and statistics windows.
struct WindowParts {
    QPointer<QWidget> window;
    QWidget *line = nullptr;         // the rule under the title; gives the shift
    QList<QWidget *> titleStrip;     // shown in the modern skin only
    QList<QWidget *> modernButtons;  // label-buttons besides the "X"
    QList<QWidget *> classicButtons; // their push buttons
    QColor modernBackground;
    bool classicSizeable = false; // else a single, fixed border
};

struct StatisticsParts : WindowParts {
    QWidget *grid = nullptr;
    std::function<void(bool modern)> paintGrid; // background, text, fixed cells
    std::function<void()> layout;               // the resize layout
};

struct OptionsParts : WindowParts {
    QList<QWidget *> modernGroup; // greyed in the classic skin
};

} // namespace horolan::skin
