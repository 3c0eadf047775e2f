// The label-buttons, outlines, dragging and skins of the four real windows.
#include "app/Program.h"
#include "shell/SkinSwitch.h"
#include "settings/TFormOptions.h"
#include "shell/FadeButton.h"
#include "shell/LinkLabel.h"
#include "shell/TForm1.h"
#include "shell/TFormAbout.h"
#include "shell/TFormSplash.h"
#include "shell/WindowShape.h"
#include "statistics/TFormStatistics.h"

#include "WidgetTestSupport.h"

#include <QEnterEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <memory>

using horolan::fade::Rgb;

namespace horolan::test {
namespace {

// The dark green expected behind a button with no pointer over it. Buttons 1 to 7 are also
// expected to hold it as their base colour, while 8 to 14 hold black.
constexpr Rgb Rest{0, 128, 0};
constexpr Rgb RestText{0, 255, 0};

// Does not start the program in a SetUp, because the data file must hold the wanted settings
// before Program is built from the environment. A test calls start() or does these steps itself in
// the order it needs.
class Look : public ::testing::Test {
protected:
    // Declared before program, so that it is destroyed after it: the program is built from t.env.
    TestEnvironment t;
    std::unique_ptr<Program> program;

    // Writes the settings, then builds the program and its windows, and runs the start sequence
    // last, so a test finds the controls of all the windows. An empty init leaves a bare [init]
    // section, with which the outline test expects the classic look.
    void start(const char *init = "modernskin=1\n")
    {
        writeAll(t.env.dataFilePath, QByteArray("[init]\n") + init);
        program = std::make_unique<Program>(t.env);
        buildWindows(*program);
        runStartSequence(*program);
    }
    // Runs also after an ASSERT_ has cut a test short, so the program ends here while the
    // environment is still alive.
    void TearDown() override { program.reset(); }

    // The main window must stay first: the skin tests take windows().mid(1) for the three windows
    // that change their frame and lose their outline in the classic skin.
    QList<QWidget *> windows()
    {
        return {&program->mainWindow(), &program->optionsWindow(), &program->aboutWindow(),
                &program->statisticsWindow()};
    }
    // Searches the window's whole tree by object name and type, so a control of another type than
    // W counts as missing. That is reported as a failure and null is returned, which the callers
    // use without a check of their own.
    template <typename W = QWidget>
    W *control(QWidget *window, const char *name)
    {
        auto *widget = window->findChild<W *>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    // Finds a button by its number rather than by its place in the list, so it also works while
    // some of the windows are not built yet.
    FadeButton *button(int number)
    {
        for (FadeButton *b : program->fadeButtons().buttons())
            if (b->number() == number)
                return b;
        ADD_FAILURE() << "no label-button " << number;
        return nullptr;
    }
    // A condition for qWaitFor, which polls it while events are handled. An empty list would count
    // as at rest. The list is kept in a local so that begin and end belong to the same list.
    bool allAtRest()
    {
        const QList<FadeButton *> all = program->fadeButtons().buttons();
        return std::all_of(all.begin(), all.end(), [](FadeButton *b) { return b->atRest(); });
    }
};

// A start that shows the main window plays its start-up fade of 5 to 7; the
// windows opened later show 8 to 13 as that fade leaves them, at rest.
// The thirteen label-buttons and the statistics window's "Chart".
TEST_F(Look, FourteenLabelButtonsSettleAtRestAfterTheStartUpFadeOfFiveToFourteen)
{
    // start() does not fit here: it builds the other windows before the start sequence, and this
    // test has to look at the main window alone first.
    writeAll(t.env.dataFilePath, "[init]\nmodernskin=1\n");
    // The test environment starts the program as with "hide"; without arguments the main window is
    // shown, which the fade needs.
    t.env.arguments = {};
    program = std::make_unique<Program>(t.env);
    runStartSequence(*program);
    ASSERT_TRUE(program->mainWindow().isVisible());
    // Checked before anything waits, since the fade would run out during a wait. For n = 5 the
    // right side is false, so button 5 must still be fading.
    for (int n = 1; n <= 7; ++n) {
        EXPECT_EQ(button(n)->atRest(), n <= 4) << n;
        EXPECT_EQ(button(n)->base(), Rest) << n;
    }
    buildWindows(*program);
    const QList<FadeButton *> all = program->fadeButtons().buttons();
    // An ASSERT, because the loop below reads the list up to index 13.
    ASSERT_EQ(all.size(), 14);
    for (int n = 1; n <= 14; ++n) {
        // The list has to be in the order of the numbers: index 7 holds button 8, whose parts are
        // LabelCenter8, LabelContur8, TimerFadeOut8 and TimerFadeIn8.
        FadeButton *b = all[n - 1];
        EXPECT_EQ(b->number(), n);
        EXPECT_EQ(b->face()->objectName(), QStringLiteral("LabelCenter%1").arg(n));
        EXPECT_EQ(b->contour()->objectName(), QStringLiteral("LabelContur%1").arg(n));
        EXPECT_EQ(b->fadeOutTimer()->objectName(), QStringLiteral("TimerFadeOut%1").arg(n));
        EXPECT_EQ(b->fadeInTimer()->objectName(), QStringLiteral("TimerFadeIn%1").arg(n));
        EXPECT_EQ(b->fadeOutTimer()->interval(), 10) << n << ": the stored default";
        if (n >= 8) {
            EXPECT_TRUE(b->atRest()) << n;
            EXPECT_EQ(b->background(), Rest) << n;
            EXPECT_EQ(b->text(), RestText) << n;
            EXPECT_EQ(b->base(), (Rgb{0, 0, 0})) << n;
        }
    }
    // Buttons 5 to 7 get up to two seconds to finish. If they do not, the test stops, as the
    // colours compared next are those of rest.
    ASSERT_TRUE(QTest::qWaitFor([&] { return allAtRest(); }, 2000));
    for (FadeButton *b : all) {
        EXPECT_EQ(b->background(), Rest) << b->number();
        EXPECT_EQ(b->text(), RestText) << b->number();
    }
}

TEST_F(Look, HoveringEndsWithTheBaseColourAsTextAndLeavingAtRest)
{
    start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return allAtRest(); }, 2000));
    // One millisecond between steps keeps the waits short. The interval is read back from the
    // button's timer in the loop, so the option has to reach buttons that already exist.
    program->options().setFadeInterval(1);
    // Samples of both kinds: 1 and 4 have the green base, 8, 10 and 13 the black one.
    for (const int n : {1, 4, 8, 10, 13}) {
        FadeButton *b = button(n);
        EXPECT_EQ(b->fadeInTimer()->interval(), 1);
        enter(b->face());
        // atRest() is also true at the end of a fade under the pointer. The wait relies on enter()
        // taking the button out of rest at once; otherwise it would return before any colour had
        // changed.
        ASSERT_TRUE(QTest::qWaitFor([&] { return b->atRest(); }, 2000));
        // With a step of 10, twelve steps lift each channel by 120, from 0 to 120 and from 128 to
        // 248. A thirteenth would take green to 258, past the 255 a channel can hold.
        EXPECT_EQ(b->background(), (Rgb{120, 248, 120})) << n;
        EXPECT_EQ(b->text(), n <= 7 ? Rest : (Rgb{0, 0, 0})) << n;
        leave(b->face());
        ASSERT_TRUE(QTest::qWaitFor([&] { return b->atRest(); }, 2000));
        EXPECT_EQ(b->background(), Rest) << n;
        EXPECT_EQ(b->text(), RestText) << n;
    }
    program->options().setFadeStep(50);
    enter(button(2)->face());
    ASSERT_TRUE(QTest::qWaitFor([&] { return button(2)->atRest(); }, 2000));
    // Two steps of 50 lift the channels by 100, to 100 and 228. A third would put green at 278, so
    // the fade ends earlier than with the step of 10.
    EXPECT_EQ(button(2)->background(), (Rgb{100, 228, 100}));
}

TEST_F(Look, EveryFaceGrowsAndPushesInTheContoursOfOneToNineToo_OnlyTheOptionsFrameClicks)
{
    start();
    TFormOptions &options = program->optionsWindow();
    // Shown so that the click which hides it can be told from the clicks that do not.
    options.show();
    for (int n = 1; n <= 13; ++n) {
        FadeButton *b = button(n);
        // The built place is read before the pointer arrives, as each later check is relative to
        // it.
        const QRect built = b->face()->geometry();
        // The face of every one: one pixel more on each side under the
        // pointer, one less at top and bottom while pressed.
        enter(b->face());
        EXPECT_EQ(b->face()->geometry(), built.adjusted(-1, -1, 1, 1)) << n;
        QTest::mousePress(b->face(), Qt::LeftButton, {}, QPoint(3, 3));
        // Measured from the built face, the extra width stays while the extra height is gone. A
        // face built 136 by 16 is 138 by 18 under the pointer and 138 by 16 while pressed.
        EXPECT_EQ(b->face()->geometry(), built.adjusted(-1, 0, 1, 0)) << n;
        QTest::mouseRelease(b->face(), Qt::LeftButton, {}, QPoint(-40, 3)); // off the face: no click
        leave(b->face());
        EXPECT_EQ(b->face()->geometry(), built) << n;
        // No enter() comes first, so the face has its built size and a difference can come from
        // the press alone.
        QTest::mousePress(b->contour(), Qt::LeftButton, {}, QPoint(1, 1));
        // A press on the contour moves the face for 1 to 9; for 10 to 13 the face must stay as
        // built.
        EXPECT_EQ(b->face()->geometry() != built, n <= 9) << n;
        QTest::mouseRelease(b->contour(), Qt::LeftButton, {}, QPoint(1, 1));
        EXPECT_EQ(b->face()->geometry(), built) << n;
        // The release above completes a click on the contour, and the one on contour 8 hides the
        // options window. It is shown again so that 9 to 13 are checked against a visible window.
        EXPECT_EQ(options.isVisible(), n != 8) << n;
        if (n == 8)
            options.show();
    }
    // A right press on a face changes nothing and clicks nothing.
    FadeButton *x = button(8);
    const QRect built = x->face()->geometry();
    QTest::mouseClick(x->face(), Qt::RightButton, {}, QPoint(3, 3));
    EXPECT_EQ(x->face()->geometry(), built);
    EXPECT_TRUE(options.isVisible());
    // The same point with the left button does hide the window, so the right click was ignored for
    // its button and not for where it fell.
    QTest::mouseClick(x->face(), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_FALSE(options.isVisible());
}

TEST_F(Look, WindowsGetTheirOutlinesOnlyInTheModernSkin)
{
    struct Case {
        const char *init;
        bool outlines;
    };
    // The first text asks for the modern skin; the second leaves the key out, which has to give
    // four windows without a mask.
    for (const Case &c : {Case{"modernskin=1\n", true}, Case{"", false}}) {
        start(c.init);
        for (QWidget *window : windows())
            EXPECT_EQ(!window->mask().isEmpty(), c.outlines) << window->objectName().toStdString() << c.init;
        EXPECT_FALSE(program->splashWindow().mask().isEmpty()) << "the splash always";
        EXPECT_EQ(program->splashWindow().mask(), horolan::shape::windowOutline(25));
        if (c.outlines) {
            EXPECT_EQ(program->mainWindow().mask(), horolan::shape::mainWindowOutline());
            // The 300 is the window's modern height, the same as in the 400 by 300 that the
            // classic skin test expects after switching back.
            EXPECT_EQ(program->statisticsWindow().mask(), horolan::shape::windowOutline(300));
            EXPECT_EQ(program->optionsWindow().mask(),
                      horolan::shape::windowOutline(545)); // with the time-in-use and limits groups
            // To classic: the others become rectangles, the main window keeps its outline.
            program->options().setModernSkin(false);
            // The main window's outline depends on how the classic skin was reached: kept after a
            // switch, but absent after a classic start, as the second case checks.
            EXPECT_FALSE(program->mainWindow().mask().isEmpty());
            for (QWidget *window : windows().mid(1))
                EXPECT_TRUE(window->mask().isEmpty()) << window->objectName().toStdString();
        }
        // Without this the next start() would build the new program while the old one still
        // exists, because make_unique finishes before the assignment destroys the old object.
        program.reset();
    }
}

TEST_F(Look, TheMainWindowDragsFromItsSurfacesAsEasyMoveSays)
{
    start();
    TForm1 &form1 = program->mainWindow();
    form1.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form1));
    struct Case {
        const char *surface;
        bool easy;
        bool moves;
    };
    // The title picture drags the window with easy move on or off. The body picture and Label2
    // need it on. The edit, the label-button's face and contour, and the icon must not drag even
    // with it on.
    const Case cases[] = {
        {"ImageTitle", false, true},   {"ImageTitle", true, true},  {"ImageMain", true, true},
        {"ImageMain", false, false},   {"Label2", true, true},      {"Label2", false, false},
        {"LabelTime", true, true},     {"Edit_Today", true, false}, {"LabelCenter1", true, false},
        {"LabelContur1", true, false}, {"ImageIcon", true, false},
    };
    for (const Case &c : cases) {
        program->options().setEasyMove(c.easy); // read at every move, without a save
        QWidget *surface = control(&form1, c.surface);
        // Read anew in each round, since a drag leaves the window where it ended.
        const QPoint start = form1.pos();
        const QPoint at(4, 4);
        QTest::mousePress(surface, Qt::LeftButton, {}, at);
        // Positions are relative to the surface: from (4, 4) to (29, 21) is a drag by (25, 17),
        // which the window has to follow to the pixel.
        QTest::mouseMove(surface, at + QPoint(25, 17));
        QTest::mouseRelease(surface, Qt::LeftButton, {}, at + QPoint(25, 17));
        EXPECT_EQ(form1.pos() - start, c.moves ? QPoint(25, 17) : QPoint(0, 0)) << c.surface << " easy " << c.easy;
    }
    // The statistics table drags its window too, and still selects rows.
    TFormStatistics &statistics = program->statisticsWindow();
    statistics.showRebuilt();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&statistics));
    // A table view gets its mouse events through its viewport, so the drag has to be sent there
    // and not to the view.
    QWidget *grid = control<QTableView>(&statistics, "StringGrid1")->viewport();
    const QPoint start = statistics.pos();
    QTest::mousePress(grid, Qt::LeftButton, {}, {30, 30});
    // From (30, 30) to (10, 60) is 20 to the left and 30 down, which also covers a move in the
    // negative direction.
    QTest::mouseMove(grid, {10, 60});
    QTest::mouseRelease(grid, Qt::LeftButton, {}, {10, 60});
    EXPECT_EQ(statistics.pos() - start, QPoint(-20, 30));
}

// Every widget of the four windows: place, visibility, state and colours.
struct WidgetState {
    QRect geometry;
    // The control's own state, from isHidden(). isVisible() would be false for the controls of a
    // window that is not shown and would hide the difference between the two skins' controls.
    bool hidden;
    bool enabled;
    // Window, WindowText, Base, Text and Button in that order, so index 1 is the text colour.
    // Empty if the snapshot was taken without colours.
    std::vector<QColor> colours;
};

// The running index in the key keeps unnamed or equally named widgets of a window apart. It
// follows the order of the children, so two snapshots match if no widget was added, removed or
// reordered between them.
std::map<QString, WidgetState> snapshot(const QList<QWidget *> &windows, bool withColours)
{
    std::map<QString, WidgetState> state;
    for (QWidget *window : windows) {
        QList<QWidget *> all = window->findChildren<QWidget *>();
        // The window itself is recorded as index 0. Its geometry includes its place on the screen,
        // so a window that moves during a switch shows up as well.
        all.prepend(window);
        int index = 0;
        for (QWidget *w : all) {
            std::vector<QColor> colours;
            if (withColours)
                for (const auto role :
                     {QPalette::Window, QPalette::WindowText, QPalette::Base, QPalette::Text, QPalette::Button})
                    colours.push_back(w->palette().color(role));
            const QString key = window->objectName() + u'/' + w->objectName() + u'/'
                                + QLatin1String(w->metaObject()->className()) + u'#' + QString::number(index++);
            state[key] = {w->geometry(), w->isHidden(), w->isEnabled(), colours};
        }
    }
    return state;
}

// Equal sizes, together with each key of a being found in b, mean that both hold the same widgets.
// A failed ASSERT_ here leaves this function and not the calling test.
void expectSame(const std::map<QString, WidgetState> &a, const std::map<QString, WidgetState> &b, const char *what)
{
    ASSERT_EQ(a.size(), b.size()) << what;
    for (const auto &[key, state] : a) {
        const auto other = b.find(key);
        ASSERT_NE(other, b.end()) << what << key.toStdString();
        EXPECT_EQ(state.geometry, other->second.geometry) << what << ' ' << key.toStdString();
        EXPECT_EQ(state.hidden, other->second.hidden) << what << ' ' << key.toStdString();
        if (!state.colours.empty()) {
            EXPECT_EQ(state.colours, other->second.colours) << what << ' ' << key.toStdString();
        }
        EXPECT_EQ(state.enabled, other->second.enabled) << what << ' ' << key.toStdString();
    }
}

TEST_F(Look, ASkinRoundTripPutsEveryControlBackOnItsPlace)
{
    start();
    // Colours taken during the start-up fade would differ from those taken later, whatever the
    // switch did.
    ASSERT_TRUE(QTest::qWaitFor([&] { return allAtRest(); }, 2000));
    TFormAbout &about = program->aboutWindow();
    // The walked controls stand where they were built; the main window's
    // modern panels are 401 wide and the statistics grid is laid out to the
    // client size by the switch, so the whole state is compared from the
    // first round trip on.
    QList<QWidget *> walked;
    for (QWidget *window : windows().mid(1))
        for (QWidget *w : window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (w->objectName() != QLatin1String("StringGrid1"))
                walked << w;
    std::map<QWidget *, QRect> built;
    for (QWidget *w : walked)
        built[w] = w->geometry();
    const auto asBuilt = snapshot(windows(), true);

    program->options().setModernSkin(false);
    // The email label is built at 88, and the classic skin puts it 30 higher, at 58.
    EXPECT_EQ(about.LabelEmail->y(), 88 - 30);
    program->options().setModernSkin(true);
    for (QWidget *w : walked)
        EXPECT_EQ(w->geometry(), built[w]) << w->objectName().toStdString();
    const auto once = snapshot(windows(), true);
    // One modern look, as built and after a switch: every control in the
    // colours it was built with (the refresh list was lime on white at a
    // modern start and black after a switch).
    // The about window's texts built in light green are lime after any walk.
    for (const auto &[key, state] : asBuilt) {
        // Index 1 is the text colour. The texts in this light green are left out, since a walk
        // turns them lime and they cannot match their built colour.
        if (state.colours[1] != QColor(128, 255, 128)) {
            EXPECT_EQ(state.colours, once.at(key).colours) << key.toStdString();
        }
    }

    // Shown in the classic skin only, a label does not drift.
    program->options().setModernSkin(false);
    // Hidden while the walk back to modern runs. It still has to go from 58 to 88, or each such
    // round trip would shift it by another 30.
    about.LabelEmail->hide();
    program->options().setModernSkin(true);
    about.LabelEmail->show();
    EXPECT_EQ(about.LabelEmail->y(), 88);
    // Hidden in the classic skin only, it is recoloured at the next walk
    // it is visible for, and placed at every walk.
    about.LabelWebsite->hide();
    program->options().setModernSkin(false);
    about.LabelWebsite->show();
    program->options().setModernSkin(true);
    // Both labels are visible again by now, so a difference from the first round trip is something
    // the extra switches left behind.
    expectSame(once, snapshot(windows(), true), "after more round trips");

    // Every visible label is lime again, also those built in another green;
    // the links aqua.
    for (QLabel *label : {about.LabelApp, about.LabelEmail, about.LabelWebsite, about.LabeldataFile})
        EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(0, 255, 0)) << label->objectName().toStdString();
    EXPECT_EQ(about.LinkLabel1->palette().color(QPalette::WindowText), QColor(0, 255, 255));
}

TEST_F(Look, TheClassicSkinFramesTheWindowsInTheDesktopsColoursAndGreysTheFadeSettings)
{
    start();
    // An unusual value set before the switch. It is read back below from the greyed slider and
    // from a button's timer, so the classic skin must disable the setting without losing it.
    program->options().setFadeInterval(23);
    program->options().setModernSkin(false);
    TFormOptions &options = program->optionsWindow();
    TFormStatistics &statistics = program->statisticsWindow();
    TFormAbout &about = program->aboutWindow();

    for (QWidget *window : windows().mid(1))
        EXPECT_FALSE(window->windowFlags() & Qt::FramelessWindowHint) << window->objectName().toStdString();
    EXPECT_TRUE(program->mainWindow().windowFlags() & Qt::FramelessWindowHint);
    // Compared with the running application's palette instead of fixed colours, so the check holds
    // under any desktop theme.
    EXPECT_EQ(about.palette().color(QPalette::Window), QApplication::palette().color(QPalette::Window));
    EXPECT_EQ(about.LabelApp->palette().color(QPalette::WindowText),
              QApplication::palette().color(QPalette::WindowText));
    EXPECT_EQ(about.LinkLabel2->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    for (const char *name : {"ImageAbout", "LabelAbout", "LabelLine", "ImageIcon", "LabelCenter10", "LabelContur10"})
        EXPECT_TRUE(control(&about, name)->isHidden()) << name;
    EXPECT_EQ(about.LabelApp->pos(), QPoint(168, 2));

    for (const char *name :
         {"LabelModernSkin", "LabelFade", "LabelFadeStep", "TrackBar1", "TrackBarStep", "LabelInterval", "LabelStep"})
        EXPECT_FALSE(control(&options, name)->isEnabled()) << name;
    EXPECT_TRUE(control(&options, "CheckBoxSplash")->isEnabled());
    EXPECT_EQ(control<QSlider>(&options, "TrackBar1")->value(), 23);
    EXPECT_EQ(button(1)->fadeOutTimer()->interval(), 23);
    EXPECT_FALSE(control(&options, "ButtonDefault")->isHidden());
    EXPECT_TRUE(control(&options, "LabelCenter9")->isHidden());

    // Thirty pixels above its modern place at 133, the same shift as the about window's email
    // label makes.
    EXPECT_EQ(control(&statistics, "StringGrid1")->y(), 103);
    EXPECT_FALSE(control(&statistics, "ButtonRefresh")->isHidden());
    EXPECT_EQ(control<QTableView>(&statistics, "StringGrid1")->palette().color(QPalette::Base),
              QApplication::palette().color(QPalette::Base));

    // Back to modern from a maximized statistics window.
    statistics.showMaximized();
    program->options().setModernSkin(true);
    EXPECT_FALSE(statistics.windowState() & Qt::WindowMaximized);
    // The modern layout has one fixed size, so the maximized state has to go first. The grid below
    // then leaves 2 pixels at the right (2 + 396 = 398) and 2 at the bottom (133 + 165 = 298).
    EXPECT_EQ(statistics.size(), QSize(400, 300));
    EXPECT_EQ(control(&statistics, "StringGrid1")->geometry(), QRect(2, 133, 396, 165));
    EXPECT_EQ(control<QTableView>(&statistics, "StringGrid1")->palette().color(QPalette::Base), QColor(220, 240, 220));
    EXPECT_TRUE(statistics.isVisible()) << "a window on the screen stays there";
    EXPECT_TRUE(control(&options, "TrackBar1")->isEnabled());
}

// Sizeable in the classic skin, the statistics window shrinks only as far as
// its controls, the table's or the chart's, still fit inside it.
TEST_F(Look, ShrunkInTheClassicSkinTheStatisticsWindowStillHoldsEveryControl)
{
    start("modernskin=0\n");
    TFormStatistics &statistics = program->statisticsWindow();
    statistics.showRebuilt();
    for (const char *view : {"StringGrid1", "StatisticsChart"}) {
        // The table is the first view; for the second round a click brings up the chart in its
        // place.
        if (QLatin1String(view) == QLatin1String("StatisticsChart"))
            QTest::mouseClick(control(&statistics, "ButtonChart"), Qt::LeftButton);
        // A request far below the minimum makes the window stop at the smallest size it allows,
        // which is the size to test.
        statistics.resize(1, 1);
        ASSERT_TRUE(control(&statistics, view)->isVisibleTo(&statistics)) << view;
        // Direct children alone, because a widget's geometry is relative to its parent and could
        // not be compared with the window's rectangle at a deeper level.
        for (const QWidget *child : statistics.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (!child->isVisibleTo(&statistics))
                continue;
            EXPECT_TRUE(statistics.rect().contains(child->geometry()))
                << view << ": " << child->objectName().toStdString();
        }
    }
}

TEST_F(Look, TheMainWindowKeepsItsHeightWithThePanelOpenOrClosedAcrossSkins)
{
    start();
    TForm1 &form1 = program->mainWindow();
    for (const bool open : {true, false}) {
        // The command toggles the panel, so it is called when the state differs from the wanted
        // one, whatever the state at the start.
        if (open != form1.calculationPanelShown())
            form1.ShowHideCalcul1Click();
        const int height = open ? 214 : 145;
        EXPECT_EQ(form1.height(), height);
        program->options().setModernSkin(false);
        EXPECT_EQ(form1.size(), QSize(400, height)) << "classic";
        EXPECT_FALSE(form1.findChild<QGroupBox *>("GroupBoxInformations2")->isHidden());
        EXPECT_TRUE(form1.findChild<QGroupBox *>("GroupBoxInformations")->isHidden());
        program->options().setModernSkin(true);
        // The modern skin makes the window one pixel wider than the classic one; the height is
        // what must survive the switch. Ending the round in the modern skin also sets up the next
        // one.
        EXPECT_EQ(form1.size(), QSize(401, height)) << "modern";
        EXPECT_FALSE(form1.findChild<QGroupBox *>("GroupBoxCalc")->isHidden());
    }
}

// The switch holds the windows it joined without owning them: one destroyed
// first, whatever the order of a teardown, is left out of the next switch.
TEST_F(Look, ASwitchAfterAWindowIsGoneLeavesItOut)
{
    // A switch of its own, apart from the program's, and declared before the window, so that it is
    // still there when the window is destroyed.
    skin::SkinSwitch skins;
    auto about = std::make_unique<TFormAbout>();
    about->ensureBuilt();
    skins.addAbout(about->skinParts());
    // From here on the switch holds parts of a window that no longer exists, and the three calls
    // below have to pass over them.
    about.reset();
    skins.apply(false);
    skins.apply(true);
    skins.installOutlines();
    // Getting this far without a crash is the result; there is no window left to compare.
    SUCCEED();
}

TEST_F(Look, SkinFailuresNameTheWindowAndTheError)
{
    EXPECT_EQ(skin::failureText(skin::Skin::Modern, QStringLiteral("About"), QStringLiteral("Bad value")),
              QStringLiteral("Error loading the modern skin in window About.\n\rBad value"));
    // With no error text the message still ends in the line break that follows the window's name.
    EXPECT_EQ(skin::failureText(skin::Skin::Classic, QStringLiteral("Options"), QString()),
              QStringLiteral("Error loading the classic skin in window Options.\n\r"));
}

} // namespace
} // namespace horolan::test
