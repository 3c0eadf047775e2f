#pragma once

#include "presence/PresenceWatches.h"

#include <QDBusConnection>
#include <QString>
#include <QVariantMap>

namespace horolan::presence {

// A property of logind on the system bus, read at start and at each
// PropertiesChanged of its object; a watch without logind reports nothing.
class LogindProperty : public StateWatch {
    Q_OBJECT
public:
    void refresh() override;

protected:
    LogindProperty(QString interface, QString property, QObject *parent);
    // The object to watch is known; reads the property now.
    void watch(const QString &path);
    virtual bool on(const QVariant &value) const = 0;

private slots:
    void propertiesChanged(const QString &interface, const QVariantMap &changed, const QStringList &invalidated);

private:
    QDBusConnection bus_;
    QString interface_, property_, path_;
};

// The session's screen lock: LockedHint of this process's logind session.
class LogindSessionLock : public LogindProperty {
    Q_OBJECT
public:
    explicit LogindSessionLock(QObject *parent = nullptr);

protected:
    bool on(const QVariant &value) const override { return value.toBool(); }
};

// Idle inhibitors held through logind ("idle" among BlockInhibited). logind
// does not announce them everywhere: the meter reads them when they matter.
class LogindIdleInhibitors : public LogindProperty {
    Q_OBJECT
public:
    explicit LogindIdleInhibitors(QObject *parent = nullptr);

protected:
    bool on(const QVariant &value) const override;
};

} // namespace horolan::presence
