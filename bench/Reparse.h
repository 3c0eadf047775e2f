#pragma once

#include "timekeeping/PeriodTotals.h"

#include <QDate>
#include <QString>

#include <benchmark/benchmark.h>

namespace horolan::bench {

// The straightforward approach the store replaces: the private-profile
// functions read and parse the whole file for every key.
QString reparseRead(const QString &path, const QString &section, const QString &key, const QString &fallback);
void reparseWrite(const QString &path, const QString &section, const QString &key, const QString &value);
// The walk of every stride-th calendar day from start to stop, one such read per day.
PeriodTotals reparseTotals(const QString &path, const QDate &start, const QDate &stop, qint64 stride);
// That walk over a data file of so many years, timed on a sample and scaled.
void reparseWalk(benchmark::State &state, int years);

} // namespace horolan::bench
