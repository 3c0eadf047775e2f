/*
 * Forms the short texts that a report is built from: hours as a duration or a number, a range of
 * dates, a cost, and the names of per-file columns. Hours that wholeSeconds can take go straight
 * to durationText, longer ones are first split into days and a rest. TextMemo stands in front of
 * such a function and keeps its results in a vector indexed by the value.
 */
#include "report/ReportTexts.h"

#include "timekeeping/DurationText.h"

#include <QFileInfo>

#include <cmath>
#include <set>

namespace horolan::report {

QString durationOfHours(double hours)
{
    if (const auto seconds = wholeSeconds(hours))
        return durationText(*seconds);
    const double seconds = std::trunc(hours * 3600.0);
    // The bound lies below 2^63, about 9.22e18, so that the cast to qint64 is defined.
    if (!std::isfinite(seconds) || std::fabs(seconds) > 9.0e18)
        return {};
    // Beyond 2^31 seconds the day count has five digits or more, so no "0" goes before it.
    const qint64 whole = qint64(seconds);
    // 600 000 hours are 2 160 000 000 seconds, too many for 32 bits: 25000 days and a rest of 0.
    return QString::number(whole / 86400) + QStringLiteral("d ") + durationText(std::int32_t(whole % 86400));
}

QString HourStyle::of(double hours) const
{
    // Stored days have three decimals; an average or a sum of many shows no more.
    if (decimal && std::isfinite(hours) && std::fabs(hours) < 1e15)
        return hoursText(std::round(hours * 1000) / 1000, format);
    return decimal ? hoursText(hours, format) : durationOfHours(hours);
}

QString rangeText(const QDate &first, const QDate &last)
{
    if (first.isValid() && last.isValid())
        return first.toString(Qt::ISODate) + QStringLiteral(" to ") + last.toString(Qt::ISODate);
    return first.isValid() ? QStringLiteral("from %1 on").arg(first.toString(Qt::ISODate))
                           : QStringLiteral("up to %1").arg(last.toString(Qt::ISODate));
}

QString pointNumber(double value)
{
    static const RegionalFormat point = RegionalFormat::fromPattern(QStringLiteral("yyyy-MM-dd"), u'.');
    return std::isfinite(value) ? hoursText(value, point) : QString();
}

QString costText(double rate, double hours, const RegionalFormat &format)
{
    return hoursText(rate * hours, format);
}

const QByteArray &TextMemo::of(double hours)
{
    qint64 key = -1;
    if (key_ == Key::Seconds) {
        if (const auto seconds = wholeSeconds(hours))
            key = *seconds;
    } else if (hours >= 0 && hours < double(Kept) / 1000) {
        // A stored value of three decimals is the double nearest to its thousandths / 1000.
        const double thousandths = std::round(hours * 1000);
        // 0.1 + 0.2 is not the double nearest to 0.3, so it gets no key and its text is formed
        // anew.
        key = thousandths / 1000 == hours ? qint64(thousandths) : -1;
    }
    // The reference returned holds only until the next call: once_ is overwritten then, and a
    // resize may move the kept texts.
    if (key < 0 || key >= Kept)
        return once_ = form_(hours);
    if (std::size_t(key) >= texts_.size()) {
        // Grows to the largest key met, at most 131072 entries.
        texts_.resize(std::size_t(key) + 1);
        formed_.resize(std::size_t(key) + 1, false);
    }
    if (!formed_[std::size_t(key)]) {
        texts_[std::size_t(key)] = form_(hours);
        formed_[std::size_t(key)] = true;
    }
    return texts_[std::size_t(key)];
}

std::optional<QStringList> fileColumnNames(const QStringList &paths)
{
    static const std::set<QString> fixed = {"date", "hours", "duration", "cost", "over_limit"};
    const auto distinct = [](const QStringList &names) {
        std::set<QString> seen(fixed);
        for (const QString &name : names)
            if (!seen.insert(name).second)
                return false;
        return true;
    };
    QStringList names;
    for (const QString &path : paths)
        names << QFileInfo(path).fileName();
    if (distinct(names))
        return names;
    if (distinct(paths))
        return paths;
    return std::nullopt;
}

} // namespace horolan::report
