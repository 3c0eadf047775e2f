/*
 * Builds the command menu once, in its constructor, and routes each entry's trigger to a
 * CommandMenu member, so the menu carries out no command itself. Entries and submenus get object
 * names, by which they can be found later. The two limit answers are the exception to the fixed
 * layout: showLimitAnswers() adds them when first needed, placing them by the separator named N2,
 * and afterwards only shows or hides them.
 */
#include "shell/CommandMenu.h"

#include "shell/Artwork.h"

#include <tuple>

CommandMenu::CommandMenu(QWidget *parent) : QMenu(parent)
{
    using horolan::artwork::menuIcon;
    setObjectName(QStringLiteral("PopupMenu1"));

    // The action belongs to the menu it is added to, but its trigger goes to this object even from
    // a nested submenu. The checked flag of triggered() is dropped, as the chosen members take no
    // argument.
    auto item = [this](QMenu *menu, const char *name, const QString &caption, const QString &picture,
                       void (CommandMenu::*chosen)()) {
        QAction *action = menu->addAction(caption);
        action->setObjectName(QLatin1String(name));
        // menuIcon() makes a non-null icon even from an empty name, which would then look for a
        // picture such as menu--16.
        if (!picture.isEmpty())
            action->setIcon(menuIcon(picture));
        connect(action, &QAction::triggered, this, chosen);
    };
    auto submenu = [](QMenu *menu, const char *name, const QString &caption, const QString &picture) {
        auto *sub = new QMenu(caption, menu);
        sub->setObjectName(QLatin1String(name));
        // The submenu and its action share one name, so a lookup by name must also give the type.
        QAction *action = menu->addMenu(sub);
        action->setObjectName(QLatin1String(name));
        if (!picture.isEmpty())
            action->setIcon(menuIcon(picture));
        return sub;
    };
    auto separator = [](QMenu *menu, const char *name) { menu->addSeparator()->setObjectName(QLatin1String(name)); };

    item(this, "About1", QStringLiteral("About"), QStringLiteral("about"), &CommandMenu::aboutChosen);
    QMenu *commands = submenu(this, "Commands1", QStringLiteral("Commands"), QStringLiteral("commands"));
    item(commands, "Refresh1", QStringLiteral("Refresh"), QStringLiteral("refresh"), &CommandMenu::refreshChosen);
    separator(commands, "N1");
    item(commands, "DeleteAllData1", QStringLiteral("Delete All Data"), QStringLiteral("delete"),
         &CommandMenu::deleteAllDataChosen);
    QMenu *view = submenu(this, "View1", QStringLiteral("View/Hide"), QStringLiteral("view"));
    item(view, "ShowHideCalcul1", QStringLiteral("Calcul"), QStringLiteral("calcul"), &CommandMenu::calculationChosen);
    item(view, "Options1", QStringLiteral("Options"), QStringLiteral("options"), &CommandMenu::optionsChosen);
    item(view, "ShowHideStatistics1", QStringLiteral("Statistics"), QStringLiteral("statistics"),
         &CommandMenu::statisticsChosen);
    QMenu *help = submenu(this, "Help2", QStringLiteral("Help"), QStringLiteral("help"));
    item(help, "Whatsnew1", QStringLiteral("What's new"), QStringLiteral("whatsnew"), &CommandMenu::historyChosen);
    QMenu *online = submenu(help, "Online2", QStringLiteral("On line"), QStringLiteral("online"));
    item(online, "Submitabug2", QStringLiteral("Submit a bug"), QString(), &CommandMenu::bugReportChosen);
    item(online, "Checkforupdates2", QStringLiteral("Check for updates"), QString(), &CommandMenu::updatesChosen);
    item(online, "Forum2", QStringLiteral("Forum"), QString(), &CommandMenu::forumChosen);
    separator(this, "N2");
    item(this, "Showmainwindow1", QStringLiteral("Show main window"), QString(), &CommandMenu::showMainWindowChosen);
    separator(this, "N5");
    item(this, "CloseWindow1", QStringLiteral("Close Window(s)"), QStringLiteral("close"),
         &CommandMenu::closeWindowsChosen);
    item(this, "exitprogram1", QStringLiteral("Exit program"), QStringLiteral("exit"), &CommandMenu::exitChosen);
}

void CommandMenu::showLimitAnswers(bool shown)
{
    // Made at the first limit reached: a run without one carries none.
    if (limitAnswers_.isEmpty() && shown) {
        // N2 must keep its name and stay directly in this menu: with a null or foreign action,
        // insertAction() appends at the end instead.
        QAction *before = findChild<QAction *>(QStringLiteral("N2"));
        for (const auto &[name, caption, chosen] :
             {std::tuple{"SnoozeLimit1", "Snooze limit 15 minutes", &CommandMenu::snoozeLimitChosen},
              std::tuple{"EnoughForToday1", "Enough for today", &CommandMenu::enoughForTodayChosen}}) {
            auto *action = new QAction(QString::fromLatin1(caption), this);
            action->setObjectName(QLatin1String(name));
            connect(action, &QAction::triggered, this, chosen);
            // Each goes directly before N2, so they keep the list's order: Help, Snooze, Enough,
            // then the separator.
            insertAction(before, action);
            limitAnswers_.append(action);
        }
    }
    // Hiding before any limit was reached finds the list empty and does nothing.
    for (QAction *action : std::as_const(limitAnswers_))
        action->setVisible(shown);
}
