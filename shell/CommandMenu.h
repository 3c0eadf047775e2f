#pragma once

#include <QMenu>

// The program's command menu: the tray icon's, and the one each window's
// icon and right click open. It only says which command was chosen; the
// start-up routes each one to whoever carries it out.
class CommandMenu : public QMenu {
    Q_OBJECT
public:
    explicit CommandMenu(QWidget *parent = nullptr);

    // While a limit is reached the menu offers its two answers.
    void showLimitAnswers(bool shown);

signals:
    void aboutChosen();
    void refreshChosen();
    void deleteAllDataChosen();
    void calculationChosen();
    void optionsChosen();
    void statisticsChosen();
    void historyChosen();
    void bugReportChosen();
    void updatesChosen();
    void forumChosen();
    void showMainWindowChosen();
    void closeWindowsChosen();
    void exitChosen();
    void snoozeLimitChosen();
    void enoughForTodayChosen();

private:
    QList<QAction *> limitAnswers_;
};
