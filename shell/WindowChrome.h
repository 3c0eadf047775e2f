#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>

#include <functional>

class ClickLabel;
class FadeButton;
class QLabel;
class QPixmap;
class QWidget;
class WindowDrag;

// What a modern window draws of its own title strip: the background picture
// over the whole window, the title, a one-pixel line under it, the menu icon
// and an "X" label-button; the window is dragged by its picture, title, line
// and its own surface, and cut to its outline in the modern skin.
class WindowChrome : public QObject {
    Q_OBJECT
public:
    struct Design {
        const char *pictureName; // "ImageAbout"
        QRect picture;           // the background's place
        const char *titleName;   // "LabelAbout"
        QString title;           // "About"
        QRect titlePlace;        // an empty size fits the title's text
        QColor titleColor;
        int closeNumber;         // the "X" label-button's number
        bool closeContourClicks; // a click on its frame closes too
    };

    // Builds the strip's controls on the window, first of all its controls,
    // so that the picture lies under everything the window adds.
    WindowChrome(QWidget *window, const Design &design);

    QLabel *picture() const { return picture_; }
    QLabel *title() const { return title_; }
    QLabel *line() const { return line_; }
    ClickLabel *icon() const { return icon_; }
    FadeButton *closeButton() const { return close_; }
    WindowDrag *drag() const { return drag_; }

    // The background picture is drawn from this source at the window's first
    // showing: a window that is never opened never pays for it.
    void setBackgroundSource(std::function<QPixmap()> source) { backgroundSource_ = std::move(source); }
    // Picture, title, line, icon and "X": shown in the modern skin only.
    QList<QWidget *> titleStrip() const;
    void setTitleStripVisible(bool visible);
    // Cuts the window to its outline for its current height.
    void installOutline();

signals:
    // The icon was clicked: the command menu opens with its top-left corner
    // at this screen point, just under the icon.
    void menuRequested(const QPoint &globalPosition);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *window_;
    std::function<QPixmap()> backgroundSource_;
    QLabel *picture_;
    QLabel *title_;
    QLabel *line_;
    ClickLabel *icon_;
    FadeButton *close_;
    WindowDrag *drag_;
};

// The small program icon at (10, 5) whose click opens the command menu.
ClickLabel *makeMenuIcon(QWidget *parent);
// Where a window's menu icon opens the command menu: the icon's bottom-left
// corner on the screen, measured from the window's own position.
QPoint menuPointUnder(const QWidget *window, const QWidget *icon);
