/*
 * Writes rows as aligned plain text under a summary, as CSV or as JSON, in the order given. All
 * three ask limits::isOverLimit, so they agree on which rows are over. The rate, limit and file
 * names in Columns decide which columns appear, and a row's shares are matched to the file names
 * by position alone. CSV and JSON take their numbers from a RowTexts made anew for each call,
 * while the plain text shows hours in the caller's HourStyle.
 */
#include "report/TableWriters.h"

#include "timekeeping/LimitSchedule.h"

#include <algorithm>

namespace horolan::report {

namespace {

// Only text with a comma, a quote or a line break is quoted, its own quotes doubled: a"b becomes
// "a""b".
QByteArray csvField(const QString &text)
{
    if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
        return text.toUtf8();
    QString quoted = text;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return '"' + quoted.toUtf8() + '"';
}

QByteArray jsonString(const QString &text)
{
    QByteArray out = "\"";
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'"' || u == u'\\') {
            out += '\\';
            out += char(u);
        } else if (u < 0x20) {
            out += QStringLiteral("\\u%1").arg(int(u), 4, 16, QChar(u'0')).toLatin1();
        } else {
            out += QString(c).toUtf8();
        }
    }
    return out + '"';
}

// Texts of a table, one vector per line; the first column left-aligned, the others right.
QByteArray aligned(const std::vector<std::vector<QString>> &lines)
{
    // The widths must be known before the first line is written, hence two passes. Lines may
    // differ in length: a row over the limit has one cell more than its neighbours.
    std::vector<qsizetype> widths;
    for (const auto &line : lines) {
        widths.resize(std::max(widths.size(), line.size()), 0);
        for (std::size_t i = 0; i < line.size(); ++i)
            widths[i] = std::max(widths[i], line[i].size());
    }
    QByteArray out;
    for (const auto &line : lines) {
        QString text;
        for (std::size_t i = 0; i < line.size(); ++i) {
            // A line's only cell is not padded, which would leave spaces at its end.
            if (i == 0)
                text += i + 1 < line.size() ? line[i].leftJustified(widths[i]) : line[i];
            else
                text += QStringLiteral("  ") + line[i].rightJustified(widths[i]);
        }
        out += text.toUtf8() + '\n';
    }
    return out;
}

} // namespace

QByteArray summaryText(const Summary &summary, const QStringList &fileNames, const std::vector<Row> &rows,
                       bool rowsAreDays, const Columns &columns, const HourStyle &style)
{
    const auto on = [&](double hours, const std::optional<QDate> &date) {
        return date ? style.of(hours) + QStringLiteral(" on ") + date->toString(Qt::ISODate) : QStringLiteral("-");
    };
    const auto dateOrNone = [](const QDate &date) {
        return date.isValid() ? date.toString(Qt::ISODate) : QStringLiteral("-");
    };
    std::vector<std::vector<QString>> items = {
        {QStringLiteral("File name"), fileNames.join(QStringLiteral(", "))},
        {QStringLiteral("No. of days"), QString::number(summary.dayCount)},
        {QStringLiteral("No. of months"), QString::number(summary.monthCount)},
        {QStringLiteral("Counting from"), dateOrNone(summary.first)},
        {QStringLiteral("Counting up to"), dateOrNone(summary.last)},
        {QStringLiteral("Total h"), style.of(summary.total)},
        {QStringLiteral("Minim value"), on(summary.minimum, summary.minimumDate)},
        {QStringLiteral("Medium value"), style.of(summary.medium)},
        {QStringLiteral("Maxim value"), on(summary.maximum, summary.maximumDate)},
    };
    if (columns.rate)
        items.push_back({QStringLiteral("Cost"), costText(*columns.rate, summary.total, style.format)});
    if (columns.limitHours) {
        const auto over = std::count_if(rows.begin(), rows.end(), [&](const Row &row) {
            return limits::isOverLimit(row.hours, *columns.limitHours);
        });
        // The first row stands for all: a week number above 0 there means rows of weeks. Without
        // rows the unit falls back to "month" unless the rows are days.
        const QString unit = rowsAreDays                              ? QStringLiteral("day")
                             : !rows.empty() && rows.front().week > 0 ? QStringLiteral("week")
                                                                      : QStringLiteral("month");
        // A count of 1 gives "1 day over", 0 and 3 give "0 days over" and "3 days over", with the
        // limit after it.
        items.push_back({QStringLiteral("Over the limit"),
                         QStringLiteral("%1 %2%3 over %4")
                             .arg(over)
                             .arg(unit, over == 1 ? QString() : QStringLiteral("s"), style.of(*columns.limitHours))});
    }
    QByteArray out;
    // The longest labels have 14 characters, so a width of 16 leaves at least two spaces before
    // the value.
    for (auto &item : items)
        out += (item[0].leftJustified(16) + item[1]).toUtf8() + '\n';
    // Past this return rows.front() exists, which the header below relies on.
    if (rows.empty())
        return out;

    std::vector<std::vector<QString>> lines;
    lines.reserve(rows.size() + 1);
    // With neither a cost nor file names the table has no header line. The mark for rows over the
    // limit has no heading in either case.
    if (columns.rate || !columns.fileNames.isEmpty()) {
        const QString what = rowsAreDays             ? QStringLiteral("Date")
                             : rows.front().week > 0 ? QStringLiteral("Week")
                                                     : QStringLiteral("Month");
        std::vector<QString> header = {what, QStringLiteral("Total")};
        if (columns.rate)
            header.push_back(QStringLiteral("Cost"));
        for (const QString &name : columns.fileNames)
            header.push_back(name);
        lines.push_back(std::move(header));
    }
    for (const Row &row : rows) {
        std::vector<QString> line = {row.label(), style.of(row.hours)};
        if (columns.rate)
            line.push_back(costText(*columns.rate, row.hours, style.format));
        for (const double share : row.shares)
            line.push_back(style.of(share));
        // Last, so that the rows under the limit end where the numbers do.
        if (columns.limitHours && limits::isOverLimit(row.hours, *columns.limitHours))
            line.push_back(QStringLiteral("over the limit"));
        lines.push_back(std::move(line));
    }
    return out + '\n' + aligned(lines);
}

namespace {

// The texts of a row's numbers, each formed once per value.
struct RowTexts {
    // The cost memo is keyed by the hours, not by the cost, and its function holds its own copy of
    // the rate, so one RowTexts serves a single rate. Without a rate the writers do not ask for a
    // cost, so the 0 is not shown.
    explicit RowTexts(std::optional<double> hourlyRate)
        : rate(hourlyRate), point(TextMemo::Key::Thousandths, [](double v) { return pointNumber(v).toLatin1(); }),
          duration(TextMemo::Key::Seconds, [](double v) { return durationOfHours(v).toLatin1(); }),
          cost(TextMemo::Key::Thousandths,
               [hourlyRate](double v) { return pointNumber(hourlyRate.value_or(0) * v).toLatin1(); })
    {}
    std::optional<double> rate;
    TextMemo point, duration, cost;
};

void appendLabel(QByteArray &out, const Row &row)
{
    // Ten bytes are what 2026-12-31 takes, with no terminating zero: the length comes from the end
    // pointer that writeLabel returns.
    char label[10];
    out.append(label, row.writeLabel(label) - label);
}

} // namespace

QByteArray csvText(const std::vector<Row> &rows, const Columns &columns, bool rowsAreDays)
{
    QByteArray out = rowsAreDays                              ? "date,hours,duration"
                     : !rows.empty() && rows.front().week > 0 ? "week,hours,duration"
                                                              : "month,hours,duration";
    if (columns.rate)
        out += ",cost";
    if (columns.limitHours)
        out += ",over_limit";
    for (const QString &name : columns.fileNames)
        out += ',' + csvField(name);
    out += '\n';
    // An estimate to save regrowing, not a limit: two files give 32 + 8 * 3 = 56 bytes a row.
    out.reserve(out.size() + qsizetype(rows.size()) * (32 + 8 * (columns.fileNames.size() + 1)));
    RowTexts texts(columns.rate);
    for (const Row &row : rows) {
        appendLabel(out, row);
        out += ',';
        // Appended before the next call to point, which may overwrite or move the text referred
        // to.
        out += texts.point.of(row.hours);
        out += ',';
        out += texts.duration.of(row.hours);
        if (columns.rate) {
            out += ',';
            out += texts.cost.of(row.hours);
        }
        if (columns.limitHours)
            out += limits::isOverLimit(row.hours, *columns.limitHours) ? ",1" : ",0";
        for (const double share : row.shares) {
            out += ',';
            out += texts.point.of(share);
        }
        out += '\n';
    }
    return out;
}

QByteArray jsonText(const std::vector<Row> &rows, const Columns &columns)
{
    std::vector<QByteArray> names;
    for (const QString &name : columns.fileNames)
        names.push_back(',' + jsonString(name) + ':');
    QByteArray out = "[";
    out.reserve(qsizetype(rows.size()) * (64 + 16 * qsizetype(names.size())));
    RowTexts texts(columns.rate);
    // pointNumber gives an empty text for a value that is not finite; JSON has no number for it,
    // so null is written. CSV leaves the field empty.
    const auto number = [](QByteArray &into, const QByteArray &text) {
        into += text.isEmpty() ? QByteArray("null") : text;
    };
    bool first = true;
    for (const Row &row : rows) {
        // The separator goes before each object but the first, so none trails the last; without
        // rows the result is "[]". The key is "date" for weeks and months too.
        out += first ? "\n{\"date\":\"" : ",\n{\"date\":\"";
        first = false;
        appendLabel(out, row);
        out += "\",\"hours\":";
        number(out, texts.point.of(row.hours));
        out += ",\"duration\":\"";
        out += texts.duration.of(row.hours);
        out += '"';
        if (columns.rate) {
            out += ",\"cost\":";
            number(out, texts.cost.of(row.hours));
        }
        if (columns.limitHours)
            out += limits::isOverLimit(row.hours, *columns.limitHours) ? ",\"over_limit\":true"
                                                                       : ",\"over_limit\":false";
        for (std::size_t f = 0; f < row.shares.size() && f < names.size(); ++f) {
            out += names[f];
            number(out, texts.point.of(row.shares[f]));
        }
        out += '}';
    }
    return out + (first ? "]\n" : "\n]\n");
}

} // namespace horolan::report
