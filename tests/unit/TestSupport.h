#pragma once

#include "Clocks.h"

#include <QByteArray>
#include <QDate>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>

namespace horolan::test {

struct FakeTicks : TickSource {
    std::uint64_t ms = 1000;
    std::uint64_t nowMs() const override { return ms; }
    void advanceMinutes(double minutes) { ms += std::uint64_t(minutes * 60000); }
};

struct FakeDays : DayClock {
    QDate day{2026, 3, 15};
    QDate today() const override { return day; }
};

inline QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void writeAll(const QString &path, const QByteArray &content)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(content);
}

} // namespace horolan::test
