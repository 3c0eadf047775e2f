#pragma once

#include <QAction>
#include <QDBusConnection>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QList>
#include <QString>
#include <QVariantMap>

namespace horolan::dbusmenu {

// A label as the desktop's menus take it: their mnemonic mark is "_".
QString label(const QString &actionText);
// What a panel draws of one entry: kind, label, icon, enabled, shown,
// check mark and whether it opens a submenu.
QVariantMap properties(const QAction &action);

} // namespace horolan::dbusmenu

// A QMenu offered on D-Bus as com.canonical.dbusmenu, for a panel to draw
// with its own menus: its entries, their icons, submenus, enabled states and
// check marks, followed as the menu changes; a click runs the entry.
class DBusMenuExporter : public QObject {
    Q_OBJECT
public:
    DBusMenuExporter(QMenu *menu, QDBusConnection bus, const QString &path, QObject *parent = nullptr);
    ~DBusMenuExporter() override;

    QString path() const { return path_; }

    // The entry behind an id (0 is the menu itself); null for none.
    QAction *action(int id) const;
    // The entry's id, given at its first sight.
    int id(QAction *action);
    QMenu *menuOf(int id) const;
    QMenu *rootMenu() const { return menu_; }
    uint revision() const { return revision_; }

    // Watches the menu and its entries' submenus for changes.
    void watch(QMenu *menu);

signals:
    void layoutChanged(uint revision, int parent);
    void propertiesChanged(const QList<int> &ids);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void flush();

    // The id of an entry is its place here plus one; a gone entry's id is
    // never given again. A menu's few entries are found by a walk.
    qsizetype placeOf(const QAction *action) const;

    QPointer<QMenu> menu_;
    QDBusConnection bus_;
    QString path_;
    QList<QPointer<QAction>> actions_;
    QList<QMenu *> watched_;
    uint revision_ = 1;
    bool layoutDirty_ = false;
    QList<int> changed_;
    bool flushQueued_ = false;
};
