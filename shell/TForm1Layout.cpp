// The main window's controls: where each one sits and how it looks.
#include "shell/TForm1.h"

#include "shell/Artwork.h"
#include "shell/ClickLabel.h"
#include "shell/CostCalculation.h"
#include "shell/ElidedEditText.h"
#include "shell/Fonts.h"
#include "shell/FadeButton.h"
#include "shell/SkinColours.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

using horolan::displayFont;
using horolan::sansFont;

namespace {

using namespace horolan::skin::colour;

template <typename W>
W *named(W *widget, const char *name, const QRect &geometry)
{
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(geometry);
    return widget;
}

void setColors(QWidget *widget, const QColor &background, QPalette::ColorRole backgroundRole, const QColor &text,
               QPalette::ColorRole textRole)
{
    QPalette palette = widget->palette();
    palette.setColor(backgroundRole, background);
    palette.setColor(textRole, text);
    widget->setPalette(palette);
}

QLabel *transparentLabel(QWidget *parent, const char *name, const QString &caption, int left, int top,
                         const QFont &font, const QColor &color)
{
    auto *label = named(new QLabel(caption, parent), name, QRect(left, top, 0, 0));
    label->setFont(font);
    setColors(label, Qt::transparent, QPalette::Window, color, QPalette::WindowText);
    label->adjustSize();
    return label;
}

QLineEdit *figureEdit(QWidget *parent, const char *name, const QRect &geometry)
{
    auto *edit = named(new QLineEdit(QStringLiteral("Refreshing"), parent), name, geometry);
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    return edit;
}

void modernFigure(QLineEdit *edit)
{
    edit->setFrame(false);
    edit->setFont(sansFont(13));
    setColors(edit, FigureBackground, QPalette::Base, FigureText, QPalette::Text);
}

QGroupBox *groupBox(QWidget *parent, const char *name, const QRect &geometry)
{
    auto *box = named(new QGroupBox(parent), name, geometry);
    return box;
}

QRadioButton *radio(QWidget *parent, const char *name, const QString &caption, const QString &hint,
                    const QRect &geometry)
{
    auto *button = named(new QRadioButton(caption, parent), name, geometry);
    button->setToolTip(hint);
    return button;
}

// A long amount loses its last digits, never the period it is for.
void showWholeResult(QLineEdit *edit, QChar decimalSeparator)
{
    new ElidedEditText(edit, [decimalSeparator](const QString &text, const QFontMetrics &metrics, int width) {
        return horolan::elidedCostResult(text, decimalSeparator, metrics, width);
    });
}

const QString HintToday = QStringLiteral("Calculate  the time spent in the current day");
const QString HintThisMonth = QStringLiteral("Calculate  the time spent in the current month");
const QString HintTotal = QStringLiteral("Calculate  the total time spent");

} // namespace

void TForm1::buildModernLayout()
{
    GroupBoxInformations = groupBox(this, "GroupBoxInformations", QRect(0, 0, 401, 145));
    QWidget *box = GroupBoxInformations;

    ImageTitle = named(new QLabel(box), "ImageTitle", QRect(0, 0, 400, 25));
    ImageMain = named(new QLabel(box), "ImageMain", QRect(0, 25, 400, 120));
    ImageIcon = named(new ClickLabel(box), "ImageIcon", QRect(10, 5, 16, 20));
    ImageIcon->setPixmap(horolan::artwork::smallIcon(devicePixelRatioF()));
    ImageIcon->setToolTip(QStringLiteral("Menu"));

    LabelTime = named(new QLabel(box), "LabelTime", QRect(0, 27, 400, 13));
    LabelTime->setAlignment(Qt::AlignCenter);
    LabelTime->setFont(displayFont(13));
    setColors(LabelTime, Qt::transparent, QPalette::Window, Lime, QPalette::WindowText);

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
    LabelButtons[2] = new FadeButton(box, 2, QRect(252, 71, 136, 16), QStringLiteral("Refresh"),
                                     QStringLiteral("Refresh the statistics"));
    LabelButtons[3] = new FadeButton(box, 3, QRect(252, 95, 136, 16), QStringLiteral("Statistics"),
                                     QStringLiteral("Show/Hide the Statistics window"));
    LabelButtons[4] = new FadeButton(box, 4, QRect(252, 119, 136, 16), QStringLiteral("Show Calcul"),
                                     QStringLiteral("Show/Hide the Calculation panel"));
    // Instances 5 to 7 fade once right after start-up.
    LabelButtons[7] = new FadeButton(box, 7, QRect(354, 7, 14, 14), QStringLiteral(" "), QStringLiteral("Minimize"),
                                     FadeButton::ContourMouse::PressRelease, true);
    QFont bar = displayFont(19);
    bar.setStrikeOut(true);
    LabelButtons[7]->face()->setFont(bar);
    LabelButtons[6] = new FadeButton(box, 6, QRect(374, 7, 14, 14), QStringLiteral("X"), QStringLiteral("Hide"),
                                     FadeButton::ContourMouse::PressRelease, true);
}

void TForm1::buildClassicLayout()
{
    GroupBoxInformations2 = groupBox(this, "GroupBoxInformations2", QRect(0, -5, 400, 150));
    QWidget *box = GroupBoxInformations2;
    box->setFont(sansFont(11));

    LabelTime2 = named(new QLabel(QStringLiteral("Refreshing ..."), box), "LabelTime2", QRect(2, 7, 396, 20));
    LabelTime2->setAlignment(Qt::AlignCenter);
    LabelTime2->setFont(sansFont(13));
    LabelTime2->setAutoFillBackground(true);
    setColors(LabelTime2, ClockStrip, QPalette::Window, Qt::black, QPalette::WindowText);

    SpeedButton1 = named(new QToolButton(box), "SpeedButton1", QRect(1, 7, 25, 20));
    SpeedButton1->setAutoRaise(true);
    SpeedButton1->setIcon(QIcon(horolan::artwork::smallIcon(devicePixelRatioF())));
    ButtonClose = named(new QToolButton(box), "ButtonClose", QRect(374, 7, 25, 20));
    ButtonClose->setAutoRaise(true);
    ButtonClose->setText(QStringLiteral("X"));
    ButtonClose->setToolTip(QStringLiteral("Close Window"));

    const char *titles[] = {"Since Restart", "Today", "This Month", "Total"};
    const char *titleNames[] = {"LabelSinceRestart", "LabelToday", "LabelThisMonth", "LabelTotal"};
    const int titleTops[] = {43, 69, 96, 123};
    for (int i = 0; i < 4; ++i) {
        auto *label = named(new QLabel(QLatin1String(titles[i]), box), titleNames[i], QRect(8, titleTops[i], 80, 13));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }

    Edit_SinceRestart2 = figureEdit(box, "Edit_SinceRestart2", QRect(96, 40, 145, 21));
    Edit_Today2 = figureEdit(box, "Edit_Today2", QRect(96, 66, 145, 21));
    Edit_ThisMonth2 = figureEdit(box, "Edit_ThisMonth2", QRect(96, 93, 145, 21));
    Edit_Total2 = figureEdit(box, "Edit_Total2", QRect(96, 120, 145, 21));

    auto button = [box](const char *name, const QString &caption, const QString &hint, const QString &picture,
                        int top) {
        auto *b = named(new QPushButton(caption, box), name, QRect(256, top, 129, 25));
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

void TForm1::buildModernCalcPanel()
{
    GroupBoxCalc = groupBox(this, "GroupBoxCalc", QRect(0, 144, 401, 70));
    QWidget *box = GroupBoxCalc;

    ImageCalc = named(new QLabel(box), "ImageCalc", QRect(0, 0, 400, 70));
    ImageCalc->setScaledContents(true);
    transparentLabel(box, "Label6", QStringLiteral("$ / 1h"), 16, 10, sansFont(13), Lime);
    transparentLabel(box, "Label7", QStringLiteral("Result"), 16, 40, sansFont(13), Lime);

    EditDolarPerHour = named(new QLineEdit(box), "EditDolarPerHour", QRect(64, 6, 185, 24));
    EditResult = named(new QLineEdit(box), "EditResult", QRect(64, 36, 185, 24));
    EditResult->setFrame(false);
    for (QLineEdit *edit : {EditDolarPerHour, EditResult}) {
        edit->setFont(sansFont(13));
        setColors(edit, ButtonGreen, QPalette::Base, Lime, QPalette::Text);
    }
    showWholeResult(EditResult, format_.decimalSeparator);

    LabelButtons[5] = new FadeButton(box, 5, QRect(253, 8, 136, 16), QStringLiteral("Calculation"), QString(),
                                     FadeButton::ContourMouse::PressRelease, true);

    RadioButtons[0] = radio(box, "RadioButtonToday", QStringLiteral("Today"), HintToday, QRect(251, 31, 86, 15));
    RadioButtons[1] = radio(box, "RadioButtonThisMonth", QStringLiteral("This month"), HintThisMonth,
                            QRect(251, 46, 86, 15));
    RadioButtons[2] = radio(box, "RadioButtonTotal", QStringLiteral("Total"), HintTotal, QRect(338, 31, 52, 16));
    for (QRadioButton *button : RadioButtons) {
        button->setFont(sansFont(11));
        button->setAutoFillBackground(true);
        setColors(button, ButtonGreen, QPalette::Window, Lime, QPalette::WindowText);
        setColors(button, ButtonGreen, QPalette::Button, Lime, QPalette::ButtonText);
    }
    RadioButtons[0]->setChecked(true);
}

void TForm1::buildClassicCalcPanel()
{
    GroupBoxCalc2 = groupBox(this, "GroupBoxCalc2", QRect(0, 144, 400, 70));
    QWidget *box = GroupBoxCalc2;
    box->setFont(sansFont(11));

    named(new QLabel(QStringLiteral("$ / 1h"), box), "LabelDolarPerHour", QRect(16, 17, 0, 0))->adjustSize();
    named(new QLabel(QStringLiteral("Result"), box), "LabelResult", QRect(16, 41, 0, 0))->adjustSize();
    EditDolarPerHour2 = named(new QLineEdit(box), "EditDolarPerHour2", QRect(96, 14, 145, 21));
    EditResult2 = named(new QLineEdit(box), "EditResult2", QRect(96, 38, 145, 21));
    showWholeResult(EditResult2, format_.decimalSeparator);
    ButtonCalc = named(new QPushButton(QStringLiteral("Calculation"), box), "ButtonCalc", QRect(256, 12, 129, 22));
    RadioButtons2[0] = radio(box, "RadioButtonToday2", QStringLiteral("Today"), HintToday, QRect(256, 34, 57, 17));
    RadioButtons2[1] = radio(box, "RadioButtonThisMonth2", QStringLiteral("This month"), HintThisMonth,
                             QRect(256, 50, 73, 17));
    RadioButtons2[2] = radio(box, "RadioButtonTotal2", QStringLiteral("Total"), HintTotal, QRect(336, 34, 49, 17));
    RadioButtons2[0]->setChecked(true);
}

void TForm1::buildPopupMenu()
{
    using horolan::artwork::menuIcon;
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));

    auto item = [this](QMenu *menu, const char *name, const QString &caption, const QString &picture,
                       void (TForm1::*handler)()) {
        QAction *action = menu->addAction(caption);
        action->setObjectName(QLatin1String(name));
        if (!picture.isEmpty())
            action->setIcon(menuIcon(picture));
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    auto submenu = [](QMenu *menu, const char *name, const QString &caption, const QString &picture) {
        auto *sub = new QMenu(caption, menu);
        sub->setObjectName(QLatin1String(name));
        QAction *action = menu->addMenu(sub);
        action->setObjectName(QLatin1String(name));
        if (!picture.isEmpty())
            action->setIcon(menuIcon(picture));
        return sub;
    };
    auto separator = [](QMenu *menu, const char *name) { menu->addSeparator()->setObjectName(QLatin1String(name)); };

    item(PopupMenu1, "About1", QStringLiteral("About"), QStringLiteral("about"), &TForm1::About1Click);
    QMenu *commands = submenu(PopupMenu1, "Commands1", QStringLiteral("Commands"), QStringLiteral("commands"));
    item(commands, "Refresh1", QStringLiteral("Refresh"), QStringLiteral("refresh"), &TForm1::Refresh1Click);
    separator(commands, "N1");
    item(commands, "DeleteAllData1", QStringLiteral("Delete All Data"), QStringLiteral("delete"),
         &TForm1::DeleteAllData1Click);
    QMenu *view = submenu(PopupMenu1, "View1", QStringLiteral("View/Hide"), QStringLiteral("view"));
    item(view, "ShowHideCalcul1", QStringLiteral("Calcul"), QStringLiteral("calcul"), &TForm1::ShowHideCalcul1Click);
    item(view, "Options1", QStringLiteral("Options"), QStringLiteral("options"), &TForm1::Options1Click);
    item(view, "ShowHideStatistics1", QStringLiteral("Statistics"), QStringLiteral("statistics"),
         &TForm1::ShowHideStatistics1Click);
    QMenu *help = submenu(PopupMenu1, "Help2", QStringLiteral("Help"), QStringLiteral("help"));
    item(help, "Whatsnew1", QStringLiteral("What's new"), QStringLiteral("whatsnew"), &TForm1::Whatsnew1Click);
    QMenu *online = submenu(help, "Online2", QStringLiteral("On line"), QStringLiteral("online"));
    item(online, "Submitabug2", QStringLiteral("Submit a bug"), QString(), &TForm1::Submitabug1Click);
    item(online, "Checkforupdates2", QStringLiteral("Check for updates"), QString(), &TForm1::Checkforupdates1Click);
    item(online, "Forum2", QStringLiteral("Forum"), QString(), &TForm1::Forum1Click);
    separator(PopupMenu1, "N2");
    item(PopupMenu1, "Showmainwindow1", QStringLiteral("Show main window"), QString(), &TForm1::Showmainwindow1Click);
    separator(PopupMenu1, "N5");
    item(PopupMenu1, "CloseWindow1", QStringLiteral("Close Window(s)"), QStringLiteral("close"),
         &TForm1::CloseWindow1Click);
    item(PopupMenu1, "exitprogram1", QStringLiteral("Exit program"), QStringLiteral("exit"),
         &TForm1::exitprogram1Click);
}
