/*
 * Moves and recolours a window's direct children for a skin. Places records each child's top as
 * built; walk sorts each child with kindOf, asks Places for its top in the wanted skin and
 * rewrites the palette roles its kind uses. Places has to be filled before the first move, because
 * the tops it holds are what keep repeated switches from drifting.
 */
#include "shell/SkinWalk.h"
#include "shell/SkinColours.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>

namespace horolan::skin {

namespace {

using namespace colour;

template <typename T>
bool exactly(const QWidget *control)
{
    // Compares the class itself, so a subclass with its own Q_OBJECT does not match, where
    // qobject_cast would accept it.
    return control->metaObject() == &T::staticMetaObject;
}

// The modern skin's own colour in every state; the classic skin's the
// desktop style's, its greyed form included.
struct Colour {
    QColor modern;
    QPalette::ColorRole classicFrom;
    // Invalid by default, which sends recolour to the desktop palette; only a valid colour here
    // overrides classicFrom.
    QColor classicFixed = {};
};

void recolour(QWidget *control, Skin skin, QPalette::ColorRole role, const Colour &colour)
{
    QPalette palette = control->palette();
    if (skin == Skin::Modern) {
        palette.setColor(role, colour.modern);
    } else if (colour.classicFixed.isValid()) {
        palette.setColor(role, colour.classicFixed);
    } else {
        const QPalette desktop = QApplication::palette();
        for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            palette.setColor(group, role, desktop.color(group, colour.classicFrom));
    }
    control->setPalette(palette);
}

} // namespace

Kind kindOf(const QWidget *control)
{
    // Tested before the QLabel cast, which a LinkLabel also passes and which would make it a plain
    // label.
    if (control->inherits("LinkLabel"))
        return Kind::LinkLabel;
    if (qobject_cast<const QLabel *>(control))
        return control->objectName().startsWith(QLatin1String("Image")) ? Kind::Picture : Kind::Label;
    if (exactly<QLineEdit>(control))
        return Kind::Edit;
    if (exactly<QCheckBox>(control))
        return Kind::CheckBox;
    if (exactly<QTableWidget>(control))
        return Kind::ValueList;
    if (exactly<QComboBox>(control) || exactly<QToolButton>(control) || exactly<QPushButton>(control)
        || exactly<QSlider>(control) || qobject_cast<const QAbstractSpinBox *>(control))
        return Kind::Moved;
    return Kind::Untouched;
}

QString failureText(Skin skin, const QString &windowCaption, const QString &message)
{
    const QString which = skin == Skin::Modern ? QStringLiteral("modern") : QStringLiteral("classic");
    return QStringLiteral("Error loading the ") + which + QStringLiteral(" skin in window ") + windowCaption
           + QStringLiteral(".\n\r") + message;
}

void Places::record(const QWidget *window)
{
    // The first recorded top wins: a later call adds new children but leaves earlier entries
    // alone, even if a walk has moved those controls since.
    for (const QWidget *control : window->findChildren<const QWidget *>(Qt::FindDirectChildrenOnly))
        if (!builtTops_.contains(control))
            builtTops_.insert(control, control->y());
}

int Places::top(const QWidget *control, Skin skin, int shift) const
{
    const auto built = builtTops_.constFind(control);
    // An unrecorded control moves relative to where it stands, so asking for the same skin twice
    // shifts it twice.
    if (built == builtTops_.constEnd())
        return control->y() + (skin == Skin::Modern ? shift : -shift);
    // With a shift of 40, a control built at 100 goes to 60 in the classic skin and back to 100 in
    // the modern one, however often either is applied.
    return built.value() - (skin == Skin::Modern ? 0 : shift);
}

void walk(QWidget *window, Skin skin, int shift, const Places &places)
{
    // Tops are relative to the parent, so nested controls move along with theirs and need no walk.
    for (QWidget *control : window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        const Kind kind = kindOf(control);
        if (kind == Kind::Untouched)
            continue;
        // Every walked control takes its skin's place, hidden or not: one that
        // was hidden during one walk and shown during the other would else end
        // a shift away from it after a round trip. Labels, links and pictures
        // are recoloured only when visible, as ever.
        control->move(control->x(), places.top(control, skin, shift));
        const bool visibleOnly = kind == Kind::Label || kind == Kind::LinkLabel || kind == Kind::Picture;
        // isVisibleTo ignores whether the window itself is shown, so a hidden window's labels are
        // still recoloured unless they are hidden themselves.
        if (visibleOnly && !control->isVisibleTo(window))
            continue;
        switch (kind) {
        case Kind::Label: recolour(control, skin, QPalette::WindowText, {Lime, QPalette::WindowText}); break;
        case Kind::LinkLabel:
            recolour(control, skin, QPalette::WindowText, {Aqua, QPalette::WindowText, ClassicLink});
            break;
        case Kind::Edit:
            recolour(control, skin, QPalette::Base, {EditGreen, QPalette::Base});
            recolour(control, skin, QPalette::Text, {Lime, QPalette::Text});
            break;
        case Kind::CheckBox:
            recolour(control, skin, QPalette::WindowText, {Lime, QPalette::WindowText});
            recolour(control, skin, control->backgroundRole(), {OptionsGreen, QPalette::Button});
            break;
        case Kind::ValueList:
            recolour(control, skin, QPalette::Base, {ListBackground, QPalette::Base});
            // The fixed cells (titles and names) are drawn in the button colour.
            recolour(control, skin, QPalette::Button, {FixedCells, QPalette::Button});
            break;
        default: break;
        }
    }
}

} // namespace horolan::skin
