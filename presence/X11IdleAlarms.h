#pragma once

#include "presence/PresenceWatches.h"

#include <QAbstractNativeEventFilter>

#include <cstdint>
#include <memory>

struct xcb_connection_t;

namespace horolan::presence {

// Input idle of an X11 session: two alarms on the X server's IDLETIME
// counter (SYNC extension), one for "idle reached the threshold", one for
// "input again", whose events come through the program's own connection.
class X11IdleAlarms : public IdleWatch, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    // Nothing when the connection's server has no IDLETIME counter.
    static std::unique_ptr<X11IdleAlarms> create(xcb_connection_t *connection);
    ~X11IdleAlarms() override;

    std::optional<std::uint64_t> idleMs() const override;
    void setThresholdMs(std::uint64_t ms) override;
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    X11IdleAlarms(xcb_connection_t *connection, std::uint32_t counter, std::uint8_t firstEvent);
    void arm(std::uint32_t alarm, bool create, std::uint32_t testType);

    xcb_connection_t *connection_;
    std::uint32_t counter_;
    std::uint8_t alarmNotify_;
    std::uint32_t idleAlarm_ = 0;
    std::uint32_t inputAlarm_ = 0;
    std::uint64_t thresholdMs_ = 0;
    bool idle_ = false;
};

} // namespace horolan::presence
