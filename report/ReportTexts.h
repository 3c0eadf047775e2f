#pragma once

#include "timekeeping/RegionalFormat.h"

#include <QString>
#include <QStringList>

#include <QByteArray>
#include <QDate>

#include <functional>
#include <optional>
#include <vector>

namespace horolan::report {

// durationText of hours, also beyond the 24855 days that its 32-bit seconds
// hold (a merged history of decades can pass them); empty when not finite.
QString durationOfHours(double hours);

// How a text output shows hours: the duration text, or the hours text in the
// given format, rounded to three decimals.
struct HourStyle {
    bool decimal = false;
    RegionalFormat format;
    QString of(double hours) const;
};

// "2026-12-01 to 2026-12-31", "from 2026-12-01 on", "up to 2026-12-31": an
// invalid date is an open side.
QString rangeText(const QDate &first, const QDate &last);

// The hours text with a point, for CSV and JSON; empty when not finite.
QString pointNumber(double value);

// The product the cost calculator shows for rate x hours, without its suffix.
QString costText(double rate, double hours, const RegionalFormat &format);

// Day values repeat: a stored day holds one of some 24 000 values of
// thousandths of an hour, and one of 86 400 durations. A table of many days
// forms each such value's text once; other values are formed each time.
class TextMemo {
public:
    enum class Key { Thousandths, Seconds };
    TextMemo(Key key, std::function<QByteArray(double)> form) : key_(key), form_(std::move(form)) {}
    const QByteArray &of(double hours);

private:
    static constexpr qint64 Kept = 1 << 17;
    Key key_;
    std::function<QByteArray(double)> form_;
    std::vector<QByteArray> texts_;
    std::vector<bool> formed_;
    QByteArray once_;
};

// The column or field name of each file: its file name, or the path as given
// when two names would be the same or take a fixed field's name. nullopt when
// even the paths clash.
std::optional<QStringList> fileColumnNames(const QStringList &paths);

} // namespace horolan::report
