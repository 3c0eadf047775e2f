// The main window's controls: where each one sits and how it looks.
#include "shell/TForm1.h"

#include "shell/Artwork.h"
#include "shell/ClickLabel.h"
#include "shell/Controls.h"
#include "shell/CostCalculation.h"
#include "shell/ElidedEditText.h"
#include "shell/Fonts.h"
#include "shell/FadeButton.h"
#include "shell/SkinColours.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

using horolan::displayFont;
using horolan::sansFont;

namespace {

using namespace horolan::skin::colour;

using horolan::setColours;

// The rectangle passed on has no size; adjustSize() gives the label its real one by measuring the
// caption in the current font. The font therefore has to be set first: set afterwards, it would
// leave a rectangle measured for another font, and the caption could be cut.
QLabel *transparentLabel(QWidget *parent, const char *name, const QString &caption, int left, int top,
                         const QFont &font, const QColor &color)
{
    auto *label = horolan::placed(new QLabel(caption, parent), name, QRect(left, top, 0, 0));
    label->setFont(font);
    setColours(label, {{QPalette::Window, Qt::transparent}, {QPalette::WindowText, color}});
    label->adjustSize();
    return label;
}

// For reading only: the field takes no typing, and neither Tab nor a click gives it the focus. It
// reads "Refreshing" until another text is set.
QLineEdit *figureEdit(QWidget *parent, const char *name, const QRect &geometry)
{
    auto *edit = horolan::placed(new QLineEdit(QStringLiteral("Refreshing"), parent), name, geometry);
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    return edit;
}

void modernFigure(QLineEdit *edit)
{
    edit->setFrame(false);
    edit->setFont(sansFont(13));
    setColours(edit, {{QPalette::Base, FigureBackground}, {QPalette::Text, FigureText}});
}

QGroupBox *groupBox(QWidget *parent, const char *name, const QRect &geometry)
{
    auto *box = horolan::placed(new QGroupBox(parent), name, geometry);
    return box;
}

QRadioButton *radio(QWidget *parent, const char *name, const QString &caption, const QString &hint,
                    const QRect &geometry)
{
    auto *button = horolan::placed(new QRadioButton(caption, parent), name, geometry);
    button->setToolTip(hint);
    return button;
}

// A long amount loses its last digits, never the period it is for.
void showWholeResult(QLineEdit *edit, QChar decimalSeparator)
{
    // The separator is captured by value, since the function object may be called after this
    // helper has returned and its parameter is gone. What is shown for a given width is decided by
    // elidedCostResult().
    new ElidedEditText(edit, [decimalSeparator](const QString &text, const QFontMetrics &metrics, int width) {
        return horolan::elidedCostResult(text, decimalSeparator, metrics, width);
    });
}

const QString HintToday = QStringLiteral("Calculate  the time spent in the current day");
const QString HintThisMonth = QStringLiteral("Calculate  the time spent in the current month");
const QString HintTotal = QStringLiteral("Calculate  the total time spent");

} // namespace

// The controls have the one group box as their parent, so showing or hiding that box switches the
// whole layout. Places are plain pixels within the box. Siblings created later lie above earlier
// ones, which is why the two pictures come first: created last, they would cover the labels,
// fields and buttons.
void TForm1::buildModernLayout()
{
    GroupBoxInformations = groupBox(this, "GroupBoxInformations", QRect(0, 0, 401, 145));
    QWidget *box = GroupBoxInformations;

    ImageTitle = horolan::placed(new QLabel(box), "ImageTitle", QRect(0, 0, 400, 25));
    ImageMain = horolan::placed(new QLabel(box), "ImageMain", QRect(0, 25, 400, 120));
    ImageIcon = horolan::placed(new ClickLabel(box), "ImageIcon", QRect(10, 5, 16, 20));
    ImageIcon->setPixmap(horolan::artwork::smallIcon(devicePixelRatioF()));
    ImageIcon->setToolTip(QStringLiteral("Menu"));

    LabelTime = horolan::placed(new QLabel(box), "LabelTime", QRect(0, 27, 400, 13));
    LabelTime->setAlignment(Qt::AlignCenter);
    LabelTime->setFont(displayFont(13));
    setColours(LabelTime, {{QPalette::Window, Qt::transparent}, {QPalette::WindowText, Lime}});

    // Entry i of the three arrays describes one row: caption, place and object name. The rows are
    // 24 pixels apart, and the fields and buttons further down repeat that step, so a row has to
    // be moved in all of them.
    const char *titles[] = {"Since Restart", "Today", "This Month", "Total"};
    const QPoint titlePlaces[] = {{10, 47}, {58, 71}, {26, 95}, {66, 119}};
    const char *titleNames[] = {"Label1", "Label2", "Label3", "Label4"};
    for (int i = 0; i < 4; ++i)
        transparentLabel(box, titleNames[i], QLatin1String(titles[i]), titlePlaces[i].x(), titlePlaces[i].y(),
                         sansFont(13), Lime);

    Edit_SinceRestart = figureEdit(box, "Edit_SinceRestart", QRect(110, 48, 131, 16));
    Edit_Today = figureEdit(box, "Edit_Today", QRect(110, 72, 131, 16));
    Edit_ThisMonth = figureEdit(box, "Edit_ThisMonth", QRect(110, 96, 131, 16));
    Edit_Total = figureEdit(box, "Edit_Total", QRect(110, 120, 131, 16));
    for (QLineEdit *edit : {Edit_SinceRestart, Edit_Today, Edit_ThisMonth, Edit_Total})
        modernFigure(edit);

    // LabelCenter1..7 on LabelContur1..7; their contours push the face in too.
    LabelButtons[1] = new FadeButton(box, 1, QRect(252, 47, 136, 16), QStringLiteral("Options"),
                                     QStringLiteral("Show/Hide the Options window"));
    // Slot and button number are the same, so slot 0 stays null and a loop has to start at 1. Slot
    // 5 is filled by buildModernCalcPanel(); the row 1 to 7 is complete only after both methods
    // have run.
    LabelButtons[2] = new FadeButton(box, 2, QRect(252, 71, 136, 16), QStringLiteral("Refresh"),
                                     QStringLiteral("Refresh the statistics"));
    LabelButtons[3] = new FadeButton(box, 3, QRect(252, 95, 136, 16), QStringLiteral("Statistics"),
                                     QStringLiteral("Show/Hide the Statistics window"));
    LabelButtons[4] = new FadeButton(box, 4, QRect(252, 119, 136, 16), QStringLiteral("Show Calcul"),
                                     QStringLiteral("Show/Hide the Calculation panel"));
    // Instances 5 to 7 fade once right after start-up.
    LabelButtons[7] = new FadeButton(box, 7, QRect(354, 7, 14, 14), QStringLiteral(" "), QStringLiteral("Minimize"),
                                     {.contour = FadeButton::ContourMouse::PressRelease, .fadesAtStart = true});
    // The caption of button 7 is a single space, so the strike-out line through it is all that
    // shows: it forms the bar of the minimise sign.
    QFont bar = displayFont(19);
    bar.setStrikeOut(true);
    LabelButtons[7]->face()->setFont(bar);
    LabelButtons[6] = new FadeButton(box, 6, QRect(374, 7, 14, 14), QStringLiteral("X"), QStringLiteral("Hide"),
                                     {.contour = FadeButton::ContourMouse::PressRelease, .fadesAtStart = true});
}

// These are separate widgets from the modern ones; a text written to one set does not appear in
// the other. The box starts five rows above the window and is 150 high, so it also ends at 145,
// with its upper edge cut off. A child at 7 therefore shows at row 2 of the window.
void TForm1::buildClassicLayout()
{
    GroupBoxInformations2 = groupBox(this, "GroupBoxInformations2", QRect(0, -5, 400, 150));
    QWidget *box = GroupBoxInformations2;
    box->setFont(sansFont(11));

    LabelTime2 = horolan::placed(new QLabel(QStringLiteral("Refreshing ..."), box), "LabelTime2", QRect(2, 7, 396, 20));
    LabelTime2->setAlignment(Qt::AlignCenter);
    LabelTime2->setFont(sansFont(13));
    // A label does not paint its window colour unless it fills its background; without this the
    // strip's colour would be missing.
    LabelTime2->setAutoFillBackground(true);
    setColours(LabelTime2, {{QPalette::Window, ClockStrip}, {QPalette::WindowText, Qt::black}});

    SpeedButton1 = horolan::placed(new QToolButton(box), "SpeedButton1", QRect(1, 7, 25, 20));
    SpeedButton1->setAutoRaise(true);
    SpeedButton1->setIcon(QIcon(horolan::artwork::smallIcon(devicePixelRatioF())));
    ButtonClose = horolan::placed(new QToolButton(box), "ButtonClose", QRect(374, 7, 25, 20));
    ButtonClose->setAutoRaise(true);
    ButtonClose->setText(QStringLiteral("X"));
    ButtonClose->setToolTip(QStringLiteral("Close Window"));

    // A caption starts three pixels below the top of its field: 43, 69, 96, 123 against 40, 66,
    // 93, 120. Right-aligned in 80 pixels from 8, the captions end at 88, eight pixels before the
    // fields.
    const char *titles[] = {"Since Restart", "Today", "This Month", "Total"};
    const char *titleNames[] = {"LabelSinceRestart", "LabelToday", "LabelThisMonth", "LabelTotal"};
    const int titleTops[] = {43, 69, 96, 123};
    for (int i = 0; i < 4; ++i) {
        auto *label = horolan::placed(new QLabel(QLatin1String(titles[i]), box), titleNames[i],
                                      QRect(8, titleTops[i], 80, 13));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }

    Edit_SinceRestart2 = figureEdit(box, "Edit_SinceRestart2", QRect(96, 40, 145, 21));
    Edit_Today2 = figureEdit(box, "Edit_Today2", QRect(96, 66, 145, 21));
    Edit_ThisMonth2 = figureEdit(box, "Edit_ThisMonth2", QRect(96, 93, 145, 21));
    Edit_Total2 = figureEdit(box, "Edit_Total2", QRect(96, 120, 145, 21));

    // Only the top differs in the geometry. Each button is 25 high and starts two pixels above its
    // 21-high field, 38 against 40 or 118 against 120, which centres the two on each other.
    auto button = [box](const char *name, const QString &caption, const QString &hint, const QString &picture,
                        int top) {
        auto *b = horolan::placed(new QPushButton(caption, box), name, QRect(256, top, 129, 25));
        b->setToolTip(hint);
        b->setIcon(horolan::artwork::menuIcon(picture));
        return b;
    };
    ButtonOptions = button("ButtonOptions", QStringLiteral("    Options    "),
                           QStringLiteral("Show/Hide the Options window"), QStringLiteral("options"), 38);
    ButtonRefresh = button("ButtonRefresh", QStringLiteral("    Refresh    "), QStringLiteral("Refresh the statistics"),
                           QStringLiteral("refresh"), 64);
    ButtonStatistics = button("ButtonStatistics", QStringLiteral("   Statistics    "),
                              QStringLiteral("Show/Hide the Statistics window"), QStringLiteral("statistics"), 91);
    ButtonShowCalcul = button("ButtonShowCalcul", QStringLiteral("Show Calcul."),
                              QStringLiteral("Show/Hide the Calculation panel"), QStringLiteral("calcul"), 118);
}

// The panel begins on the last row of the upper box, 144, and ends at 144 + 70 = 214, the window's
// OpenHeight. At ClosedHeight, 145, all of it but that shared row lies below the window's edge.
void TForm1::buildModernCalcPanel()
{
    GroupBoxCalc = groupBox(this, "GroupBoxCalc", QRect(0, 144, 401, 70));
    QWidget *box = GroupBoxCalc;

    ImageCalc = horolan::placed(new QLabel(box), "ImageCalc", QRect(0, 0, 400, 70));
    ImageCalc->setScaledContents(true);
    transparentLabel(box, "Label6", QStringLiteral("$ / 1h"), 16, 10, sansFont(13), Lime);
    transparentLabel(box, "Label7", QStringLiteral("Result"), 16, 40, sansFont(13), Lime);

    EditDolarPerHour = horolan::placed(new QLineEdit(box), "EditDolarPerHour", QRect(64, 6, 185, 24));
    EditResult = horolan::placed(new QLineEdit(box), "EditResult", QRect(64, 36, 185, 24));
    EditResult->setFrame(false);
    for (QLineEdit *edit : {EditDolarPerHour, EditResult}) {
        edit->setFont(sansFont(13));
        setColours(edit, {{QPalette::Base, ButtonGreen}, {QPalette::Text, Lime}});
    }
    showWholeResult(EditResult, format_.decimalSeparator);

    LabelButtons[5] = new FadeButton(box, 5, QRect(253, 8, 136, 16), QStringLiteral("Calculation"), QString(),
                                     {.contour = FadeButton::ContourMouse::PressRelease, .fadesAtStart = true});

    // The index stands for the period: Today, This month, Total. RadioButtons2 keeps the same
    // order, and reordering one array alone would make an index mean different periods in the two
    // panels.
    RadioButtons[0] = radio(box, "RadioButtonToday", QStringLiteral("Today"), HintToday, QRect(251, 31, 86, 15));
    RadioButtons[1] = radio(box, "RadioButtonThisMonth", QStringLiteral("This month"), HintThisMonth,
                            QRect(251, 46, 86, 15));
    RadioButtons[2] = radio(box, "RadioButtonTotal", QStringLiteral("Total"), HintTotal, QRect(338, 31, 52, 16));
    for (QRadioButton *button : RadioButtons) {
        button->setFont(sansFont(11));
        // The fill puts opaque green behind the button, over the picture. Window and button
        // colours are both set, so the look does not hang on which pair the widget style paints
        // with.
        button->setAutoFillBackground(true);
        setColours(button, {{QPalette::Window, ButtonGreen}, {QPalette::WindowText, Lime}});
        setColours(button, {{QPalette::Button, ButtonGreen}, {QPalette::ButtonText, Lime}});
    }
    // Radio buttons with the same parent exclude each other, and a click cannot clear the chosen
    // one. With this first choice made, a period is selected from the start.
    RadioButtons[0]->setChecked(true);
}

void TForm1::buildClassicCalcPanel()
{
    GroupBoxCalc2 = groupBox(this, "GroupBoxCalc2", QRect(0, 144, 400, 70));
    QWidget *box = GroupBoxCalc2;
    box->setFont(sansFont(11));

    // Both labels are measured in the font they inherit from the box, so the box's font has to be
    // set before these two lines.
    horolan::placed(new QLabel(QStringLiteral("$ / 1h"), box), "LabelDolarPerHour", QRect(16, 17, 0, 0))->adjustSize();
    horolan::placed(new QLabel(QStringLiteral("Result"), box), "LabelResult", QRect(16, 41, 0, 0))->adjustSize();
    EditDolarPerHour2 = horolan::placed(new QLineEdit(box), "EditDolarPerHour2", QRect(96, 14, 145, 21));
    EditResult2 = horolan::placed(new QLineEdit(box), "EditResult2", QRect(96, 38, 145, 21));
    showWholeResult(EditResult2, format_.decimalSeparator);
    ButtonCalc = horolan::placed(new QPushButton(QStringLiteral("Calculation"), box), "ButtonCalc",
                                 QRect(256, 12, 129, 22));
    // These exclude each other within this box only. As far as Qt is concerned, the choice here
    // and the one in the modern panel are independent.
    RadioButtons2[0] = radio(box, "RadioButtonToday2", QStringLiteral("Today"), HintToday, QRect(256, 34, 57, 17));
    RadioButtons2[1] = radio(box, "RadioButtonThisMonth2", QStringLiteral("This month"), HintThisMonth,
                             QRect(256, 50, 73, 17));
    RadioButtons2[2] = radio(box, "RadioButtonTotal2", QStringLiteral("Total"), HintTotal, QRect(336, 34, 49, 17));
    RadioButtons2[0]->setChecked(true);
}
