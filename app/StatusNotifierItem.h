#pragma once

#include "shell/DesktopIcon.h"

#include <QDBusConnection>
#include <QIcon>
#include <QMenu>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class DBusMenuExporter;
class QDBusServiceWatcher;

// The tray icon as an org.kde.StatusNotifierItem of the program's own, its
// menu exported beside it: registered with org.kde.StatusNotifierWatcher
// whenever that has an owner, at start or later, and again after the
// watcher is started anew. Hosted while the watcher has an owner. Nothing
// reaches the bus before the event loop runs.
class StatusNotifierItem : public DesktopIcon {
    Q_OBJECT
public:
    // bus: opened at the first turn of the event loop.
    explicit StatusNotifierItem(std::function<QDBusConnection()> bus, QObject *parent = nullptr);
    ~StatusNotifierItem() override;

    bool hosted() override;
    void setShown(bool shown) override;
    void setIcon(const QIcon &icon) override;
    void setToolTip(const QString &text) override;
    void setMenu(QMenu *menu) override;

    // The bus name the item is offered under.
    QString serviceName() const;
    QIcon icon() const { return icon_; }
    QString toolTip() const { return toolTip_; }
    // Where its menu is exported; empty without one.
    QString menuPath() const;

    // What the panel asks for, at the pointer's place on the screen.
    void activate();
    void secondaryActivate();
    void contextMenu(int x, int y);

signals:
    void iconChanged();
    void toolTipChanged();

private:
    void start();
    void watcherOwnerChanged(bool owned);
    void offer();
    void withdraw();

    std::function<QDBusConnection()> busSource_;
    std::optional<QDBusConnection> bus_;
    QDBusServiceWatcher *watcher_ = nullptr;
    DBusMenuExporter *exporter_ = nullptr;
    bool started_ = false;
    bool known_ = false;
    bool watcherOwned_ = false;
    bool shown_ = true;
    bool exported_ = false;
    bool nameOwned_ = false;
    bool refusalSaid_ = false;
    QIcon icon_;
    QString toolTip_;
    QPointer<QMenu> menu_;
};
