/*
 * Sets two SYNC alarms on the X server's IDLETIME counter and turns their events into idleReached
 * and inputAgain. create builds the object once it has found the counter by name; setThresholdMs
 * then creates the alarms, or moves them to a new threshold. Their events reach nativeEventFilter
 * through Qt. The filter and the deferred check in setThresholdMs share idle_, so the two signals
 * alternate. The connection is borrowed and must outlive the object, whose destructor still sends
 * requests on it.
 */
#include "presence/X11IdleAlarms.h"

#include <QCoreApplication>
#include <QTimer>

#include <xcb/sync.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace horolan::presence {

namespace {

// Joins the two halves: hi 1 and lo 5 give 4294967301. A negative counter reads as 0 instead of
// wrapping to a huge idle time.
std::uint64_t value(const xcb_sync_int64_t &v)
{
    const std::int64_t signedValue = (std::int64_t(v.hi) << 32) | v.lo;
    return signedValue > 0 ? std::uint64_t(signedValue) : 0;
}

// The reverse split: 5000000000 becomes hi 1 and lo 705032704.
xcb_sync_int64_t int64(std::uint64_t v)
{
    return {std::int32_t(v >> 32), std::uint32_t(v & 0xffffffffu)};
}

// libxcb hands over replies allocated with malloc, so they are released with free.
template <typename Reply>
using Owned = std::unique_ptr<Reply, decltype(&std::free)>;

} // namespace

std::unique_ptr<X11IdleAlarms> X11IdleAlarms::create(xcb_connection_t *connection)
{
    if (!connection)
        return nullptr;
    const xcb_query_extension_reply_t *extension = xcb_get_extension_data(connection, &xcb_sync_id);
    if (!extension || !extension->present)
        return nullptr;
    // SYNC wants this version exchange before its other requests. Errors are not collected; a
    // failure shows as a null reply.
    Owned<xcb_sync_initialize_reply_t> init(
        xcb_sync_initialize_reply(connection, xcb_sync_initialize(connection, 3, 1), nullptr), &std::free);
    if (!init)
        return nullptr;
    Owned<xcb_sync_list_system_counters_reply_t> list(
        xcb_sync_list_system_counters_reply(connection, xcb_sync_list_system_counters(connection), nullptr),
        &std::free);
    if (!list)
        return nullptr;
    // Read by hand: libxcb's iterator pads each entry wrongly. An entry is
    // counter (4), resolution (8), name length (2), the name, padding to 4.
    const auto *bytes = reinterpret_cast<const std::uint8_t *>(
        xcb_sync_list_system_counters_counters_iterator(list.get()).data);
    // A reply is 32 bytes plus its length field in units of 4 bytes: a length of 10 ends at byte
    // 72.
    const std::uint8_t *end = reinterpret_cast<const std::uint8_t *>(list.get()) + 32 + 4 * std::size_t(list->length);
    for (std::uint32_t i = 0; i < list->counters_len && bytes + 14 <= end; ++i) {
        std::uint32_t counter;
        std::uint16_t length;
        std::memcpy(&counter, bytes, 4);
        std::memcpy(&length, bytes + 12, 2);
        // The fixed 14 bytes fit, but the name must too before it is compared or stepped over.
        if (bytes + 14 + length > end)
            break;
        if (length == 8 && std::memcmp(bytes + 14, "IDLETIME", 8) == 0)
            return std::unique_ptr<X11IdleAlarms>(new X11IdleAlarms(connection, counter, extension->first_event));
        // Rounds the entry up to a multiple of 4: a name of 11 bytes makes 25, and the next entry
        // starts at 28.
        bytes += (14 + length + 3) & ~std::size_t(3);
    }
    return nullptr;
}

// The server assigns the extension's first event number at run time, so the alarm event's code is
// computed here.
X11IdleAlarms::X11IdleAlarms(xcb_connection_t *connection, std::uint32_t counter, std::uint8_t firstEvent)
    : connection_(connection), counter_(counter), alarmNotify_(firstEvent + XCB_SYNC_ALARM_NOTIFY)
{
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11IdleAlarms::~X11IdleAlarms()
{
    QCoreApplication::instance()->removeNativeEventFilter(this);
    for (const std::uint32_t alarm : {idleAlarm_, inputAlarm_})
        if (alarm)
            xcb_sync_destroy_alarm(connection_, alarm);
    xcb_flush(connection_);
}

// Gives an alarm its full set of attributes, whether new or existing, so a changed threshold
// reaches the server under the same id. The delta of 0 leaves the trigger value at the threshold
// after a firing.
void X11IdleAlarms::arm(std::uint32_t alarm, bool create, std::uint32_t testType)
{
    xcb_sync_create_alarm_value_list_t values{};
    values.counter = counter_;
    values.valueType = XCB_SYNC_VALUETYPE_ABSOLUTE;
    values.value = int64(thresholdMs_);
    values.testType = testType;
    values.delta = int64(0);
    values.events = 1;
    const std::uint32_t mask = XCB_SYNC_CA_COUNTER | XCB_SYNC_CA_VALUE_TYPE | XCB_SYNC_CA_VALUE | XCB_SYNC_CA_TEST_TYPE
                               | XCB_SYNC_CA_DELTA | XCB_SYNC_CA_EVENTS;
    if (create) {
        xcb_sync_create_alarm_aux(connection_, alarm, mask, &values);
    } else {
        const xcb_sync_change_alarm_value_list_t changed{values.counter,  values.valueType, values.value,
                                                         values.testType, values.delta,     values.events};
        xcb_sync_change_alarm_aux(connection_, alarm, mask, &changed);
    }
}

void X11IdleAlarms::setThresholdMs(std::uint64_t ms)
{
    thresholdMs_ = ms;
    const bool create = !idleAlarm_;
    // Both ids are made together, so the idle alarm's id answers for the two.
    if (create) {
        idleAlarm_ = xcb_generate_id(connection_);
        inputAlarm_ = xcb_generate_id(connection_);
    }
    // Transitions, not comparisons: each fires once per crossing and stays armed.
    arm(idleAlarm_, create, XCB_SYNC_TESTTYPE_POSITIVE_TRANSITION);
    arm(inputAlarm_, create, XCB_SYNC_TESTTYPE_NEGATIVE_TRANSITION);
    xcb_flush(connection_);
    // Already idle that long, no transition will come: say so once the
    // caller listens.
    const std::optional<std::uint64_t> idle = idleMs();
    if (!idle_ && idle && *idle >= ms)
        QTimer::singleShot(0, this, [this] {
            // Read again, as input may have come or the alarm fired since the timer was set; idle_
            // keeps the stretch from being reported twice.
            const std::optional<std::uint64_t> now = idleMs();
            if (!idle_ && now && *now >= thresholdMs_) {
                idle_ = true;
                emit idleReached(*now);
            }
        });
}

std::optional<std::uint64_t> X11IdleAlarms::idleMs() const
{
    // Waits for the server's answer, so each call costs a round trip.
    Owned<xcb_sync_query_counter_reply_t> reply(
        xcb_sync_query_counter_reply(connection_, xcb_sync_query_counter(connection_, counter_), nullptr), &std::free);
    if (!reply)
        return std::nullopt;
    return value(reply->counter_value);
}

bool X11IdleAlarms::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    // The top bit only marks events sent by another client; the event code is in the other seven.
    if ((event->response_type & 0x7f) != alarmNotify_)
        return false;
    const auto *alarm = reinterpret_cast<const xcb_sync_alarm_notify_event_t *>(event);
    if (alarm->alarm == idleAlarm_) {
        if (!idle_) {
            idle_ = true;
            emit idleReached(value(alarm->counter_value));
        }
        // Events of the two own alarms end here; the rest go on to Qt.
        return true;
    }
    if (alarm->alarm == inputAlarm_) {
        if (idle_) {
            idle_ = false;
            emit inputAgain();
        }
        return true;
    }
    return false;
}

} // namespace horolan::presence
