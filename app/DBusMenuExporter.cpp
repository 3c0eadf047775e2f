/*
 * Serves a live QMenu over D-Bus to a panel that draws it itself. The exporter numbers the entries
 * and filters the menus' events; a change marks what is dirty and queues one flush, whose signal
 * the adaptor passes on to the bus. In the other direction the panel's calls arrive at the
 * adaptor, which reads the actions afresh for every answer and turns clicks and openings back into
 * what the menu's owner listens for. The revision number ties both ways together: it tells the
 * panel whether the layout it holds is still current.
 */
#include "app/DBusMenuExporter.h"

#include <QAction>
#include <QActionEvent>
#include <QActionGroup>
#include <QBuffer>
#include <QDBusAbstractAdaptor>
#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QPixmap>

#include <algorithm>
#include <utility>

// The shapes com.canonical.dbusmenu speaks in.
struct DBusMenuLayoutItem { // (ia{sv}av)
    int id = 0;
    QVariantMap properties;
    QList<DBusMenuLayoutItem> children;
};
struct DBusMenuItem { // (ia{sv})
    int id = 0;
    QVariantMap properties;
};
struct DBusMenuItemKeys { // (ias)
    int id = 0;
    QStringList names;
};
struct DBusMenuEvent { // (isvu)
    int id = 0;
    QString eventId;
    QDBusVariant data;
    uint timestamp = 0;
};
Q_DECLARE_METATYPE(DBusMenuLayoutItem)
Q_DECLARE_METATYPE(DBusMenuItem)
Q_DECLARE_METATYPE(DBusMenuItemKeys)
Q_DECLARE_METATYPE(DBusMenuEvent)

// Beside their types, where QtDBus finds them.
QDBusArgument &operator<<(QDBusArgument &arg, const DBusMenuLayoutItem &item)
{
    arg.beginStructure();
    arg << item.id << item.properties;
    // Children travel as variants because a D-Bus signature cannot contain itself; each variant
    // holds one more (ia{sv}av).
    arg.beginArray(QMetaType::fromType<QDBusVariant>());
    for (const DBusMenuLayoutItem &child : item.children)
        arg << QDBusVariant(QVariant::fromValue(child));
    arg.endArray();
    arg.endStructure();
    return arg;
}

const QDBusArgument &operator>>(const QDBusArgument &arg, DBusMenuLayoutItem &item)
{
    arg.beginStructure();
    arg >> item.id >> item.properties;
    arg.beginArray();
    item.children.clear();
    while (!arg.atEnd()) {
        QDBusVariant child;
        arg >> child;
        // The variant still holds packed data; the cast unpacks it through this same operator, one
        // level deeper.
        item.children << qdbus_cast<DBusMenuLayoutItem>(child.variant());
    }
    arg.endArray();
    arg.endStructure();
    return arg;
}

QDBusArgument &operator<<(QDBusArgument &arg, const DBusMenuItem &item)
{
    arg.beginStructure();
    arg << item.id << item.properties;
    arg.endStructure();
    return arg;
}

const QDBusArgument &operator>>(const QDBusArgument &arg, DBusMenuItem &item)
{
    arg.beginStructure();
    arg >> item.id >> item.properties;
    arg.endStructure();
    return arg;
}

QDBusArgument &operator<<(QDBusArgument &arg, const DBusMenuItemKeys &keys)
{
    arg.beginStructure();
    arg << keys.id << keys.names;
    arg.endStructure();
    return arg;
}

const QDBusArgument &operator>>(const QDBusArgument &arg, DBusMenuItemKeys &keys)
{
    arg.beginStructure();
    arg >> keys.id >> keys.names;
    arg.endStructure();
    return arg;
}

QDBusArgument &operator<<(QDBusArgument &arg, const DBusMenuEvent &event)
{
    arg.beginStructure();
    // The order of the fields is the wire format (isvu) and must be the same in both operators.
    arg << event.id << event.eventId << event.data << event.timestamp;
    arg.endStructure();
    return arg;
}

const QDBusArgument &operator>>(const QDBusArgument &arg, DBusMenuEvent &event)
{
    arg.beginStructure();
    arg >> event.id >> event.eventId >> event.data >> event.timestamp;
    arg.endStructure();
    return arg;
}

namespace {

void registerTypes()
{
    // A static local runs the lambda on the first call only, so further exporters cost nothing
    // here.
    static const bool registered = [] {
        qDBusRegisterMetaType<DBusMenuLayoutItem>();
        qDBusRegisterMetaType<DBusMenuItem>();
        qDBusRegisterMetaType<QList<DBusMenuItem>>();
        qDBusRegisterMetaType<DBusMenuItemKeys>();
        qDBusRegisterMetaType<QList<DBusMenuItemKeys>>();
        qDBusRegisterMetaType<DBusMenuEvent>();
        qDBusRegisterMetaType<QList<DBusMenuEvent>>();
        return true;
    }();
    static_cast<void>(registered);
}

// Kept only where the panel needs them; the rest are sent as removed when an
// entry loses them, so that a panel never keeps a stale one.
const QStringList OptionalKeys = {QStringLiteral("icon-data"), QStringLiteral("toggle-type"),
                                  QStringLiteral("toggle-state"), QStringLiteral("children-display")};

QVariantMap filtered(const QVariantMap &properties, const QStringList &names)
{
    // An empty list of names asks for everything; a name the entry does not have is left out of
    // the answer.
    if (names.isEmpty())
        return properties;
    QVariantMap kept;
    for (const QString &name : names)
        if (properties.contains(name))
            kept.insert(name, properties.value(name));
    return kept;
}

QByteArray pngOf(const QIcon &icon)
{
    const QPixmap pixmap = icon.pixmap(16);
    if (pixmap.isNull())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    pixmap.save(&buffer, "PNG");
    return bytes;
}

} // namespace

namespace horolan::dbusmenu {

// Walks the text once and turns Qt's mark into the panel's: "&Save_as" becomes "_Save__as", and
// "R&&D" becomes "R&D".
QString label(const QString &actionText)
{
    QString result;
    result.reserve(actionText.size());
    for (qsizetype i = 0; i < actionText.size(); ++i) {
        const QChar c = actionText.at(i);
        if (c == u'&') {
            // "&&" is a plain ampersand; "&x" marks x; a lone trailing "&" is dropped.
            if (i + 1 < actionText.size() && actionText.at(i + 1) == u'&') {
                result += u'&';
                // Steps over the second ampersand, which would otherwise be read as a mark for the
                // letter after it.
                ++i;
            } else if (i + 1 < actionText.size()) {
                result += u'_';
            }
        } else if (c == u'_') {
            // Doubled, since a single underscore would mark the next letter.
            result += QStringLiteral("__");
        } else {
            result += c;
        }
    }
    return result;
}

QVariantMap properties(const QAction &action)
{
    QVariantMap map;
    // Both are put in even at their usual values, so that an entry shown or enabled again
    // overwrites what the panel holds. Keys that can be missing from the map of a plain entry
    // belong in OptionalKeys instead.
    map.insert(QStringLiteral("visible"), action.isVisible());
    map.insert(QStringLiteral("enabled"), action.isEnabled());
    // A separator has no label, icon, check mark or submenu to tell of.
    if (action.isSeparator()) {
        map.insert(QStringLiteral("type"), QStringLiteral("separator"));
        return map;
    }
    map.insert(QStringLiteral("label"), label(action.text()));
    if (!action.icon().isNull() && action.isIconVisibleInMenu())
        if (const QByteArray png = pngOf(action.icon()); !png.isEmpty())
            map.insert(QStringLiteral("icon-data"), png);
    if (action.isCheckable()) {
        const QActionGroup *group = action.actionGroup();
        // Entries of an exclusive group rule each other out, so they are drawn as radio buttons; a
        // group without exclusion keeps check marks.
        const bool radio = group && group->exclusionPolicy() != QActionGroup::ExclusionPolicy::None;
        map.insert(QStringLiteral("toggle-type"), radio ? QStringLiteral("radio") : QStringLiteral("checkmark"));
        map.insert(QStringLiteral("toggle-state"), action.isChecked() ? 1 : 0);
    }
    if (action.menu())
        map.insert(QStringLiteral("children-display"), QStringLiteral("submenu"));
    return map;
}

} // namespace horolan::dbusmenu

// The face of the exporter on the bus. QtDBus publishes the public slots, signals and properties
// under their own names and signatures, so renaming one or changing its parameters changes the
// protocol.
class DBusMenuAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.canonical.dbusmenu")
    Q_PROPERTY(uint Version READ version)
    Q_PROPERTY(QString TextDirection READ textDirection)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(QStringList IconThemePath READ iconThemePath)
public:
    explicit DBusMenuAdaptor(DBusMenuExporter *exporter) : QDBusAbstractAdaptor(exporter), exporter_(exporter)
    {
        // The exporter's signals are not exported themselves; they reach the bus by way of the
        // adaptor's.
        connect(exporter, &DBusMenuExporter::layoutChanged, this, &DBusMenuAdaptor::LayoutUpdated);
        connect(exporter, &DBusMenuExporter::propertiesChanged, this, &DBusMenuAdaptor::sendProperties);
    }

    uint version() const { return 3; }
    QString textDirection() const
    {
        return QGuiApplication::layoutDirection() == Qt::RightToLeft ? QStringLiteral("rtl") : QStringLiteral("ltr");
    }
    QString status() const { return QStringLiteral("normal"); }
    QStringList iconThemePath() const { return {}; }

public slots:
    // The return value goes first in the reply and the reference parameter second: revision, then
    // layout.
    uint GetLayout(int parentId, int recursionDepth, const QStringList &propertyNames, DBusMenuLayoutItem &layout)
    {
        layout = layoutOf(parentId, recursionDepth, propertyNames);
        return exporter_->revision();
    }

    QList<DBusMenuItem> GetGroupProperties(const QList<int> &ids, const QStringList &propertyNames)
    {
        QList<DBusMenuItem> items;
        for (int id : ids)
            if (id == 0 || exporter_->action(id))
                items << DBusMenuItem{id, filtered(propertiesOf(id), propertyNames)};
        return items;
    }

    QDBusVariant GetProperty(int id, const QString &name) { return QDBusVariant(propertiesOf(id).value(name)); }

    // An unknown id is dropped here without an answer; EventGroup lists it among its errors.
    void Event(int id, const QString &eventId, const QDBusVariant &, uint) { handle(id, eventId); }

    QList<int> EventGroup(const QList<DBusMenuEvent> &events)
    {
        QList<int> errors;
        for (const DBusMenuEvent &event : events)
            if (!handle(event.id, event.eventId))
                errors << event.id;
        return errors;
    }

    bool AboutToShow(int id) { return opening(id); }

    // Sorts the ids into those whose layout changed on opening, returned, and unknown ones, in
    // idErrors. A known entry without a submenu lands in neither.
    QList<int> AboutToShowGroup(const QList<int> &ids, QList<int> &idErrors)
    {
        QList<int> updates;
        for (int id : ids) {
            if (id != 0 && !exporter_->action(id))
                idErrors << id;
            else if (opening(id))
                updates << id;
        }
        return updates;
    }

signals:
    void ItemsPropertiesUpdated(const QList<DBusMenuItem> &updatedProps, const QList<DBusMenuItemKeys> &removedProps);
    void LayoutUpdated(uint revision, int parent);
    void ItemActivationRequested(int id, uint timestamp);

private:
    QVariantMap propertiesOf(int id) const
    {
        if (id == 0)
            return {{QStringLiteral("children-display"), QStringLiteral("submenu")}};
        const QAction *action = exporter_->action(id);
        return action ? horolan::dbusmenu::properties(*action) : QVariantMap();
    }

    // Builds the tree by calling itself for each child. Depth 0 gives the entry alone, 1 adds its
    // direct children, and a negative depth is passed on unchanged and so reaches every level.
    DBusMenuLayoutItem layoutOf(int id, int depth, const QStringList &names)
    {
        DBusMenuLayoutItem item{id, filtered(propertiesOf(id), names), {}};
        if (depth == 0)
            return item;
        if (QMenu *menu = exporter_->menuOf(id)) {
            // A submenu met here for the first time is watched from now on, so that later changes
            // to what the panel is told do not go unnoticed.
            exporter_->watch(menu);
            for (QAction *child : menu->actions())
                item.children << layoutOf(exporter_->id(child), depth < 0 ? depth : depth - 1, names);
        }
        return item;
    }

    // A click runs the entry after the answer has gone: a command that opens
    // a modal box would otherwise keep the panel waiting.
    bool handle(int id, const QString &eventId)
    {
        QAction *action = exporter_->action(id);
        // Id 0 has no action but can be opened and closed, so only other ids without one are
        // errors.
        if (id != 0 && !action)
            return false;
        // A click on a disabled entry or on one with a submenu runs nothing, yet still counts as
        // handled since the id is known.
        if (eventId == QLatin1String("clicked") && action && action->isEnabled() && !action->menu())
            QMetaObject::invokeMethod(action, &QAction::trigger, Qt::QueuedConnection);
        else if (eventId == QLatin1String("opened"))
            opening(id);
        else if (eventId == QLatin1String("closed"))
            if (QMenu *menu = exporter_->menuOf(id))
                emit menu->aboutToHide();
        return true;
    }

    // Whatever the menu changes as it opens reaches the panel as a new layout.
    bool opening(int id)
    {
        QMenu *menu = exporter_->menuOf(id);
        if (!menu)
            return false;
        // Handlers of aboutToShow that add or remove entries raise the revision before the emit
        // returns, because eventFilter does so at once. From revision 4, two entries added give 6
        // and the answer true. A changed label alone leaves the number as it is and goes out later
        // through propertiesChanged.
        const uint before = exporter_->revision();
        // The panel draws the menu, so the signal is emitted by hand for code that fills the menu
        // as it opens.
        emit menu->aboutToShow();
        // Comes after the handlers, to take in submenus they have just added.
        exporter_->watch(menu);
        return exporter_->revision() != before;
    }

    void sendProperties(const QList<int> &ids)
    {
        QList<DBusMenuItem> updated;
        QList<DBusMenuItemKeys> removed;
        for (int id : ids) {
            const QVariantMap properties = propertiesOf(id);
            // An entry deleted between its change and the flush has no properties and is left out.
            if (properties.isEmpty())
                continue;
            updated << DBusMenuItem{id, properties};
            QStringList gone;
            // An entry gets its whole map sent, and every optional key not in it named as removed.
            // A check mark entry that loses its icon sends icon-data and children-display as
            // removed.
            for (const QString &key : OptionalKeys)
                if (!properties.contains(key))
                    gone << key;
            if (!gone.isEmpty())
                removed << DBusMenuItemKeys{id, gone};
        }
        if (!updated.isEmpty())
            emit ItemsPropertiesUpdated(updated, removed);
    }

    // The parent, which owns this adaptor.
    DBusMenuExporter *exporter_;
};

DBusMenuExporter::DBusMenuExporter(QMenu *menu, QDBusConnection bus, const QString &path, QObject *parent)
    : QObject(parent), menu_(menu), bus_(std::move(bus)), path_(path)
{
    // The order counts: the types must be known to QtDBus and the adaptor in place before
    // registerObject opens the path to callers.
    registerTypes();
    new DBusMenuAdaptor(this);
    if (menu_)
        watch(menu_);
    bus_.registerObject(path_, this, QDBusConnection::ExportAdaptors);
}

DBusMenuExporter::~DBusMenuExporter()
{
    bus_.unregisterObject(path_);
}

QAction *DBusMenuExporter::action(int id) const
{
    // Ids run from 1 to the size of the list. The guarded pointer turns null when its action is
    // deleted, so an old id finds nothing rather than another entry.
    return id > 0 && id <= actions_.size() ? actions_.at(id - 1).data() : nullptr;
}

qsizetype DBusMenuExporter::placeOf(const QAction *action) const
{
    for (qsizetype i = 0; i < actions_.size(); ++i)
        if (actions_.at(i) == action)
            return i;
    return -1;
}

int DBusMenuExporter::id(QAction *action)
{
    // Ids follow the order of first sight, not the order in the menu: the first action seen gets
    // 1, and moving it later leaves it at 1.
    qsizetype place = placeOf(action);
    if (place < 0) {
        place = actions_.size();
        actions_ << action;
    }
    return int(place) + 1;
}

QMenu *DBusMenuExporter::menuOf(int id) const
{
    if (id == 0)
        return menu_;
    const QAction *entry = action(id);
    return entry ? entry->menu() : nullptr;
}

void DBusMenuExporter::watch(QMenu *menu)
{
    // The filter and the destroyed connection are set once per menu, but the entries below are
    // walked on every call, since submenus may have come since.
    if (!watched_.contains(menu)) {
        watched_ << menu;
        menu->installEventFilter(this);
        // The pointer is only compared here. Left in the list, it could make a new menu at the
        // same address pass for a watched one.
        connect(menu, &QObject::destroyed, this, [this, menu] { watched_.removeAll(menu); });
    }
    for (QAction *entry : menu->actions())
        if (QMenu *sub = entry->menu())
            watch(sub);
}

bool DBusMenuExporter::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::ActionAdded && type != QEvent::ActionRemoved && type != QEvent::ActionChanged)
        return QObject::eventFilter(watched, event);
    QAction *entry = static_cast<QActionEvent *>(event)->action();
    bool layoutChange = type != QEvent::ActionChanged;
    if (type == QEvent::ActionChanged) {
        // An entry without an id has not been told to the panel yet, so its change is of no
        // interest. The list holds each id once.
        if (const qsizetype place = placeOf(entry); place >= 0 && !changed_.contains(int(place) + 1))
            changed_ << int(place) + 1;
        // An entry given a submenu changes the layout.
        layoutChange = entry->menu() && !watched_.contains(entry->menu());
    }
    if (layoutChange) {
        layoutDirty_ = true;
        // At once, so that a menu changed while it opens is answered as changed.
        ++revision_;
        // A removed entry takes its submenu with it, so that is not newly watched.
        if (QMenu *sub = entry->menu(); sub && type != QEvent::ActionRemoved)
            watch(sub);
    }
    // All changes up to the next turn of the event loop share one flush: ten added entries raise
    // the revision by ten but send one layoutChanged with the last number.
    if (!flushQueued_) {
        flushQueued_ = true;
        QMetaObject::invokeMethod(this, &DBusMenuExporter::flush, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

void DBusMenuExporter::flush()
{
    // Cleared before any signal goes out, so that a change made by a receiver queues a flush of
    // its own.
    flushQueued_ = false;
    if (layoutDirty_) {
        layoutDirty_ = false;
        // A new layout for parent 0 makes the panel read the whole menu again, properties
        // included, so single changes need no message.
        changed_.clear();
        emit layoutChanged(revision_, 0);
        return;
    }
    if (!changed_.isEmpty()) {
        // Takes the ids and leaves the list empty before the signal, so changes made while it is
        // handled count for the next flush.
        QList<int> ids = std::exchange(changed_, {});
        std::sort(ids.begin(), ids.end());
        emit propertiesChanged(ids);
    }
}

#include "DBusMenuExporter.moc"
