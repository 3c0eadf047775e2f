#pragma once

#include <QHash>
#include <QString>

class QWidget;

// The component walk of the two skins: every control a window holds, in
// creation order, moved and recoloured by its kind.
namespace horolan::skin {

enum class Skin { Modern, Classic };

// What the walk does with a control is decided by its kind alone.
enum class Kind {
    Label,     // moved; visible ones: text recoloured
    LinkLabel, // moved; visible ones: text recoloured
    Picture,   // moved
    Edit,      // moved, background and text recoloured
    CheckBox,  // moved, text and background recoloured
    ValueList, // the name/value list: moved, background and fixed cells recoloured
    Moved,     // drop-down lists, tool buttons, push buttons, track bars: moved
    Untouched, // grids, group boxes, radio buttons, anything else
};

// By exact class, as the walk matches them: a table view is not its
// value-list subclass. Pictures are the labels named "Image...".
Kind kindOf(const QWidget *control);

// The box's text when a walk fails: "Error loading the modern skin in window
// About.\n\r" and the error's own message.
QString failureText(Skin skin, const QString &windowCaption, const QString &message);

// Where the walk puts a control: its built top in the modern skin, that less
// the shift in the classic one, whatever it was visible for in earlier
// walks. Controls the record has not seen move by the shift from where they
// stand.
class Places {
public:
    // The built tops of a window's controls; before the first walk.
    void record(const QWidget *window);
    void record(const QWidget *control, int builtTop) { builtTops_.insert(control, builtTop); }
    int top(const QWidget *control, Skin skin, int shift) const;

private:
    QHash<const QWidget *, int> builtTops_;
};

// LoadModernSkin / LoadClassicSkin: walks the window's own controls.
void walk(QWidget *window, Skin skin, int shift, const Places &places);

} // namespace horolan::skin
