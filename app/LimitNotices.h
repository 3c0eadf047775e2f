#pragma once

#include "timekeeping/LimitSchedule.h"

#include <QDBusConnection>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class QDBusServiceWatcher;
class QWidget;

// One reminder of a limit as the desktop is to show it.
struct LimitNotice {
    horolan::limits::Scope scope;
    bool reached = false; // critical and resident, with the two answers
    QString text;
    bool operator==(const LimitNotice &) const = default;
};

// Somewhere to show reminders, and the answers that come back. One notice
// per scope at a time: a new one takes the place of the last.
class NoticeChannel : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void show(const LimitNotice &notice) = 0;
    virtual void withdraw(horolan::limits::Scope scope) = 0;

signals:
    void snoozeChosen(horolan::limits::Scope scope);
    void enoughChosen(horolan::limits::Scope scope);
    // Closed by the user (or the server): an open warning stops following the minutes.
    void dismissed(horolan::limits::Scope scope);
};

// org.freedesktop.Notifications: updated in place through replaces_id, the
// buttons only when the server lists "actions" (else the text says how to
// answer from the tray menu).
class DesktopNotifications : public NoticeChannel {
    Q_OBJECT
public:
    static const QString Service;
    explicit DesktopNotifications(QDBusConnection bus, QObject *parent = nullptr);
    ~DesktopNotifications() override;

    void show(const LimitNotice &notice) override;
    void withdraw(horolan::limits::Scope scope) override;
    // The server went or another took its place: its ids and its
    // capabilities are no longer ours.
    void forgetServer();
    bool shown(horolan::limits::Scope scope) const { return ids_.count(scope) != 0; }

private slots:
    void onActionInvoked(uint id, const QString &action);
    void onClosed(uint id, uint reason);

private:
    const QStringList &capabilities() const;
    std::optional<horolan::limits::Scope> scopeOf(uint id) const;

    QDBusConnection bus_;
    mutable std::optional<QStringList> capabilities_;
    std::map<horolan::limits::Scope, uint> ids_;
};

// org.freedesktop.portal.Notification, for a program in a Flatpak sandbox.
class PortalNotifications : public NoticeChannel {
    Q_OBJECT
public:
    explicit PortalNotifications(QDBusConnection bus, QObject *parent = nullptr);
    void show(const LimitNotice &notice) override;
    void withdraw(horolan::limits::Scope scope) override;

private slots:
    void onActionInvoked(const QString &id, const QString &action, const QVariantList &parameter);

private:
    QDBusConnection bus_;
};

// Without a notification server: the tray's balloon, and without a tray a
// small window that never takes the focus.
class FallbackNotices : public NoticeChannel {
    Q_OBJECT
public:
    // balloon shows a message at the tray icon, false when there is none.
    explicit FallbackNotices(std::function<bool(const QString &title, const QString &text)> balloon,
                             QObject *parent = nullptr);
    ~FallbackNotices() override;
    void show(const LimitNotice &notice) override;
    void withdraw(horolan::limits::Scope scope) override;
    QWidget *window(horolan::limits::Scope scope) const;

private:
    std::function<bool(const QString &, const QString &)> balloon_;
    std::map<horolan::limits::Scope, QPointer<QWidget>> windows_;
};

// The reminders' one channel: the portal in a sandbox; else the desktop's
// notification server while one has the name, followed as it comes and
// goes, and the fallback while none has. What is on screen moves along.
class LimitNotices : public NoticeChannel {
    Q_OBJECT
public:
    struct Setting {
        QDBusConnection bus = QDBusConnection::sessionBus();
        bool sandboxed = false; // "/.flatpak-info" exists
        std::function<bool(const QString &, const QString &)> balloon;
    };
    explicit LimitNotices(Setting setting, QObject *parent = nullptr);
    ~LimitNotices() override;

    void show(const LimitNotice &notice) override;
    void withdraw(horolan::limits::Scope scope) override;

    static bool inSandbox();

private:
    NoticeChannel *current() const;
    void adopt(NoticeChannel *channel);
    void serverChanged();

    Setting setting_;
    std::unique_ptr<NoticeChannel> portal_;
    std::unique_ptr<DesktopNotifications> desktop_;
    std::unique_ptr<FallbackNotices> fallback_;
    QDBusServiceWatcher *watcher_ = nullptr;
    bool serverPresent_ = false;
    std::map<horolan::limits::Scope, LimitNotice> onScreen_;
    NoticeChannel *shownOn_ = nullptr;
};
