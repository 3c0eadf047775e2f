#pragma once

// Data files on which the report and the statistics window must show the
// same figures: zero and missing days, a year's end, sums that depend on the
// order of their additions, keys in another format, and no day at all.

#include <QByteArray>
#include <QChar>
#include <QDate>

namespace horolan::test {

struct ReportFixture {
    const char *name;
    const char *pattern;
    QChar decimal;
    QByteArray content;
};

// Sums whose value depends on the order of the additions: many small parts.
inline QByteArray smallParts()
{
    QByteArray content = "[init]\nstartdata=2025-01-30\nstopdata=2025-04-02\n[data]\n";
    QDate date(2025, 1, 30);
    for (int i = 0; date <= QDate(2025, 4, 2); ++i, date = date.addDays(1))
        if (i % 7 != 3)
            content += date.toString(Qt::ISODate).toLatin1() + '='
                       + QByteArray::number(0.001 + (i % 13) * 0.117, 'g', 4) + '\n';
    return content;
}

inline const ReportFixture reportFixtures[] = {
    {"across the year, zero and missing days", "dd.MM.yyyy", u',',
     "[init]\r\nstartdata=28.12.2025\r\nstopdata=03.01.2026\r\n[data]\r\n28.12.2025=1,5\r\n29.12.2025=0\r\n"
     "31.12.2025=7,25\r\n01.01.2026=0,016\r\n03.01.2026=7,25\r\n"},
    {"small parts over four months", "yyyy-MM-dd", u'.', smallParts()},
    {"one day", "M/d/yyyy", u'.', "[init]\nstartdata=3/5/2026\nstopdata=3/5/2026\n[data]\n3/5/2026=2.5\n"},
    {"keys outside and in another format", "M/d/yyyy", u'.',
     "[init]\nstartdata=2/27/2024\nstopdata=3/2/2024\n[data]\n2/26/2024=50\n2/28/2024=3\n02/29/2024=9\n2/29/2024=4\n"
     "3/1/2024=0.5\n3/3/2024=50\n"},
    {"every day zero", "dd.MM.yyyy", u',', "[init]\nstartdata=01.02.2026\nstopdata=03.02.2026\n[data]\n02.02.2026=0\n"},
    {"stop before start", "dd.MM.yyyy", u',',
     "[init]\nstartdata=05.02.2026\nstopdata=04.02.2026\n[data]\n05.02.2026=1\n"},
};

} // namespace horolan::test
