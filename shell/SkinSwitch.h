#pragma once

#include "shell/SkinWalk.h"
#include "shell/NormalFrame.h"
#include "shell/SkinParts.h"

#include <functional>
#include <optional>

class QWidget;

namespace horolan::skin {

// Switches the main, about, options and statistics windows between the two
// skins, in the order the program has always done it. A window joins when its
// controls are built (in the modern skin) and takes the current skin at once.
// A failing walk shows its message and the switch goes on.
class SkinSwitch {
public:
    void addMainWindow(MainWindowParts main);
    void addAbout(WindowParts about);
    void addOptions(OptionsParts options);
    void addStatistics(StatisticsParts statistics);

    // CheckBoxUseModernSkinClick: every window built so far, and the skin the
    // others take when they join.
    void apply(bool modern);
    bool modern() const { return modern_; }
    // A start in the modern skin: the windows stay as built and get their
    // outlines, as do those that join later.
    void installOutlines();

private:
    void join(QWidget *window, void (SkinSwitch::*to)(bool));
    void mainTo(bool modern);
    struct TitledHooks {
        std::function<void()> framed;        // modern: after the border, before the outline
        std::function<void(int shift)> done; // last, in both skins
    };
    void titledTo(const WindowParts &parts, bool modern, const TitledHooks &hooks = {});
    void aboutTo(bool modern);
    void optionsTo(bool modern);
    void statisticsTo(bool modern);
    void sizeMainWindow(QWidget *informations, QWidget *calc);
    void walkWindow(QWidget *window, Skin skin, int shift);
    QList<QWidget *> windows() const; // those joined that still exist
    static int shiftOf(const QWidget *line);

    std::optional<MainWindowParts> main_;
    std::optional<WindowParts> about_;
    std::optional<OptionsParts> options_;
    std::optional<StatisticsParts> statistics_;
    QPointer<NormalFrame> statisticsFrame_; // its place before it was maximised
    Places places_;
    QList<QWidget *> remapped_; // by the switch under way
    bool modern_ = true;        // as every window is built
    bool outlined_ = false;     // outlines go on from the load, or a switch to modern
};

} // namespace horolan::skin
