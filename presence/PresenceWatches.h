#pragma once

#include <QObject>

#include <cstdint>
#include <optional>

namespace horolan::presence {

// Input idle, as one desktop reports it: once when no input came for the
// threshold, once when input comes again. Event-driven; nothing polls.
class IdleWatch : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Milliseconds since the last input, where the desktop tells at once.
    virtual std::optional<std::uint64_t> idleMs() const { return std::nullopt; }
    virtual void setThresholdMs(std::uint64_t ms) = 0;

signals:
    void idleReached(std::uint64_t idleMs);
    void inputAgain();
};

// A state the desktop reports with its changes: the screen locked, an idle
// inhibitor held.
class StateWatch : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Reads the state afresh, where its changes are not announced.
    virtual void refresh() {}

signals:
    // Every reading, changed or not.
    void reported(bool on);
};

} // namespace horolan::presence
