#pragma once

#include <QWidget>

// A top-level window whose controls are built at its first showing, or when
// something first needs them: a program hidden in the tray never creates,
// lays out or draws them.
class DeferredWindow : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    bool isBuilt() const { return built_; }
    // Builds the controls once; built() follows, before any showing.
    void ensureBuilt();
    void setVisible(bool visible) override;

signals:
    // The controls exist now: whoever styles or registers them can.
    void built();

protected:
    virtual void buildContents() = 0;
    // Where the window first shows; by default the middle of the desktop.
    virtual void placeForFirstShowing();

private:
    bool built_ = false;
    bool placed_ = false;
};

// Moves a window to the middle of the desktop's work area (the primary
// screen less its panels): where every window of the program first shows.
void centreOnDesktop(QWidget *window);
