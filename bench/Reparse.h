#pragma once

#include "PeriodTotals.h"

#include <QDate>
#include <QString>

namespace horolan::bench {

// The straightforward approach the store replaces: the private-profile
// functions read and parse the whole file for every key.
QString reparseRead(const QString &path, const QString &section, const QString &key, const QString &fallback);
void reparseWrite(const QString &path, const QString &section, const QString &key, const QString &value);
// The walk of every stride-th calendar day from start to stop, one such read per day.
PeriodTotals reparseTotals(const QString &path, const QDate &start, const QDate &stop, qint64 stride);

} // namespace horolan::bench
