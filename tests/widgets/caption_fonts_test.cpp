// The captions of the windows: one font for each kind, fitting every caption.
#include "app/Program.h"
#include "settings/TFormOptions.h"
#include "shell/Fonts.h"
#include "shell/TForm1.h"

#include "WidgetTestSupport.h"

#include <QCheckBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

using namespace horolan::test;

namespace {

// The width the style gives a caption, and the caption.
std::pair<int, QString> roomAndText(const QWidget *control)
{
    // A label has no indicator, so the whole contents rectangle, inside frame and margins, is room
    // for its text.
    if (auto *label = qobject_cast<const QLabel *>(control))
        return {label->contentsRect().width(), label->text()};
    // A control that is not a label has to be a button, since the result of this cast is used
    // without a null test.
    auto *button = qobject_cast<const QAbstractButton *>(control);
    QStyleOptionButton option;
    // initFrom takes over the widget's rectangle, state and font metrics, so the style measures
    // the control at its present size.
    option.initFrom(button);
    option.text = button->text();
    // The room beside the indicator is asked for by kind of button, as a style may size the two
    // indicators differently.
    const QStyle::SubElement contents = qobject_cast<const QCheckBox *>(control) ? QStyle::SE_CheckBoxContents
                                                                                 : QStyle::SE_RadioButtonContents;
    return {control->style()->subElementRect(contents, &option, control).width(), button->text()};
}

// QFontInfo describes the face actually matched, not the one asked for, so a condensed request
// that falls back to another face gives false.
bool condensedFace(const QFont &font)
{
    return QFontInfo(font).styleName().contains(QLatin1String("Condensed"));
}

// Captions of one window that must share one font. The others are compared with the first, so the
// list must not be empty.
struct Kind {
    const char *window; // "options" or "main"
    std::vector<const char *> captions;
    int pixelSize; // 0: any one size
};

TEST(CaptionFonts, EachKindOfCaptionInAWindowHasOneFontThatFitsEveryOne)
{
    TestEnvironment t;
    Program program(t.env);
    buildWindows(program);
    runStartSequence(program);
    program.mainWindow().show();
    program.optionsWindow().show();

    const Kind kinds[] = {
        // The options' labels and check boxes at their 13 pixels, in the
        // condensed face that fits them all.
        {"options",
         {"LabelRefresh", "CheckBoxSuspend", "CheckBoxAutorun", "CheckBoxEasyMove", "CheckBoxMinimize",
          "CheckBoxSplash", "CheckBoxShowTray", "CheckBoxUseModernSkin", "LabelFade", "LabelInterval", "LabelFadeStep",
          "LabelStep", "CheckBoxCountPresence", "LabelAwayMinutes"},
         13},
        {"options", {"Label1", "LabelWindows", "LabelVisual", "LabelModernSkin", "LabelInUse"}, 13},
        // The classic layout's 11-pixel captions: "This month" has 73 pixels
        // with its button, so all of them take the size it fits in.
        {"main",
         {"LabelSinceRestart", "LabelToday", "LabelThisMonth", "LabelTotal", "LabelDolarPerHour", "LabelResult",
          "RadioButtonToday2", "RadioButtonThisMonth2", "RadioButtonTotal2"},
         0},
        {"main", {"RadioButtonToday", "RadioButtonThisMonth", "RadioButtonTotal"}, 11},
        {"main", {"Label1", "Label2", "Label3", "Label4", "Label6", "Label7"}, 13},
    };
    for (const Kind &kind : kinds) {
        // The string_view compares characters, where == on two char pointers would compare
        // addresses. The cast gives both arms of the conditional the type QWidget *.
        QWidget *window = std::string_view(kind.window) == "options" ? static_cast<QWidget *>(&program.optionsWindow())
                                                                     : &program.mainWindow();
        const QWidget *first = window->findChild<QWidget *>(QLatin1String(kind.captions.front()));
        ASSERT_NE(first, nullptr) << kind.captions.front();
        if (kind.pixelSize) {
            EXPECT_EQ(first->font().pixelSize(), kind.pixelSize) << kind.captions.front();
        }
        for (const char *name : kind.captions) {
            const QWidget *control = window->findChild<QWidget *>(QLatin1String(name));
            ASSERT_NE(control, nullptr) << name;
            // toString spells out family, size, weight and further attributes, so captions that
            // look alike but differ in one of these still fail.
            EXPECT_EQ(control->font().toString().toStdString(), first->font().toString().toStdString())
                << name << " beside " << kind.captions.front();
            const auto [room, text] = roomAndText(control);
            EXPECT_LE(control->fontMetrics().horizontalAdvance(text), room) << name;
        }
    }
    // The loop would pass with any face that fits, so the condensed one is checked here. One
    // caption is enough, as the loop has compared its group's fonts.
    const QWidget *splash = program.optionsWindow().findChild<QWidget *>(QStringLiteral("CheckBoxSplash"));
    EXPECT_TRUE(condensedFace(splash->font())) << QFontInfo(splash->font()).styleName().toStdString();
}

// The font of one kind of caption, given how wide each may be.
TEST(CaptionFonts, AKindKeepsItsFontWhereItFitsElseTheCondensedFaceAtTheLargestCommonSize)
{
    const QFont built = horolan::sansFont(13);
    const QString longer = QStringLiteral("Show splash screen at startup");
    const QString shorter = QStringLiteral("Show system tray icon");
    const auto width = [](const QFont &font, const QString &text) {
        return QFontMetrics(font).horizontalAdvance(text);
    };
    QFont condensed13 = built;
    condensed13.setFamilies({QStringLiteral("DejaVu Sans Condensed")});
    condensed13.setStretch(QFont::Condensed);
    QFont condensed11 = condensed13;
    condensed11.setPixelSize(11);

    struct Case {
        const char *what;
        int longerRoom, shorterRoom;
        int pixelSize;
        bool condensed;
    };
    // Rooms are measured, not written as numbers, so the cases sit exactly on their limits. One
    // pixel less than the longer caption needs as built calls for the condensed face at 13; a room
    // of its condensed 11-pixel width forces 11. The 1000 is too wide to be the limit, and the
    // last row shows that the shorter caption can decide too.
    const Case cases[] = {
        {"both fit as built", width(built, longer), width(built, shorter), 13, false},
        {"one does not", width(built, longer) - 1, 1000, 13, true},
        {"one fits condensed at 11 only", width(condensed11, longer), 1000, 11, true},
        {"the other sets the size", 1000, width(condensed11, shorter), 11, true},
    };
    for (const Case &c : cases) {
        const QFont font = horolan::commonCaptionFont(built, {{longer, c.longerRoom}, {shorter, c.shorterRoom}});
        EXPECT_EQ(font.pixelSize(), c.pixelSize) << c.what;
        EXPECT_EQ(condensedFace(font), c.condensed) << c.what;
        // Bold must survive the change of face and size.
        EXPECT_EQ(font.bold(), true) << c.what;
    }
}

} // namespace
