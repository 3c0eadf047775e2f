#include "Reparse.h"

#include "BenchData.h"
#include "timekeeping/FileOps.h"
#include "timekeeping/IniDocument.h"
#include "timekeeping/WriteError.h"

#include <QFile>

#include <algorithm>
#include <chrono>

namespace horolan::bench {

// What a private-profile lookup does: read and parse the whole file for one key.
QString reparseRead(const QString &path, const QString &section, const QString &key, const QString &fallback)
{
    QFile file(path);
    const QByteArray content = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    const IniDocument document = IniDocument::parse(content);
    const auto entry = document.entry(section, key);
    return entry ? entry->value : fallback;
}

void reparseWrite(const QString &path, const QString &section, const QString &key, const QString &value)
{
    QFile file(path);
    const QByteArray content = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    file.close();
    IniDocument document = IniDocument::parse(content);
    document.set(section, key, value);
    if (!replaceFileContent(path, document.serialize(), FileOps::system()))
        throw WriteError(path);
}

// The totals as the load walks them, one private-profile read per calendar day.
PeriodTotals reparseTotals(const QString &path, const QDate &start, const QDate &stop, qint64 stride)
{
    const RegionalFormat &format = benchFormat();
    PeriodTotals totals;
    double monthSum = 0;
    int month = start.month();
    for (QDate day = start; day <= stop; day = day.addDays(stride)) {
        if (day.month() != month) {
            totals.totalHours += monthSum;
            monthSum = 0;
            month = day.month();
        }
        monthSum += parseStoredNumber(reparseRead(path, "data", dateText(day, format), "0"), format).value_or(0);
    }
    totals.totalHours += monthSum;
    totals.monthHours = monthSum;
    return totals;
}

// A walk of every day, one full parse per day, would take minutes on the larger
// files; every day costs the same parse, so a sample of evenly spread days is
// timed and scaled to the whole range. The totals load and the statistics build
// both walk every day this way over the private-profile functions.
void reparseWalk(benchmark::State &state, int years)
{
    const QString path = DataFiles::instance().years(years);
    const QDate first = firstDayOf(years);
    const qint64 days = first.daysTo(lastDay()) + 1;
    const qint64 stride = std::max<qint64>(1, days / 365);
    const qint64 sampled = (days + stride - 1) / stride;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(reparseTotals(path, first, lastDay(), stride));
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - begin;
        state.SetIterationTime(spent.count() * double(days) / double(sampled));
    }
    state.counters["days_timed"] = double(sampled);
    state.counters["days_walked"] = double(days);
}

} // namespace horolan::bench
