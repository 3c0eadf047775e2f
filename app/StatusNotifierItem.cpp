/*
 * Publishes a tray icon over D-Bus. StatusNotifierItem keeps the icon, hint, menu and state of the
 * registration, while its adaptor is what panels see: it reads properties from the item and passes
 * clicks back. start() gets the bus and follows the watcher's owner; when an owner appears and the
 * item is shown, offer() exports the object, takes a bus name and registers it. The setters work
 * before that too, since their values are kept until a panel reads them.
 */
#include "app/StatusNotifierItem.h"

#include "app/DBusMenuExporter.h"

#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QImage>
#include <QMenu>
#include <QtEndian>

#include <cstdio>

struct SniImage { // (iiay): ARGB32 in network byte order
    int width = 0;
    int height = 0;
    QByteArray pixels;
};
using SniImages = QList<SniImage>;
struct SniToolTip { // (sa(iiay)ss)
    QString iconName;
    SniImages images;
    QString title;
    QString text;
};
// The adaptor's properties travel as QVariants, which need these types known to Qt's meta-type
// system.
Q_DECLARE_METATYPE(SniImage)
Q_DECLARE_METATYPE(SniToolTip)

QDBusArgument &operator<<(QDBusArgument &arg, const SniImage &image)
{
    // The order of the fields makes the signature on the wire, so the reading operator must keep
    // the same order.
    arg.beginStructure();
    arg << image.width << image.height << image.pixels;
    arg.endStructure();
    return arg;
}

const QDBusArgument &operator>>(const QDBusArgument &arg, SniImage &image)
{
    arg.beginStructure();
    arg >> image.width >> image.height >> image.pixels;
    arg.endStructure();
    return arg;
}

QDBusArgument &operator<<(QDBusArgument &arg, const SniToolTip &tip)
{
    arg.beginStructure();
    arg << tip.iconName << tip.images << tip.title << tip.text;
    arg.endStructure();
    return arg;
}

const QDBusArgument &operator>>(const QDBusArgument &arg, SniToolTip &tip)
{
    arg.beginStructure();
    arg >> tip.iconName >> tip.images >> tip.title >> tip.text;
    arg.endStructure();
    return arg;
}

namespace {

const QString WatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString WatcherPath = QStringLiteral("/StatusNotifierWatcher");
const QString ItemPath = QStringLiteral("/StatusNotifierItem");
const QString MenuPath = QStringLiteral("/MenuBar");
// Panels draw 16 to 48 pixels, twice that on scaled screens.
constexpr int LargestPixmap = 64;

void registerTypes()
{
    // The static's initialiser runs once, however often this is called. It has to run before the
    // object is exported, as QtDBus cannot marshal a type it does not know.
    static const bool registered = [] {
        qDBusRegisterMetaType<SniImage>();
        qDBusRegisterMetaType<SniImages>();
        qDBusRegisterMetaType<SniToolTip>();
        return true;
    }();
    static_cast<void>(registered);
}

// An icon that names no sizes, or only sizes wider than LargestPixmap, gives an empty list.
SniImages imagesOf(const QIcon &icon)
{
    SniImages images;
    for (const QSize &size : icon.availableSizes()) {
        if (size.width() > LargestPixmap)
            continue;
        // This format holds a pixel as one number in the machine's byte order. On a little-endian
        // machine 0x80FF0000 lies in memory as 00 00 FF 80, and qToBigEndian() below makes it 80
        // FF 00 00.
        const QImage image = icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
        if (image.isNull())
            continue;
        // Sized by the image and not by the size asked for, since pixmap() may return another. An
        // image of 22 by 22 takes 1936 bytes.
        SniImage out{image.width(), image.height(), QByteArray(qsizetype(image.width()) * image.height() * 4, '\0')};
        auto *target = reinterpret_cast<quint32 *>(out.pixels.data());
        for (int y = 0; y < image.height(); ++y) {
            const auto *line = reinterpret_cast<const quint32 *>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x)
                *target++ = qToBigEndian(line[x]);
        }
        images << out;
    }
    return images;
}

} // namespace

// The names of the properties, slots and signals here are the D-Bus interface itself, so renaming
// one breaks the panels. The adaptor is a child of the item, which is how ExportAdaptors finds it.
class StatusNotifierItemAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierItem")
    Q_PROPERTY(QString Category READ category)
    Q_PROPERTY(QString Id READ id)
    Q_PROPERTY(QString Title READ title)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(int WindowId READ windowId)
    Q_PROPERTY(QString IconThemePath READ empty)
    Q_PROPERTY(QDBusObjectPath Menu READ menu)
    Q_PROPERTY(bool ItemIsMenu READ itemIsMenu)
    Q_PROPERTY(QString IconName READ empty)
    Q_PROPERTY(QList<SniImage> IconPixmap READ iconPixmap)
    Q_PROPERTY(QString OverlayIconName READ empty)
    Q_PROPERTY(QList<SniImage> OverlayIconPixmap READ noImages)
    Q_PROPERTY(QString AttentionIconName READ empty)
    Q_PROPERTY(QList<SniImage> AttentionIconPixmap READ noImages)
    Q_PROPERTY(QString AttentionMovieName READ empty)
    Q_PROPERTY(SniToolTip ToolTip READ toolTip)
public:
    explicit StatusNotifierItemAdaptor(StatusNotifierItem *item) : QDBusAbstractAdaptor(item), item_(item)
    {
        // These signals carry no data; a panel that hears one reads the property again.
        connect(item, &StatusNotifierItem::iconChanged, this, &StatusNotifierItemAdaptor::NewIcon);
        connect(item, &StatusNotifierItem::toolTipChanged, this, &StatusNotifierItemAdaptor::NewToolTip);
    }

    QString category() const { return QStringLiteral("ApplicationStatus"); }
    QString id() const { return QStringLiteral("horolan"); }
    QString title() const { return QStringLiteral("Horolan"); }
    QString status() const { return QStringLiteral("Active"); }
    int windowId() const { return 0; }
    QString empty() const { return {}; }
    QDBusObjectPath menu() const
    {
        const QString path = item_->menuPath();
        // D-Bus does not allow an empty object path, so a placeholder stands for having no menu.
        return QDBusObjectPath(path.isEmpty() ? QStringLiteral("/NO_DBUSMENU") : path);
    }
    bool itemIsMenu() const { return false; }
    QList<SniImage> iconPixmap() const { return imagesOf(item_->icon()); }
    QList<SniImage> noImages() const { return {}; }
    // The hint as the embedded icon shows it, its lines in the title.
    SniToolTip toolTip() const { return SniToolTip{QString(), {}, item_->toolTip(), QString()}; }

public slots:
    void Activate(int, int) { item_->activate(); }
    void SecondaryActivate(int, int) { item_->secondaryActivate(); }
    void ContextMenu(int x, int y) { item_->contextMenu(x, y); }
    // The wheel does nothing on the icon.
    void Scroll(int, const QString &) {}

signals:
    void NewTitle();
    void NewIcon();
    void NewAttentionIcon();
    void NewOverlayIcon();
    void NewToolTip();
    void NewStatus(const QString &status);

private:
    StatusNotifierItem *item_;
};

StatusNotifierItem::StatusNotifierItem(std::function<QDBusConnection()> bus, QObject *parent)
    : DesktopIcon(parent), busSource_(std::move(bus))
{
    // Queued, so that the bus is opened from the event loop and not in the constructor. If
    // hosted() is called first, it starts the item sooner and this call does nothing.
    QMetaObject::invokeMethod(this, &StatusNotifierItem::start, Qt::QueuedConnection);
}

StatusNotifierItem::~StatusNotifierItem()
{
    withdraw();
    if (bus_ && exported_)
        bus_->unregisterObject(ItemPath);
}

// The process number keeps the name apart from other programs'. The ending is fixed, so two items
// in one process would claim the same name.
QString StatusNotifierItem::serviceName() const
{
    // Qt's own tray icons number theirs from 1.
    return QStringLiteral("org.kde.StatusNotifierItem-%1-0").arg(QCoreApplication::applicationPid());
}

QString StatusNotifierItem::menuPath() const
{
    return exporter_ ? exporter_->path() : QString();
}

// Starts the item if need be, so that the answer is the bus's and not the initial false. That
// first call waits for the bus and may emit hostChanged before it returns.
bool StatusNotifierItem::hosted()
{
    start();
    return watcherOwned_;
}

void StatusNotifierItem::start()
{
    if (started_)
        return;
    // Set before the work, because hostChanged is emitted further down and a receiver may call
    // hosted(), which comes back here.
    started_ = true;
    QDBusConnection bus = busSource_();
    if (bus.isConnected()) {
        bus_ = bus;
        watcher_ = new QDBusServiceWatcher(WatcherService, bus, QDBusServiceWatcher::WatchForOwnerChange, this);
        // The last argument is the name's new owner, empty when the service has gone.
        connect(
            watcher_, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString &, const QString &, const QString &owner) { watcherOwnerChanged(!owner.isEmpty()); });
        // Asked after the watch is in place, so that no change between the two is missed.
        watcherOwnerChanged(bus.interface()->isServiceRegistered(WatcherService));
    } else {
        // Having no bus is announced as well, so that whoever waits for hostChanged gets an
        // answer.
        watcherOwnerChanged(false);
    }
}

void StatusNotifierItem::watcherOwnerChanged(bool owned)
{
    // known_ makes the first report count as a change even when it is false, the value
    // watcherOwned_ starts with. If one watcher directly replaces another, owned is true twice:
    // the item is offered again, but hostChanged stays silent.
    const bool changed = !known_ || owned != watcherOwned_;
    known_ = true;
    watcherOwned_ = owned;
    // A watcher that came, or one started anew, knows nothing of the item.
    if (owned && shown_)
        offer();
    if (changed)
        emit hostChanged(owned);
}

// Runs for every new watcher and after being hidden. The flags skip what is already in place, so a
// later call may only have to take the name again and register.
void StatusNotifierItem::offer()
{
    if (!bus_)
        return;
    if (!exported_) {
        registerTypes();
        new StatusNotifierItemAdaptor(this);
        exported_ = bus_->registerObject(ItemPath, this, QDBusConnection::ExportAdaptors);
        // setMenu() makes no exporter before the object is exported, so a menu set earlier gets
        // its own here.
        if (menu_ && !exporter_)
            exporter_ = new DBusMenuExporter(menu_, *bus_, MenuPath, this);
    }
    // Taken after the export, so that a panel that finds the name also finds an object to read.
    if (!nameOwned_)
        nameOwned_ = bus_->registerService(serviceName());
    QDBusMessage call = QDBusMessage::createMethodCall(WatcherService, WatcherPath, WatcherService,
                                                       QStringLiteral("RegisterStatusNotifierItem"));
    call << serviceName();
    // The call does not wait, so a slow watcher cannot hold up the event loop.
    auto *reply = new QDBusPendingCallWatcher(bus_->asyncCall(call), this);
    connect(reply, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *answer) {
        answer->deleteLater();
        // A refusal is printed once in the item's life, even though each new watcher is asked.
        if (answer->isError() && !refusalSaid_) {
            refusalSaid_ = true;
            std::fprintf(stderr, "the notification area refused the icon: %s\n", qPrintable(answer->error().message()));
        }
    });
}

// Its bus name gone, every watcher drops the item.
void StatusNotifierItem::withdraw()
{
    if (bus_ && nameOwned_)
        bus_->unregisterService(serviceName());
    // The object stays exported; offer() takes the name again when the item is next shown.
    nameOwned_ = false;
}

void StatusNotifierItem::setShown(bool shown)
{
    if (shown == shown_)
        return;
    shown_ = shown;
    // Before the start the wish is only stored, and watcherOwnerChanged() looks at shown_ once the
    // watcher is known. The same happens when no watcher is there.
    if (!started_)
        return;
    if (shown && watcherOwned_)
        offer();
    else if (!shown)
        withdraw();
}

void StatusNotifierItem::setIcon(const QIcon &icon)
{
    // QIcon has no comparison, so every call counts as a change, unlike in setToolTip().
    icon_ = icon;
    emit iconChanged();
}

void StatusNotifierItem::setToolTip(const QString &text)
{
    if (text == toolTip_)
        return;
    toolTip_ = text;
    emit toolTipChanged();
}

void StatusNotifierItem::setMenu(QMenu *menu)
{
    if (menu == menu_)
        return;
    menu_ = menu;
    // The old exporter goes first, as the new one is given the same path. Without a menu none is
    // made, and menuPath() is then empty.
    delete exporter_;
    exporter_ = nullptr;
    if (exported_ && menu_)
        exporter_ = new DBusMenuExporter(menu_, *bus_, MenuPath, this);
}

void StatusNotifierItem::activate()
{
    emit pressed(Qt::LeftButton);
}

void StatusNotifierItem::secondaryActivate()
{
    emit pressed(Qt::MiddleButton);
}

// Only a panel that does not draw the exported menu asks for this one.
void StatusNotifierItem::contextMenu(int x, int y)
{
    // Directly connected receivers run before the menu opens. menu_ is tested afterwards, so it
    // may be replaced or deleted by them; popup() returns at once and does not hold up the panel's
    // call.
    emit pressed(Qt::RightButton);
    if (menu_)
        menu_->popup(QPoint(x, y));
}

#include "StatusNotifierItem.moc"
