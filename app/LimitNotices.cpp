/*
 * Shows usage limit notices through one of three channels and hands the user's answer back as
 * signals. In a sandbox LimitNotices uses the portal alone; elsewhere it uses the notification
 * server while one is on the bus, and otherwise a tray balloon or a small window. Notices are kept
 * by scope, and a new one for a scope takes the place of the old. onScreen_ remembers what is up,
 * so that notices can move when a server comes or goes; an answer or a dismissal clears it before
 * the signal is passed on.
 */
#include "app/LimitNotices.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusServiceWatcher>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

using horolan::limits::Scope;

namespace {

const QString Path = QStringLiteral("/org/freedesktop/Notifications");
const QString Interface = QStringLiteral("org.freedesktop.Notifications");
// These two keys go out with the buttons and come back in ActionInvoked, so sending and comparing
// must use the same ones.
const QString SnoozeAction = QStringLiteral("snooze");
const QString EnoughAction = QStringLiteral("enough");
const QString SnoozeLabel = QStringLiteral("15 more minutes");
const QString EnoughLabel = QStringLiteral("Enough for today");
const QString AppName = QStringLiteral("Horolan");
constexpr int CallTimeoutMs = 3000; // a server that hangs must not hold the program for long

QString withHint(const LimitNotice &notice)
{
    return notice.reached ? notice.text + QLatin1Char('\n') + horolan::limits::snoozeHint() : notice.text;
}

} // namespace

const QString DesktopNotifications::Service = QStringLiteral("org.freedesktop.Notifications");

DesktopNotifications::DesktopNotifications(QDBusConnection bus, QObject *parent) : NoticeChannel(parent), bus_(bus)
{
    // The empty service name takes the signal from whichever server is running. Signals about
    // other programs' notifications can arrive too; scopeOf sorts them out by id. The slots are
    // found by the text in SLOT, which must match their declarations.
    bus_.connect(QString(), Path, Interface, QStringLiteral("ActionInvoked"), this,
                 SLOT(onActionInvoked(uint, QString)));
    bus_.connect(QString(), Path, Interface, QStringLiteral("NotificationClosed"), this, SLOT(onClosed(uint, uint)));
}

DesktopNotifications::~DesktopNotifications()
{
    // Unlike withdraw, this waits for each answer, so that the request is delivered before the
    // object is gone.
    for (const auto &entry : ids_)
        bus_.call(QDBusMessage::createMethodCall(Service, Path, Interface, QStringLiteral("CloseNotification"))
                      << entry.second,
                  QDBus::Block, CallTimeoutMs);
}

const QStringList &DesktopNotifications::capabilities() const
{
    // Asked once per server. A failed call is remembered as an empty list, so a hanging server
    // costs the wait only once until forgetServer.
    if (!capabilities_) {
        const QDBusMessage reply = bus_.call(
            QDBusMessage::createMethodCall(Service, Path, Interface, QStringLiteral("GetCapabilities")), QDBus::Block,
            CallTimeoutMs);
        capabilities_ = reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
                            ? reply.arguments().constFirst().toStringList()
                            : QStringList();
    }
    return *capabilities_;
}

void DesktopNotifications::show(const LimitNotice &notice)
{
    // The server is asked for its abilities only when the limit is reached, as an early warning
    // has no buttons.
    const bool actions = notice.reached && capabilities().contains(QLatin1String("actions"));
    QVariantMap hints{
        {QStringLiteral("desktop-entry"), QStringLiteral(HOROLAN_APP_ID)},
        {QStringLiteral("urgency"), QVariant::fromValue(uchar(notice.reached ? 2 : 1))},
        {QStringLiteral("category"), QStringLiteral("x-horolan.limit")},
    };
    // A resident notification stays up after a button is pressed, so its id remains in ids_ until
    // withdraw or the closed signal.
    if (notice.reached)
        hints.insert(QStringLiteral("resident"), true);
    // The id of the scope's earlier notification makes the server replace it; 0 asks for a new
    // one. If the day's notice has id 7, the next one for the day sends 7 again.
    const auto known = ids_.find(notice.scope);
    QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Interface, QStringLiteral("Notify"));
    // The order is fixed by Notify: program, id to replace, icon, title, body, actions as key and
    // label pairs, hints, timeout. Timeout 0 means it does not expire, -1 leaves that to the
    // server. Without buttons the body carries the hint instead.
    call << AppName << uint(known == ids_.end() ? 0 : known->second) << QStringLiteral("horolan")
         << (notice.reached ? horolan::limits::reachedTitle(notice.scope) : notice.text)
         << (notice.reached ? (actions ? notice.text : withHint(notice)) : QString())
         << (actions ? QStringList{SnoozeAction, SnoozeLabel, EnoughAction, EnoughLabel} : QStringList()) << hints
         << int(notice.reached ? 0 : -1);
    // Waits for the answer, since the id in it is what later signals and withdraw are matched by.
    const QDBusMessage reply = bus_.call(call, QDBus::Block, CallTimeoutMs);
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
        ids_[notice.scope] = reply.arguments().constFirst().toUInt();
}

void DesktopNotifications::withdraw(Scope scope)
{
    const auto known = ids_.find(scope);
    if (known == ids_.end())
        return;
    const uint id = known->second;
    // Forgotten before the request goes out: the closed signal that follows finds no scope and is
    // not taken for the user's dismissal.
    ids_.erase(known);
    bus_.call(QDBusMessage::createMethodCall(Service, Path, Interface, QStringLiteral("CloseNotification")) << id,
              QDBus::NoBlock);
}

void DesktopNotifications::forgetServer()
{
    // Ids belong to the server that gave them; the next one may use the same numbers for other
    // notifications, and may offer other abilities.
    ids_.clear();
    capabilities_.reset();
}

std::optional<Scope> DesktopNotifications::scopeOf(uint id) const
{
    for (const auto &[scope, known] : ids_)
        if (known == id)
            return scope;
    return std::nullopt;
}

void DesktopNotifications::onActionInvoked(uint id, const QString &action)
{
    const std::optional<Scope> scope = scopeOf(id);
    if (!scope)
        return;
    if (action == SnoozeAction)
        emit snoozeChosen(*scope);
    else if (action == EnoughAction)
        emit enoughChosen(*scope);
}

void DesktopNotifications::onClosed(uint id, uint)
{
    const std::optional<Scope> scope = scopeOf(id);
    if (!scope)
        return;
    // The reason for closing is not looked at: an expired notice counts as dismissed like one
    // closed by hand. The id goes first, so that a receiver showing the scope again gets a new
    // notification.
    ids_.erase(*scope);
    emit dismissed(*scope);
}

namespace {
const QString PortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString PortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString PortalInterface = QStringLiteral("org.freedesktop.portal.Notification");

QString portalId(Scope scope)
{
    // The program picks the portal's ids itself, so one fixed id per scope replaces the old notice
    // and no table of ids is needed.
    return scope == Scope::Day ? QStringLiteral("limit-day") : QStringLiteral("limit-week");
}
} // namespace

PortalNotifications::PortalNotifications(QDBusConnection bus, QObject *parent) : NoticeChannel(parent), bus_(bus)
{
    bus_.connect(PortalService, PortalPath, PortalInterface, QStringLiteral("ActionInvoked"), this,
                 SLOT(onActionInvoked(QString, QString, QVariantList)));
}

void PortalNotifications::show(const LimitNotice &notice)
{
    QVariantMap body{
        {QStringLiteral("title"), notice.reached ? horolan::limits::reachedTitle(notice.scope) : notice.text},
        {QStringLiteral("body"), notice.reached ? notice.text : QString()},
        {QStringLiteral("priority"), notice.reached ? QStringLiteral("urgent") : QStringLiteral("normal")},
    };
    if (notice.reached) {
        QList<QVariantMap> buttons{{{QStringLiteral("label"), SnoozeLabel}, {QStringLiteral("action"), SnoozeAction}},
                                   {{QStringLiteral("label"), EnoughLabel}, {QStringLiteral("action"), EnoughAction}}};
        // The portal takes buttons as an array of dictionaries, so the list keeps its type inside
        // the variant.
        body.insert(QStringLiteral("buttons"), QVariant::fromValue(buttons));
    }
    // Nothing in the reply is needed, so the call does not wait.
    bus_.call(
        QDBusMessage::createMethodCall(PortalService, PortalPath, PortalInterface, QStringLiteral("AddNotification"))
            << portalId(notice.scope) << body,
        QDBus::NoBlock);
}

void PortalNotifications::withdraw(Scope scope)
{
    bus_.call(
        QDBusMessage::createMethodCall(PortalService, PortalPath, PortalInterface, QStringLiteral("RemoveNotification"))
            << portalId(scope),
        QDBus::NoBlock);
}

void PortalNotifications::onActionInvoked(const QString &id, const QString &action, const QVariantList &)
{
    // Turns the id back into a scope by trying each one; an id that belongs to none emits nothing.
    for (const Scope scope : horolan::limits::Scopes) {
        if (id != portalId(scope))
            continue;
        if (action == SnoozeAction)
            emit snoozeChosen(scope);
        else if (action == EnoughAction)
            emit enoughChosen(scope);
    }
}

FallbackNotices::FallbackNotices(std::function<bool(const QString &, const QString &)> balloon, QObject *parent)
    : NoticeChannel(parent), balloon_(std::move(balloon))
{}

FallbackNotices::~FallbackNotices()
{
    // The windows have no parent and are deleted by hand; a null pointer, left by a window already
    // closed, does no harm here.
    for (const auto &entry : windows_)
        delete entry.second.data();
}

QWidget *FallbackNotices::window(Scope scope) const
{
    const auto found = windows_.find(scope);
    return found == windows_.end() ? nullptr : found->second.data();
}

void FallbackNotices::show(const LimitNotice &notice)
{
    // True from the balloon means it took the notice. It gets only a title and a text, so the hint
    // goes into the text in place of buttons.
    if (balloon_ && balloon_(notice.reached ? horolan::limits::reachedTitle(notice.scope) : AppName, withHint(notice)))
        return;
    // No tray: a small window of its own, in front but never taking the focus.
    QPointer<QWidget> &window = windows_[notice.scope];
    // Null both for a scope not shown before and for a window closed since; either way a new one
    // is built.
    if (!window) {
        window = new QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
        window->setObjectName(QStringLiteral("LimitNotice"));
        window->setAttribute(Qt::WA_ShowWithoutActivating);
        // Closing the window destroys it, which is what sets off the destroyed handler below.
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setWindowTitle(AppName);
        auto *layout = new QVBoxLayout(window);
        auto *text = new QLabel(window);
        text->setObjectName(QStringLiteral("LimitNoticeText"));
        layout->addWidget(text);
        auto *row = new QHBoxLayout;
        layout->addLayout(row);
        // A copy for the lambdas, which run long after the notice is gone.
        const Scope scope = notice.scope;
        // The member pointer names the signal to emit, so both buttons share one handler.
        for (const auto &[label, name, answer] :
             {std::tuple{SnoozeLabel, "LimitNoticeSnooze", &NoticeChannel::snoozeChosen},
              std::tuple{EnoughLabel, "LimitNoticeEnough", &NoticeChannel::enoughChosen}}) {
            auto *button = new QPushButton(label, window);
            button->setObjectName(QLatin1String(name));
            button->setFocusPolicy(Qt::NoFocus);
            row->addWidget(button);
            connect(button, &QPushButton::clicked, this, [this, scope, answer = answer] {
                withdraw(scope);
                emit(this->*answer)(scope);
            });
        }
        connect(window, &QObject::destroyed, this, [this, scope] {
            // The guarded pointer is already null by now. An entry still in the map means the user
            // closed the window; withdraw takes the entry out first, so it does not count as a
            // dismissal.
            if (windows_.count(scope) && !windows_[scope])
                emit dismissed(scope);
        });
    }
    window->findChild<QLabel *>(QStringLiteral("LimitNoticeText"))->setText(notice.text);
    // The buttons are made once and only hidden for an early warning, so the same window can later
    // show that the limit is reached. The size is adjusted afterwards to fit what is visible.
    for (QPushButton *button : window->findChildren<QPushButton *>())
        button->setVisible(notice.reached);
    window->adjustSize();
    window->show();
}

void FallbackNotices::withdraw(Scope scope)
{
    const auto found = windows_.find(scope);
    if (found == windows_.end())
        return;
    // Copied, since erasing the entry destroys the pointer held in the map.
    QPointer<QWidget> window = found->second;
    windows_.erase(found); // withdrawn, not dismissed
    delete window.data();
}

LimitNotices::LimitNotices(Setting setting, QObject *parent) : NoticeChannel(parent), setting_(std::move(setting))
{
    // With the portal there is no watcher, and the other two channels stay null, which is why
    // current() asks for the portal first.
    if (setting_.sandboxed) {
        portal_ = std::make_unique<PortalNotifications>(setting_.bus);
        adopt(portal_.get());
        return;
    }
    desktop_ = std::make_unique<DesktopNotifications>(setting_.bus);
    fallback_ = std::make_unique<FallbackNotices>(setting_.balloon);
    adopt(desktop_.get());
    adopt(fallback_.get());
    // In place before the first look at the bus, so that a server starting in between is not
    // missed.
    watcher_ = new QDBusServiceWatcher(DesktopNotifications::Service, setting_.bus,
                                       QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher_, &QDBusServiceWatcher::serviceOwnerChanged, this, &LimitNotices::serverChanged);
    const QDBusConnectionInterface *daemon = setting_.bus.interface();
    // Without a bus connection there is no interface and the fallback serves. A server the bus
    // could start on demand but has not yet counts as absent.
    serverPresent_ = daemon && daemon->isServiceRegistered(DesktopNotifications::Service);
}

LimitNotices::~LimitNotices() = default;

bool LimitNotices::inSandbox()
{
    // Flatpak puts this file at the root of its sandboxes.
    return QFile::exists(QStringLiteral("/.flatpak-info"));
}

void LimitNotices::adopt(NoticeChannel *channel)
{
    connect(channel, &NoticeChannel::snoozeChosen, this, [this](Scope scope) {
        // Erased before the signal goes on, so that a notice shown by a receiver stays recorded.
        onScreen_.erase(scope);
        emit snoozeChosen(scope);
    });
    connect(channel, &NoticeChannel::enoughChosen, this, [this](Scope scope) {
        onScreen_.erase(scope);
        emit enoughChosen(scope);
    });
    connect(channel, &NoticeChannel::dismissed, this, [this](Scope scope) {
        onScreen_.erase(scope);
        emit dismissed(scope);
    });
}

NoticeChannel *LimitNotices::current() const
{
    if (portal_)
        return portal_.get();
    if (serverPresent_)
        return desktop_.get();
    return fallback_.get();
}

void LimitNotices::show(const LimitNotice &notice)
{
    // Recorded whatever the channel makes of it, so that serverChanged can show it again
    // elsewhere.
    onScreen_[notice.scope] = notice;
    current()->show(notice);
}

void LimitNotices::withdraw(Scope scope)
{
    onScreen_.erase(scope);
    current()->withdraw(scope);
}

// What is on screen goes to the channel that now has the say.
void LimitNotices::serverChanged()
{
    // Taken before serverPresent_ changes, as the notices must be withdrawn from the channel that
    // showed them. Withdrawing emits no dismissal, so onScreen_ stays unchanged while the loop
    // walks it.
    NoticeChannel *before = current();
    for (const auto &entry : onScreen_)
        before->withdraw(entry.first);
    // Only after the withdrawals, which need the old ids. desktop_ is set here, because the
    // watcher exists only outside the sandbox.
    desktop_->forgetServer();
    const QDBusConnectionInterface *daemon = setting_.bus.interface();
    serverPresent_ = daemon && daemon->isServiceRegistered(DesktopNotifications::Service);
    // Also runs when one server replaced another: the channel is then the same, but the new server
    // has to be given the notices afresh.
    for (const auto &entry : onScreen_)
        current()->show(entry.second);
}
