// The about window and the splash strip in the running program.
#include "app/Program.h"
#include "shell/ElidedEditText.h"
#include "shell/LinkLabel.h"
#include "shell/TForm1.h"
#include "shell/TFormAbout.h"
#include "shell/TFormSplash.h"
#include "shell/WebAddresses.h"

#include "WidgetTestSupport.h"

#include <QAction>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace horolan::test {
namespace {

// Keeps what the program hands to the desktop instead of opening it.
class OpenedUrls : public QObject {
    Q_OBJECT
public:
    // Each scheme gets this object's slot by its name as a string, so QDesktopServices::openUrl
    // calls open() here instead of starting a browser or mail program. Renaming the slot means
    // changing the string too, as the compiler does not check it.
    OpenedUrls()
    {
        for (const char *scheme : {"http", "https", "mailto"})
            QDesktopServices::setUrlHandler(QLatin1String(scheme), this, "open");
    }
    // URL handlers are global to the process, so they must go with this object; a link opened in a
    // later test would otherwise be sent to a destroyed receiver.
    ~OpenedUrls() override
    {
        for (const char *scheme : {"http", "https", "mailto"})
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
    }
    QList<QUrl> urls;

public slots:
    void open(const QUrl &url) { urls << url; }
};

// Runs a whole program over a temporary folder. A test picks the arguments and the settings
// through start(), then looks at the windows by object name or public member.
class AboutAndSplash : public ::testing::Test {
protected:
    // Declared before the program so that it is destroyed after it: env points at the fake clocks
    // held in here, and the data file lies in its folder.
    TestEnvironment t;
    std::unique_ptr<Program> program;

    // Writes the settings under [init] before the program exists, so they are in place whenever it
    // reads them. A second call in one test needs program.reset() first: make_unique builds the
    // new program before the assignment destroys the old one.
    void start(const QStringList &arguments, const char *init = "modernskin=1\n")
    {
        writeAll(t.env.dataFilePath, QByteArray("[init]\n") + init);
        t.env.arguments = arguments;
        program = std::make_unique<Program>(t.env);
        buildWindows(*program);
        runStartSequence(*program);
    }
    void TearDown() override { program.reset(); }
};

TEST_F(AboutAndSplash, TheAboutWindowNamesTheProgramItsMakerAndItsDataFile)
{
    start({QStringLiteral("hide")});
    TFormAbout &about = program->aboutWindow();
    EXPECT_EQ(about.windowTitle(), QStringLiteral("About"));
    EXPECT_EQ(about.size(), QSize(400, 180));
    // Nothing has shown the window yet, so the edit still has its initial text; the real path is
    // expected only after the showing below.
    EXPECT_EQ(about.findChild<QLineEdit *>(QStringLiteral("EditDataFile"))->text(), QStringLiteral("Unknown"));

    struct Control {
        const char *name;
        QPoint place;
        QString text;
    };
    const Control controls[] = {
        {"LabelAbout", {172, 2}, QStringLiteral("About")},     {"LabelApp", {168, 32}, QStringLiteral("Horolan")},
        {"LabelVersion", {248, 38}, QStringLiteral("v2.1.1")}, {"LabelEmail", {8, 88}, QStringLiteral("e-mail:")},
        {"LinkLabel1", {120, 88}, web::contactAddress()},      {"LabelWebsite", {8, 112}, QStringLiteral("Web site")},
        {"LinkLabel2", {120, 112}, web::baseAddress()},        {"LabeldataFile", {8, 160}, QStringLiteral("Data File")},
        {"LabelCenter10", {374, 7}, QStringLiteral("X")},
    };
    // Places are relative to the parent widget. The lookup asks for a QLabel, so the two link
    // labels have to be found as labels too.
    for (const Control &c : controls) {
        auto *label = about.findChild<QLabel *>(QLatin1String(c.name));
        ASSERT_NE(label, nullptr) << c.name;
        EXPECT_EQ(label->pos(), c.place) << c.name;
        EXPECT_EQ(label->text(), c.text) << c.name;
    }
    // Looked up as plain QWidget because labels, images and an edit are mixed here. The frame at
    // (372, 5) starts two pixels left of and above the X at (374, 7), so moving one means moving
    // the other.
    for (const auto &[name, geometry] : {std::pair{"ImageAbout", QRect(0, 0, 400, 180)},
                                         {"LabelLine", QRect(10, 25, 380, 1)},
                                         {"ImageIcon", QRect(10, 5, 16, 20)},
                                         {"ImageBigIcon", QRect(328, 79, 45, 64)},
                                         {"LabelContur10", QRect(372, 5, 18, 18)},
                                         {"EditDataFile", QRect(80, 160, 297, 13)}}) {
        auto *widget = about.findChild<QWidget *>(QLatin1String(name));
        ASSERT_NE(widget, nullptr) << name;
        EXPECT_EQ(widget->geometry(), geometry) << name;
    }
    auto *path = about.findChild<QLineEdit *>(QStringLiteral("EditDataFile"));
    EXPECT_TRUE(path->isReadOnly());
    // Tests the Tab bit alone: an edit that takes focus by a click still passes.
    EXPECT_FALSE(path->focusPolicy() & Qt::TabFocus) << "not in the tab order";

    // Shown from the menu, centred, with the path of the file in use.
    popupMenu(*program)->findChild<QAction *>(QStringLiteral("About1"))->trigger();
    ASSERT_TRUE(about.isVisible());
    EXPECT_EQ(path->text(), t.env.dataFilePath);
    const QRect desktop = QGuiApplication::primaryScreen()->availableVirtualGeometry();
    // The tolerance is the sum of both axes and absorbs the rounding of QRect::center() for even
    // sizes: one pixel off in x and one in y still passes.
    EXPECT_LE((about.geometry().center() - desktop.center()).manhattanLength(), 2);
    EXPECT_FALSE(about.findChild<QLabel *>(QStringLiteral("ImageBigIcon"))->pixmap().isNull());

    QTest::mouseClick(about.findChild<QLabel *>(QStringLiteral("LabelCenter10")), Qt::LeftButton);
    EXPECT_FALSE(about.isVisible());
}

TEST_F(AboutAndSplash, ALongDataFilePathShowsBothEndsAndIsWholeInItsTooltipAndSelection)
{
    start({QStringLiteral("hide")});
    TFormAbout &about = program->aboutWindow();
    const QString whole = QStringLiteral("/home/alice/Documents/some rather long folder names/")
                          + QStringLiteral("that go on and on/horolan/alice.ini");
    // Set before the showing, since that is when the window is expected to fetch the path.
    about.setDataFilePathSource([&] { return whole; });
    about.show();
    auto *path = about.findChild<QLineEdit *>(QStringLiteral("EditDataFile"));
    // The shortened look belongs to the unfocused edit, so with focus the picture taken below
    // would be of something else.
    ASSERT_FALSE(path->hasFocus());
    EXPECT_EQ(path->text(), whole);
    EXPECT_EQ(path->toolTip(), whole);

    // Unfocused it looks as the edit looks holding the text cut in the middle.
    const QImage shown = path->grab().toImage();
    // Cut to the width the edit itself reports for its text, so the expected string and the
    // painted one are shortened at the same place.
    const QString elided = path->fontMetrics().elidedText(whole, Qt::ElideMiddle,
                                                          ElidedEditText::textRect(path).width());
    ASSERT_TRUE(elided.startsWith(QStringLiteral("/home/")) && elided.endsWith(QStringLiteral("alice.ini")))
        << elided.toStdString();
    // The reference picture comes from the same edit holding the already cut text, which fits and
    // is drawn as it is. The cursor goes to the start so that the edit is not scrolled, then the
    // two pictures must match pixel for pixel.
    path->setText(elided);
    path->setCursorPosition(0);
    EXPECT_EQ(path->grab().toImage(), shown);

    // Its text is the whole path, for the selection and the copy.
    path->setText(whole);
    path->selectAll();
    EXPECT_EQ(path->selectedText(), whole);
}

TEST_F(AboutAndSplash, TheLinksHandTheirAddressesToTheDesktop)
{
    start({QStringLiteral("hide")});
    // Must exist before the first click, or the links would really be opened on the desktop.
    OpenedUrls opened;
    TFormAbout &about = program->aboutWindow();
    QTest::mouseClick(about.LinkLabel1, Qt::RightButton);
    EXPECT_TRUE(opened.urls.isEmpty());
    QTest::mouseClick(about.LinkLabel1, Qt::LeftButton);
    QTest::mouseClick(about.LinkLabel2, Qt::LeftButton);
    // Stops the test here if the count is wrong, because the next lines index into the list.
    ASSERT_EQ(opened.urls.size(), 2);
    EXPECT_EQ(opened.urls[0], QUrl(QStringLiteral("mailto:") + web::contactAddress()));
    EXPECT_EQ(opened.urls[1], web::siteAddress());
    EXPECT_EQ(about.LinkLabel1->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_TRUE(about.LinkLabel2->font().underline());
}

TEST_F(AboutAndSplash, ThePathIsShownAgainAfterTheDataWereDeleted)
{
    start({QStringLiteral("hide")});
    TFormAbout &about = program->aboutWindow();
    auto *path = about.findChild<QLineEdit *>(QStringLiteral("EditDataFile"));
    about.show();
    // Blanked by hand so that the path seen at the end can only come from the second showing.
    path->setText(QString());
    about.close();
    {
        // Made before the action is triggered, since the question is modal: its poll answers from
        // inside the box's own event loop. The block ends the poll before the test goes on.
        MessageBoxAnswer yes(QMessageBox::Yes);
        popupMenu(*program)->findChild<QAction *>(QStringLiteral("DeleteAllData1"))->trigger();
        ASSERT_TRUE(yes.seen);
    }
    ASSERT_TRUE(QFile::exists(t.env.dataFilePath)) << "made anew by the tick";
    about.show();
    EXPECT_EQ(path->text(), t.env.dataFilePath);
}

TEST_F(AboutAndSplash, TheSplashShowsAtAStartWithAnyArgumentWhenTheOptionIsOn)
{
    struct Case {
        QStringList arguments;
        const char *init;
        bool shown;
    };
    // The splash needs at least one argument, whatever it says, and an option that is not 0; an
    // empty init leaves the option out, and the first row shows that this counts as on.
    const Case cases[] = {
        {{QStringLiteral("hide")}, "", true},
        {{QStringLiteral("HIDE")}, "splash=1\n", true},
        {{QStringLiteral("--anything")}, "", true},
        {{}, "", false},
        {{QStringLiteral("hide")}, "splash=0\n", false},
    };
    for (const Case &c : cases) {
        start(c.arguments, c.init);
        TFormSplash &splash = program->splashWindow();
        EXPECT_EQ(splash.isVisible(), c.shown) << c.arguments.join(u' ').toStdString() << " " << c.init;
        // The main window depends on the arguments alone: it is visible in the one row without
        // arguments and stays hidden even where splash=0 leaves nothing on screen.
        EXPECT_EQ(program->mainWindow().isVisible(), c.arguments.isEmpty()) << "the main window";
        if (c.shown) {
            EXPECT_EQ(splash.size(), QSize(400, 25));
            EXPECT_TRUE(splash.windowFlags() & Qt::WindowStaysOnTopHint);
            EXPECT_TRUE(splash.windowFlags() & Qt::FramelessWindowHint);
            EXPECT_EQ(splash.LabelVersion->text(), QStringLiteral("v2.1.1"));
            // Centred on the full screen geometry, unlike the about window, which is measured
            // against the available desktop area.
            const QRect screen = QGuiApplication::primaryScreen()->geometry();
            EXPECT_LE((splash.geometry().center() - screen.center()).manhattanLength(), 2);
        }
        // Ends this program before the next row starts another over the same data file.
        program.reset();
    }
}

TEST_F(AboutAndSplash, TheSplashClosesAfterThreeAndAHalfSecondsOrAtAnyPress)
{
    // The timer runs from the main window's creation, after this clock's
    // start; a coarse timer may fire up to 5 % early.
    QElapsedTimer clock;
    clock.start();
    start({QStringLiteral("hide")});
    TFormSplash &splash = program->splashWindow();
    // Belongs to the program's life object, so the pointer is good only until the reset below.
    QTimer *splashTimer = timer(program->life(), "TimerSplash");
    ASSERT_TRUE(splash.isVisible());
    EXPECT_EQ(splashTimer->interval(), 3500);
    EXPECT_TRUE(splashTimer->isSingleShot());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !splash.isVisible(); }, 8000));
    // 3500 ms less 5 % is 3325 ms, so 3300 lies just under the earliest firing. The 8000 ms above
    // is only an upper bound for a slow machine.
    EXPECT_GE(clock.elapsed(), 3300);
    program.reset();

    start({QStringLiteral("hide")});
    TFormSplash &again = program->splashWindow();
    ASSERT_TRUE(again.isVisible());
    // A press without a release, and with the right button, shows that the splash waits for
    // neither a full click nor the left button.
    QTest::mousePress(again.Image1, Qt::RightButton, {}, QPoint(200, 20));
    EXPECT_FALSE(again.isVisible());
    // The press has to stop the countdown as well, not just hide the window.
    EXPECT_FALSE(timer(program->life(), "TimerSplash")->isActive());
    EXPECT_FALSE(program->mainWindow().isVisible());
}

TEST_F(AboutAndSplash, TheIconsOpenTheMenuUnderThemselves)
{
    start({QStringLiteral("hide")});
    QMenu *menu = popupMenu(*program);
    for (QWidget *window :
         {static_cast<QWidget *>(&program->aboutWindow()), static_cast<QWidget *>(&program->splashWindow())}) {
        window->show();
        // A known position makes the expected menu place computable.
        window->move(120, 140);
        QTest::mouseClick(window->findChild<QLabel *>(QStringLiteral("ImageIcon")), Qt::LeftButton);
        // Waits with the event loop running, so the menu may open some time after the click.
        ASSERT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, 1000));
        // The icon sits at (10, 5) and is 20 high, so the menu's corner belongs at its lower left:
        // (130, 165) on the screen, for both windows.
        EXPECT_EQ(menu->pos(), QPoint(120 + 10, 140 + 5 + 20)) << window->objectName().toStdString();
        // Hidden again so that the wait for the second window cannot be met by the menu the first
        // one opened.
        menu->hide();
        EXPECT_TRUE(window->isVisible()) << "the icon does not close it";
    }
}

} // namespace
} // namespace horolan::test

#include "about_splash_test.moc"
