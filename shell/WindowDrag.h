#pragma once

#include <QHash>
#include <QObject>
#include <QPoint>

#include <functional>

class QWidget;

// Moving a frameless window by dragging its surfaces with the left button.
// A press on a surface anchors the pointer in that surface's coordinates; a
// move with the left button held moves the window so that the pointer keeps
// its grip; a release ends the drag. Where the platform does not let a
// program place its windows (Wayland), a left press asks the compositor to
// move the window instead. Nothing clamps the position.
class WindowDrag : public QObject {
    Q_OBJECT
public:
    enum class Surface {
        Always,   // drags at any time
        EasyMove, // its moves count only while easy move is on
        Control,  // drags at any time and keeps its own use of the mouse (a grid selects rows)
    };

    explicit WindowDrag(QWidget *window);

    void addSurface(QWidget *surface, Surface kind = Surface::Always);
    // Asked at every move over an easy-move surface.
    void setEasyMove(std::function<bool()> easyMove) { easyMove_ = std::move(easyMove); }

    bool dragging() const { return dragging_; }
    QPoint anchor() const { return anchor_; }

    // The three handlers, with the pointer in the surface's coordinates.
    void press(QPoint position);
    void move(QPoint position, Qt::MouseButtons buttons);
    void release();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *window_;
    QHash<QObject *, Surface> surfaces_;
    std::function<bool()> easyMove_;
    QPoint anchor_;
    bool dragging_ = false;
};
