// A stand-in StatusNotifierWatcher for the desktop tests: it owns the
// watcher's name on the session bus, says a host is registered (so Qt shows
// its tray icon over D-Bus, as on KDE Plasma or GNOME with AppIndicator), and
// answers commands on standard input with one JSON line each:
//   tooltip | menu | icon | activate | call METHOD (SecondaryActivate, Scroll) | click LABEL
// Registrations are reported as {"registered": "<service>", "path": "..."}.

#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSocketNotifier>
#include <QStringList>

#include <cstdio>
#include <iostream>
#include <string>

namespace {

// Turns lines on standard input into blocking D-Bus calls to a tray item and prints the outcome as
// compact JSON, flushed at once so that a reader on a pipe is not kept waiting. A registration
// call fills the global item with a service and path, and the commands address whichever item
// registered last, so they need a registration first. Replies with nested types arrive as
// QDBusArgument streams, which the read functions take apart strictly in the order of their
// signatures. Registrations and lost services are reported from the same event loop, between the
// answers to commands.
void say(const QJsonObject &object)
{
    std::printf("%s\n", QJsonDocument(object).toJson(QJsonDocument::Compact).constData());
    std::fflush(stdout);
}

struct Item {
    QString service;
    QString path = QStringLiteral("/StatusNotifierItem");
};
Item item;

// Reads one property of the current item through the standard Properties interface. Get wraps its
// value in a variant, which is unwrapped here. An error, or no reply within 5000 milliseconds,
// gives an invalid QVariant, which callers see as an empty string, path or array.
QVariant property(const QString &name)
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        item.service, item.path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    call << QStringLiteral("org.kde.StatusNotifierItem") << name;
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 5000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return reply.arguments().first().value<QDBusVariant>().variant();
}

// a(iiay): the sizes of the well-formed pixmaps
QJsonArray readPixmaps(const QDBusArgument &arg)
{
    // Lists widths only. Each entry is read to its end even when it is left out, because the
    // caller may go on reading the same stream behind the array.
    QJsonArray sizes;
    arg.beginArray();
    while (!arg.atEnd()) {
        int w = 0, h = 0;
        QByteArray bytes;
        arg.beginStructure();
        arg >> w >> h >> bytes;
        arg.endStructure();
        // Four bytes a pixel: a 22 by 22 pixmap needs 1936 bytes, and with any other length it is
        // not listed. Widening w first keeps the product from overflowing int.
        if (bytes.size() == qsizetype(w) * h * 4)
            sizes.append(w);
    }
    arg.endArray();
    return sizes;
}

// A property that could not be read does not convert to QDBusArgument and gives an empty array,
// the same as an item without pixmaps.
QJsonArray pixmapSizes(const QVariant &value)
{
    return value.canConvert<QDBusArgument>() ? readPixmaps(value.value<QDBusArgument>()) : QJsonArray();
}

// (sa(iiay)ss): icon name, pixmaps, title, text
QJsonObject toolTip()
{
    QJsonObject result;
    const QVariant value = property(QStringLiteral("ToolTip"));
    // After a failed read the result stays an empty object, without the title and text keys.
    if (!value.canConvert<QDBusArgument>())
        return result;
    const QDBusArgument arg = value.value<QDBusArgument>();
    QString icon, title, text;
    arg.beginStructure();
    arg >> icon;
    // The icon name and the pixmaps are not reported, but they stand before the title in the
    // stream and have to be read to reach it.
    readPixmaps(arg);
    arg >> title >> text;
    arg.endStructure();
    result[QStringLiteral("title")] = title;
    result[QStringLiteral("text")] = text;
    return result;
}

// (ia{sv}av): an entry's id, what a panel draws of it, and its children, recursively.
QJsonObject menuNode(const QDBusArgument &arg)
{
    int id = 0;
    QVariantMap properties;
    QJsonArray children;
    arg.beginStructure();
    arg >> id >> properties;
    arg.beginArray();
    while (!arg.atEnd()) {
        QDBusVariant child;
        arg >> child;
        // Each child comes wrapped in a variant of its own, holding another structure of this same
        // form. An empty children array ends the recursion.
        children.append(menuNode(child.variant().value<QDBusArgument>()));
    }
    arg.endArray();
    arg.endStructure();
    QJsonObject node{{QStringLiteral("id"), id},
                     {QStringLiteral("label"), properties.value(QStringLiteral("label")).toString()},
                     {QStringLiteral("children"), children}};
    // Optional properties are copied only when the item sent them, so a test can tell a missing
    // key from an empty or false value.
    for (const char *key : {"type", "toggle-type", "children-display"})
        if (properties.contains(QLatin1String(key)))
            node[QLatin1String(key)] = properties.value(QLatin1String(key)).toString();
    for (const char *key : {"enabled", "visible"})
        if (properties.contains(QLatin1String(key)))
            node[QLatin1String(key)] = properties.value(QLatin1String(key)).toBool();
    if (properties.contains(QStringLiteral("toggle-state")))
        node[QStringLiteral("toggle-state")] = properties.value(QStringLiteral("toggle-state")).toInt();
    // A PNG, as the panel would draw it
    const QByteArray png = properties.value(QStringLiteral("icon-data")).toByteArray();
    // True or false by the first four bytes alone; the picture is not decoded. Without icon data
    // the key is left out.
    if (!png.isEmpty())
        node[QStringLiteral("icon-png")] = png.startsWith("\x89PNG");
    return node;
}

// Searches depth first and returns the first entry whose label matches exactly, including any
// mnemonic underscore the item sent. 0 stands for no match, which also lets the loop move on to
// the next child; the menu's root has the id 0 itself.
int idOf(const QJsonObject &node, const QString &label)
{
    if (node.value(QStringLiteral("label")).toString() == label)
        return node.value(QStringLiteral("id")).toInt();
    for (const QJsonValue &child : node.value(QStringLiteral("children")).toArray())
        if (const int id = idOf(child.toObject(), label))
            return id;
    return 0;
}

// A failed call gives ok false with the bus's message. Where a local variable is also called reply
// it hides this function, so those places build their answer by hand.
QJsonObject reply(const QDBusMessage &message)
{
    return {{QStringLiteral("ok"), message.type() == QDBusMessage::ReplyMessage},
            {QStringLiteral("error"), message.errorMessage()}};
}

// Asks for the menu's path first, then for its layout. The result always has the path; it has a
// layout on success, and an error instead if the call failed. With an empty path it has neither.
QJsonObject menu()
{
    QJsonObject result;
    const QVariant path = property(QStringLiteral("Menu"));
    const QString menuPath = path.value<QDBusObjectPath>().path();
    result[QStringLiteral("path")] = menuPath;
    if (menuPath.isEmpty())
        return result;
    QDBusMessage call = QDBusMessage::createMethodCall(item.service, menuPath, QStringLiteral("com.canonical.dbusmenu"),
                                                       QStringLiteral("GetLayout"));
    // Parent 0 is the root, depth -1 asks for all levels, and an empty list of names asks for all
    // properties.
    call << 0 << -1 << QStringList();
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 5000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() < 2) {
        result[QStringLiteral("error")] = reply.errorMessage();
        return result;
    }
    // The reply's first argument is the layout's revision, the second the layout itself.
    result[QStringLiteral("layout")] = menuNode(reply.arguments().at(1).value<QDBusArgument>());
    return result;
}

} // namespace

// Attached to a plain QObject, whose registration on the bus exports this adaptor's properties,
// slots and signals under the interface named here.
class Watcher : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
public:
    explicit Watcher(QObject *parent) : QDBusAbstractAdaptor(parent) {}
    QStringList items() const { return items_; }
    bool hostRegistered() const { return true; }
    int protocolVersion() const { return 0; }

public slots:
    // QtDBus fills in the trailing message parameter itself; it is not part of the method's
    // signature on the bus, and supplies the caller's unique name.
    void RegisterStatusNotifierItem(const QString &serviceOrPath, const QDBusMessage &message)
    {
        // An item names its service, or only its path (then the caller is the service).
        item.service = serviceOrPath.startsWith(u'/') ? message.service() : serviceOrPath;
        item.path = serviceOrPath.startsWith(u'/') ? serviceOrPath : QStringLiteral("/StatusNotifierItem");
        // Service and path are joined without a separator, as the path brings its slash: ":1.42"
        // gives ":1.42/StatusNotifierItem".
        items_ << item.service + item.path;
        // Gone with its bus name, as a panel drops it.
        auto *gone = new QDBusServiceWatcher(item.service, QDBusConnection::sessionBus(),
                                             QDBusServiceWatcher::WatchForUnregistration, this);
        // There is one such object for each registration, so a service that registers twice is
        // also reported twice when it goes.
        connect(gone, &QDBusServiceWatcher::serviceUnregistered, this, [gone](const QString &service) {
            say({{QStringLiteral("unregistered"), service}});
            // This runs inside a signal of the object itself, so it may only be deleted once
            // control is back in the event loop.
            gone->deleteLater();
        });
        emit StatusNotifierItemRegistered(item.service);
        say({{QStringLiteral("registered"), item.service}, {QStringLiteral("path"), item.path}});
    }
    void RegisterStatusNotifierHost(const QString &) {}

signals:
    void StatusNotifierItemRegistered(const QString &service);
    void StatusNotifierItemUnregistered(const QString &service);
    void StatusNotifierHostRegistered();

private:
    QStringList items_;
};

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QDBusConnection bus = QDBusConnection::sessionBus();
    QObject root;
    new Watcher(&root);
    // The object goes on the bus before the name, so a program that sees the name appear can call
    // it at once. Registering the name fails if another process owns it, such as a desktop's own
    // watcher.
    if (!bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), &root)
        || !bus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher"))) {
        std::fprintf(stderr, "sni-watcher: cannot own the watcher's name: %s\n", qPrintable(bus.lastError().message()));
        return 1;
    }
    say({{QStringLiteral("ready"), true}});

    // One activation takes one line and answers it before returning, since the D-Bus calls block.
    // A driver should wait for each answer before it sends the next command.
    QSocketNotifier input(0, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        std::string line;
        // End of input ends the program, so it does not outlive the test that holds the pipe.
        if (!std::getline(std::cin, line)) {
            app.quit();
            return;
        }
        const QString command = QString::fromStdString(line).trimmed();
        if (command == QLatin1String("tooltip")) {
            say({{QStringLiteral("tooltip"), toolTip()}});
        } else if (command == QLatin1String("menu")) {
            say({{QStringLiteral("menu"), menu()}});
        } else if (command == QLatin1String("icon")) {
            say({{QStringLiteral("icon"),
                  QJsonObject{{QStringLiteral("name"), property(QStringLiteral("IconName")).toString()},
                              {QStringLiteral("pixmaps"), pixmapSizes(property(QStringLiteral("IconPixmap")))},
                              {QStringLiteral("status"), property(QStringLiteral("Status")).toString()}}}});
        } else if (command == QLatin1String("activate")) {
            QDBusMessage call = QDBusMessage::createMethodCall(
                item.service, item.path, QStringLiteral("org.kde.StatusNotifierItem"), QStringLiteral("Activate"));
            call << 10 << 10;
            const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 5000);
            say({{QStringLiteral("activated"), reply.type() == QDBusMessage::ReplyMessage},
                 {QStringLiteral("error"), reply.errorMessage()}});
        } else if (command.startsWith(QLatin1String("call "))) {
            // The other presses a panel passes on: the middle button, the wheel.
            const QString method = command.mid(5);
            QDBusMessage call = QDBusMessage::createMethodCall(item.service, item.path,
                                                               QStringLiteral("org.kde.StatusNotifierItem"), method);
            // Scroll takes a distance and an orientation; the other methods are sent the x and y
            // of a screen position.
            if (method == QLatin1String("Scroll"))
                call << 120 << QStringLiteral("vertical");
            else
                call << 10 << 10;
            say({{QStringLiteral("called"), reply(QDBusConnection::sessionBus().call(call, QDBus::Block, 5000))}});
        } else if (command.startsWith(QLatin1String("click "))) {
            // The layout is fetched afresh for each click, so the id belongs to the menu as it is
            // now. If the fetch failed, the layout is empty and the id is 0.
            const QJsonObject layout = menu().value(QStringLiteral("layout")).toObject();
            const int id = idOf(layout, command.mid(6));
            QDBusMessage call = QDBusMessage::createMethodCall(
                item.service, property(QStringLiteral("Menu")).value<QDBusObjectPath>().path(),
                QStringLiteral("com.canonical.dbusmenu"), QStringLiteral("Event"));
            // The types have to match the method's signature: the event's data must travel as a
            // variant, and the timestamp as an unsigned integer, hence 0u.
            call << id << QStringLiteral("clicked") << QVariant::fromValue(QDBusVariant(0)) << 0u;
            QJsonObject result = reply(QDBusConnection::sessionBus().call(call, QDBus::Block, 5000));
            // Reported with the outcome so that a test can see a label that was not found, which
            // shows as 0.
            result[QStringLiteral("id")] = id;
            say({{QStringLiteral("clicked"), result}});
        } else {
            // Unknown commands are answered too, so a driver waiting for its line is not left
            // hanging.
            say({{QStringLiteral("unknown"), command}});
        }
    });
    return app.exec();
}

#include "sni_watcher.moc"
