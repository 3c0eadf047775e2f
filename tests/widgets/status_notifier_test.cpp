// The tray icon's D-Bus form: the StatusNotifierItem and its exported menu on
// a private bus, against a watcher of the test's own; and the choice between
// it and the embedded icon.
#include "app/DBusMenuExporter.h"
#include "app/StatusNotifierItem.h"
#include "shell/DesktopIcon.h"
#include "shell/TCoolTrayIcon.h"

#include <gtest/gtest.h>

#include <QActionGroup>
#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QMenu>
#include <QPixmap>
#include <QProcess>
#include <QSystemTrayIcon>
#include <QTest>
#include <QWidget>

namespace {

// The watcher owners below claim and release exactly this name. The item has to look for its
// watcher under the same one, or no registration reaches the fakes.
const QString WatcherName = QStringLiteral("org.kde.StatusNotifierWatcher");

// A dbus-daemon of the test's own, and named connections to it.
class PrivateBus {
public:
    PrivateBus()
    {
        // With --nofork the daemon stays the direct child of daemon_, so the kill in the
        // destructor reaches it. Address output goes to descriptor 1, standard output, which is
        // the channel read just below.
        daemon_.start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                       QStringLiteral("--print-address=1")});
        // If the program can't start or prints nothing within ten seconds, address_ stays empty
        // and running() answers false, which makes the fixture skip its tests.
        if (daemon_.waitForReadyRead(10000))
            address_ = QString::fromUtf8(daemon_.readLine().trimmed());
    }
    ~PrivateBus()
    {
        // QtDBus keeps connections by name for the whole process. Without this, the next test
        // asking for "observer" or "item" would get the old connection to a dead daemon instead of
        // one to its own.
        for (const QString &name : std::as_const(names_))
            QDBusConnection::disconnectFromBus(name);
        daemon_.kill();
        daemon_.waitForFinished();
    }
    bool running() const { return !address_.isEmpty(); }
    // Each name is noted for the destructor. Names must differ within one bus object, since a
    // repeated name yields the connection already open under it.
    QDBusConnection connection(const QString &name)
    {
        names_ << name;
        return QDBusConnection::connectToBus(address_, name);
    }

private:
    QProcess daemon_;
    QString address_;
    QStringList names_;
};

// The class info fixes the D-Bus interface name of the exported slot. Without it QtDBus would
// derive an interface name from the class, and calls addressed to the watcher's interface would
// not match.
class FakeWatcher : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
public:
    QStringList registered;

public slots:
    // The slot's name is the D-Bus method name, so renaming it breaks the call. Repeated
    // registrations are kept as separate entries, which lets a test see that an item registered
    // again.
    void RegisterStatusNotifierItem(const QString &service) { registered << service; }
};

// One owner of the watcher's name; several may take it over from each other.
struct WatcherOwner {
    QDBusConnection bus;
    FakeWatcher watcher;

    explicit WatcherOwner(QDBusConnection connection) : bus(std::move(connection))
    {
        // The object is exported before own() claims the name, so a registration sent the moment
        // the name gets its owner already finds something to answer it.
        bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), &watcher, QDBusConnection::ExportAllSlots);
    }
    bool own() const
    {
        // Both flags are needed for a handover: the newcomer asks to replace, and the present
        // owner must have allowed it when it claimed the name. Any other reply than
        // ServiceRegistered counts as failure.
        return bus.interface()->registerService(WatcherName, QDBusConnectionInterface::ReplaceExistingService,
                                                QDBusConnectionInterface::AllowReplacement)
               == QDBusConnectionInterface::ServiceRegistered;
    }
    void release() const { bus.interface()->unregisterService(WatcherName); }
};

// The order of the members matters: observer is initialised from bus, so bus must be declared
// before it. hostChanges keeps the whole sequence of signals, so tests can check for surplus ones
// as well as missing ones.
class StatusNotifier : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!bus.running())
            GTEST_SKIP() << "no dbus-daemon";
    }

    // The item on a connection of its own, opened when it asks for it.
    std::unique_ptr<StatusNotifierItem> makeItem()
    {
        // The item gets a function rather than a connection, so that the time and number of
        // openings can be counted. The lambda uses the fixture, so the item must not outlive it;
        // the tests hold it in a local variable.
        auto item = std::make_unique<StatusNotifierItem>([this] {
            ++busOpenings;
            return bus.connection(QStringLiteral("item"));
        });
        QObject::connect(item.get(), &DesktopIcon::hostChanged, item.get(), [this](bool on) { hostChanges << on; });
        return item;
    }
    // Asked over the observer's connection, so the answer is the daemon's view and does not depend
    // on the item having opened its own.
    bool nameOwned(const QString &name) { return observer.interface()->isServiceRegistered(name); }

    PrivateBus bus;
    QDBusConnection observer = bus.connection(QStringLiteral("observer"));
    int busOpenings = 0;
    QList<bool> hostChanges;
};

TEST_F(StatusNotifier, NothingReachesTheBusBeforeTheLoopAndTheItemRegistersAtItsFirstTurn)
{
    WatcherOwner panel(bus.connection(QStringLiteral("panel")));
    ASSERT_TRUE(panel.own());
    auto item = makeItem();
    // No event loop has run since the item was made, so these checks see what the constructor
    // alone did.
    EXPECT_EQ(busOpenings, 0);
    EXPECT_FALSE(nameOwned(item->serviceName()));
    EXPECT_TRUE(panel.watcher.registered.isEmpty());

    // The macro keeps processing events while it waits, which gives the item its first turn.
    // Comparing the list also checks that the argument sent is the item's service name.
    QTRY_COMPARE_WITH_TIMEOUT(panel.watcher.registered, QStringList{item->serviceName()}, 5000);
    EXPECT_EQ(busOpenings, 1);
    EXPECT_TRUE(nameOwned(item->serviceName()));
    EXPECT_EQ(hostChanges, QList<bool>{true});
    EXPECT_TRUE(item->hosted());
}

// The logon race: the panel comes after the program, goes, comes back, and is
// replaced by another without a gap; each owner of the watcher's name hears
// of the item.
TEST_F(StatusNotifier, EveryOwnerTheWatchersNameGetsIsTold)
{
    auto item = makeItem();
    EXPECT_FALSE(item->hosted()); // asked before the loop's turn: learnt at once
    EXPECT_EQ(hostChanges, QList<bool>{false});
    // The loop's first turn comes after hosted() has already opened the bus. A count still at one
    // shows that the connection is reused.
    QCoreApplication::processEvents();
    EXPECT_EQ(busOpenings, 1);

    WatcherOwner first(bus.connection(QStringLiteral("first")));
    ASSERT_TRUE(first.own());
    QTRY_COMPARE_WITH_TIMEOUT(first.watcher.registered.size(), 1, 5000);
    EXPECT_EQ(hostChanges, (QList<bool>{false, true}));

    first.release();
    // Losing the owner has to be reported by itself, without anyone asking hosted() again.
    QTRY_COMPARE_WITH_TIMEOUT(hostChanges, (QList<bool>{false, true, false}), 5000);
    EXPECT_FALSE(item->hosted());
    ASSERT_TRUE(first.own());
    // The same watcher object serves both periods of ownership, so its list grows from one entry
    // to two when the item registers again.
    QTRY_COMPARE_WITH_TIMEOUT(first.watcher.registered.size(), 2, 5000);

    WatcherOwner second(bus.connection(QStringLiteral("second")));
    ASSERT_TRUE(second.own()); // taken over: the name never lacks an owner
    QTRY_COMPARE_WITH_TIMEOUT(second.watcher.registered, QStringList{item->serviceName()}, 5000);
    // The last true belongs to the first panel's return. The handover to the second adds no false
    // and true pair, because hosting was never interrupted.
    EXPECT_EQ(hostChanges, (QList<bool>{false, true, false, true}));
}

TEST_F(StatusNotifier, AnIconHiddenByTheOptionsLeavesThePanelAndComesBackToIt)
{
    WatcherOwner panel(bus.connection(QStringLiteral("panel")));
    ASSERT_TRUE(panel.own());
    auto item = makeItem();
    // Hidden before the loop has run, so the item must learn of the panel without claiming its own
    // name.
    item->setShown(false);
    QCoreApplication::processEvents();
    // Hosting tells whether a panel is there to show the icon, not whether the icon is shown, so
    // it stays true while hidden.
    EXPECT_TRUE(item->hosted());
    EXPECT_FALSE(nameOwned(item->serviceName()));
    item->setShown(true);
    QTRY_COMPARE_WITH_TIMEOUT(panel.watcher.registered.size(), 1, 5000);
    EXPECT_TRUE(nameOwned(item->serviceName()));
    item->setShown(false);
    // The fake watcher has no method for unregistering, so leaving is judged by the item's service
    // name going from the bus.
    QTRY_VERIFY_WITH_TIMEOUT(!nameOwned(item->serviceName()), 5000);
}

// (ia{sv}av), read back into label -> properties, and the labels of the children.
struct Entry {
    int id = 0;
    QVariantMap properties;
    QList<Entry> children;
};

// Reads one structure and calls itself for each child. Every child arrives as a variant holding
// another structure of the same form, which QtDBus hands over as a raw argument; an entry with an
// empty child array ends the recursion.
Entry readEntry(const QDBusArgument &arg)
{
    Entry entry;
    arg.beginStructure();
    arg >> entry.id >> entry.properties;
    arg.beginArray();
    while (!arg.atEnd()) {
        QDBusVariant child;
        arg >> child;
        entry.children << readEntry(child.variant().value<QDBusArgument>());
    }
    // The array must be closed before the structure that holds it, the reverse of the order they
    // were opened in.
    arg.endArray();
    arg.endStructure();
    return entry;
}

// Taking the whole message lets one slot hear signals with different arguments; the tests tell
// them apart by member().
class Recorder : public QObject {
    Q_OBJECT
public:
    QList<QDBusMessage> heard;
public slots:
    void hear(const QDBusMessage &message) { heard << message; }
};

class ExportedMenu : public StatusNotifier {
protected:
    void SetUp() override
    {
        StatusNotifier::SetUp();
        // A skip in the base class only returns from the base's SetUp, so it has to be asked for
        // here, or the menu would be exported on a bus that isn't running.
        if (IsSkipped())
            return;
        QPixmap picture(16, 16);
        picture.fill(Qt::green);
        // The tests address entries by position, so the order here is fixed: 0 Refresh, 1
        // Delete_all, 2 Count, 3 Classic, 4 Modern, 5 the separator, 6 Help.
        plain = menu.addAction(QIcon(picture), QStringLiteral("&Refresh"));
        disabled = menu.addAction(QStringLiteral("Delete_all"));
        disabled->setEnabled(false);
        checked = menu.addAction(QStringLiteral("Count A && B"));
        checked->setCheckable(true);
        checked->setChecked(true);
        // An action group is exclusive by default. Its members are expected to be reported as
        // radio entries, while the checkable entry outside it is a checkmark.
        auto *group = new QActionGroup(&menu);
        for (const char *name : {"Classic", "Modern"}) {
            QAction *choice = menu.addAction(QLatin1String(name));
            choice->setCheckable(true);
            group->addAction(choice);
        }
        group->actions().at(1)->setChecked(true);
        menu.addSeparator();
        QMenu *help = menu.addMenu(QStringLiteral("Help"));
        help->addAction(QStringLiteral("What's new"));
        // Made once the menu is filled, so the entries above belong to the first layout and only
        // later changes should give signals.
        exporter = std::make_unique<DBusMenuExporter>(&menu, exportBus, QStringLiteral("/MenuBar"));
        for (const char *signal : {"LayoutUpdated", "ItemsPropertiesUpdated"})
            observer.connect(exportBus.baseService(), QStringLiteral("/MenuBar"),
                             QStringLiteral("com.canonical.dbusmenu"), QLatin1String(signal), &recorder,
                             SLOT(hear(QDBusMessage)));
    }

    QDBusMessage call(const QString &method, const QVariantList &arguments)
    {
        QDBusMessage message = QDBusMessage::createMethodCall(exportBus.baseService(), QStringLiteral("/MenuBar"),
                                                              QStringLiteral("com.canonical.dbusmenu"), method);
        message.setArguments(arguments);
        // Caller and exporter live in the same thread. A plain blocking call would keep the
        // exporter from answering and run into the timeout; this mode processes events while it
        // waits.
        return observer.call(message, QDBus::BlockWithGui, 5000);
    }

    std::pair<uint, Entry> layout()
    {
        // Starts at entry 0, the root, with -1 for unlimited depth and an empty list for all
        // properties. A failed call gives revision 0 and a root without children.
        const QDBusMessage reply = call(QStringLiteral("GetLayout"), {0, -1, QStringList()});
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 2)
            return {};
        return {reply.arguments().at(0).toUInt(), readEntry(reply.arguments().at(1).value<QDBusArgument>())};
    }

    QMenu menu;
    QAction *plain = nullptr;
    QAction *disabled = nullptr;
    QAction *checked = nullptr;
    // Declared after menu and before exporter, so that destruction runs the other way: the
    // exporter goes first, while its menu and connection still exist.
    QDBusConnection exportBus = bus.connection(QStringLiteral("exporter"));
    std::unique_ptr<DBusMenuExporter> exporter;
    Recorder recorder;
};

TEST_F(ExportedMenu, EachEntryWithItsLabelIconStateAndSubmenu)
{
    const auto [revision, root] = layout();
    ASSERT_EQ(root.children.size(), 7);
    struct Expected {
        const char *label; // empty: a separator
        bool enabled;
        const char *toggle; // toggle-type; empty: none
        int state;
        bool icon;
        bool submenu;
    };
    const Expected expected[] = {
        {"_Refresh", true, "", 0, true, false},
        {"Delete__all", false, "", 0, false, false},
        {"Count A & B", true, "checkmark", 1, false, false},
        {"Classic", true, "radio", 0, false, false},
        {"Modern", true, "radio", 1, false, false},
        {"", true, "", 0, false, false},
        {"Help", true, "", 0, false, true},
    };
    for (int i = 0; i < 7; ++i) {
        const Expected &e = expected[i];
        const QVariantMap &p = root.children.at(i).properties;
        SCOPED_TRACE(i);
        // Separators are recognised by their type alone; the table's empty label stands for them
        // and is not compared.
        if (*e.label) {
            EXPECT_EQ(p.value("label").toString(), QLatin1String(e.label));
        } else {
            EXPECT_EQ(p.value("type").toString(), "separator");
        }
        EXPECT_EQ(p.value("enabled").toBool(), e.enabled);
        EXPECT_TRUE(p.value("visible").toBool());
        // A missing property reads as an empty string, so entries that can't be checked pass
        // whether the exporter leaves the type out or sends it empty.
        EXPECT_EQ(p.value("toggle-type").toString(), QLatin1String(e.toggle));
        if (*e.toggle) {
            EXPECT_EQ(p.value("toggle-state").toInt(), e.state);
        }
        // Checks for the start of a PNG signature. Without an icon the value reads as an empty
        // array, which doesn't start with it.
        EXPECT_EQ(p.value("icon-data").toByteArray().startsWith("\x89PNG"), e.icon);
        EXPECT_EQ(p.value("children-display").toString() == "submenu", e.submenu);
    }
    ASSERT_EQ(root.children.at(6).children.size(), 1);
    EXPECT_EQ(root.children.at(6).children.at(0).properties.value("label").toString(), "What's new");

    // One entry's properties alone, as panels ask for them.
    const QDBusMessage one = call(QStringLiteral("GetProperty"), {root.children.at(1).id, QStringLiteral("enabled")});
    ASSERT_EQ(one.type(), QDBusMessage::ReplyMessage) << one.errorMessage().toStdString();
    EXPECT_FALSE(one.arguments().at(0).value<QDBusVariant>().variant().toBool());
}

TEST_F(ExportedMenu, ChangesReachThePanel)
{
    const auto [revision, root] = layout();
    // A state changed: only that entry's properties, once for several changes.
    disabled->setEnabled(true);
    // Both changes are made before the loop runs again, so they can be gathered into one signal.
    disabled->setText(QStringLiteral("Delete"));
    QTRY_COMPARE_WITH_TIMEOUT(recorder.heard.size(), 1, 5000);
    EXPECT_EQ(recorder.heard.at(0).member(), "ItemsPropertiesUpdated");
    // The wait above ends at the first signal; this pause gives a second one time to show up.
    QTest::qWait(50);
    EXPECT_EQ(recorder.heard.size(), 1);
    const auto [sameRevision, changed] = layout();
    // The revision belongs to the layout, so changed properties leave it as it was.
    EXPECT_EQ(sameRevision, revision);
    EXPECT_TRUE(changed.children.at(1).properties.value("enabled").toBool());
    EXPECT_EQ(changed.children.at(1).properties.value("label").toString(), "Delete");

    // An entry added, in a submenu too: a new layout.
    recorder.heard.clear();
    menu.actions().at(6)->menu()->addAction(QStringLiteral("Forum"));
    QTRY_COMPARE_WITH_TIMEOUT(recorder.heard.size(), 1, 5000);
    EXPECT_EQ(recorder.heard.at(0).member(), "LayoutUpdated");
    const auto [newRevision, grown] = layout();
    EXPECT_GT(newRevision, revision);
    // The signal carries the revision that the following GetLayout returns, so a panel can tell
    // whether its copy is out of date.
    EXPECT_EQ(recorder.heard.at(0).arguments().at(0).toUInt(), newRevision);
    EXPECT_EQ(grown.children.at(6).children.size(), 2);
}

TEST_F(ExportedMenu, AClickRunsAnEnabledEntryOnceTheAnswerHasGone)
{
    const auto [revision, root] = layout();
    int plainRuns = 0, disabledRuns = 0;
    QObject::connect(plain, &QAction::triggered, [&] { ++plainRuns; });
    QObject::connect(disabled, &QAction::triggered, [&] { ++disabledRuns; });
    // The event's data has to travel as a D-Bus variant. A bare QVariant holding 0 would go out as
    // a plain integer and change the call's signature.
    const QVariant data = QVariant::fromValue(QDBusVariant(0));
    // A click on the disabled entry is answered like the other; it is only not carried out.
    for (const Entry &entry : {root.children.at(0), root.children.at(1)}) {
        const QDBusMessage reply = call(QStringLiteral("Event"), {entry.id, QStringLiteral("clicked"), data, 0u});
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    }
    QTRY_COMPARE_WITH_TIMEOUT(plainRuns, 1, 5000);
    // One more turn, so that a run of the disabled entry still waiting in the queue would be
    // counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(disabledRuns, 0);
    EXPECT_TRUE(checked->isChecked());
    // Clicking a checkable entry toggles it, here from checked to unchecked.
    call(QStringLiteral("Event"), {root.children.at(2).id, QStringLiteral("clicked"), data, 0u});
    QTRY_VERIFY_WITH_TIMEOUT(!checked->isChecked(), 5000);
}

TEST(DBusMenuLabel, MnemonicsInTheDesktopsMarks)
{
    // A single & becomes _, && becomes a plain &, and a literal _ is doubled so it isn't taken for
    // a mark. In "&&&x" the first two give &, and the third marks the x: "&_x". An & with nothing
    // after it is dropped.
    const std::pair<const char *, const char *> cases[] = {
        {"Exit program", "Exit program"}, {"&Exit", "_Exit"},        {"E&xit", "E_xit"}, {"A && B", "A & B"},
        {"snake_case", "snake__case"},    {"trailing&", "trailing"}, {"&&&x", "&_x"},    {"", ""},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(horolan::dbusmenu::label(QString::fromUtf8(text)), QString::fromUtf8(expected)) << text;
}

// A panel's icon the test decides the hosting of.
class FakeDesktopIcon : public DesktopIcon {
public:
    bool hosted() override
    {
        if (!known) {
            // Set before the signal, so a listener that calls hosted() in turn gets the answer
            // without a second signal.
            known = true;
            emit hostChanged(panel);
        }
        return panel;
    }
    void setShown(bool on) override { shown = on; }
    void setIcon(const QIcon &) override {}
    void setToolTip(const QString &text) override { tip = text; }
    void setMenu(QMenu *) override {}
    void panelChanges(bool on)
    {
        // A panel's change also counts as the first answer, so a later hosted() does not emit
        // again.
        known = true;
        panel = on;
        emit hostChanged(on);
    }

    bool known = false;
    bool panel = false;
    bool shown = false;
    QString tip;
};

// Qt settles on D-Bus or XEmbed at its first asking: neither its tray icon
// nor its word on a notification area may be asked for while a panel may
// host the desktop's own icon.
TEST(TrayIconForms, TheEmbeddedIconOnlyOnceNoPanelHostsTheOther)
{
    QWidget window;
    // Counts how often the tray asks whether there is a notification area; the answer is always
    // no.
    int asked = 0;
    auto *desktop = new FakeDesktopIcon;
    TCoolTrayIcon tray(
        &window,
        [&asked] {
            ++asked;
            return false;
        },
        desktop);
    // The fake would say that no panel hosts it, yet building the tray alone must not create the
    // embedded icon.
    EXPECT_EQ(tray.systemTrayIcon(), nullptr);
    EXPECT_TRUE(desktop->shown);
    tray.setHint(QStringLiteral("Today"));
    EXPECT_EQ(desktop->tip, "Today");

    desktop->panelChanges(true);
    // The panel is answer enough here, which the count of zero below confirms.
    EXPECT_TRUE(tray.notificationAreaPresent());
    tray.hideMainWindowToTray();
    EXPECT_EQ(tray.systemTrayIcon(), nullptr);
    EXPECT_EQ(asked, 0);

    // Shown by the window, hidden into the panel, and the panel goes: no
    // other area, so the window comes back minimised.
    window.show();
    tray.hideMainWindowToTray();
    EXPECT_FALSE(window.isVisible());
    desktop->panelChanges(false);
    // An assertion rather than an expectation, as the pointer is used in the next lines.
    ASSERT_NE(tray.systemTrayIcon(), nullptr);
    EXPECT_TRUE(tray.systemTrayIcon()->isVisible());
    EXPECT_GT(asked, 0);
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.isMinimized());

    // A panel again: the embedded icon goes; hidden by the option, neither shows.
    desktop->panelChanges(true);
    // The embedded icon is hidden but its object is kept, so the pointer can still be asked here.
    EXPECT_FALSE(tray.systemTrayIcon()->isVisible());
    tray.setIconVisible(false);
    EXPECT_FALSE(desktop->shown);
    // Losing the panel would normally bring up the embedded icon; the option has to win over that.
    desktop->panelChanges(false);
    EXPECT_FALSE(tray.systemTrayIcon()->isVisible());
}

} // namespace

#include "status_notifier_test.moc"
