/*
 * Reads one data file and gives either its days or a single line that says why it can't be used.
 * Bytes come from a regular file or from standard input, and both ways end in daysOfContent, which
 * parses them as an INI document. The steps after that build on each other: the stored range is
 * read, its missing ends are filled in from the day keys, and only then are the days read, since
 * each is checked against the finished range. The first failure ends the work. Keys passed over
 * are no failure but are counted by reason.
 */
#include "report/DataFileReading.h"

#include "report/ArgumentText.h"
#include "timekeeping/IniDocument.h"
#include "timekeeping/RegularFile.h"

#include <algorithm>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace horolan::report {

// Only the first key is kept, the others just raise the count. The line is stored as given, so
// callers pass it counted from 1.
void SkippedKeys::add(int line, const QString &key)
{
    if (count++ == 0) {
        firstLine = line;
        firstKey = key;
    }
}

QString patternOf(const RegionalFormat &format)
{
    const QString day = format.dayLeadingZero ? QStringLiteral("dd") : QStringLiteral("d");
    const QString month = format.monthLeadingZero ? QStringLiteral("MM") : QStringLiteral("M");
    const QString year = format.fourDigitYear ? QStringLiteral("yyyy") : QStringLiteral("yy");
    const QChar sep = format.dateSeparator;
    switch (format.order) {
    case RegionalFormat::Order::DayMonthYear: return day + sep + month + sep + year;
    case RegionalFormat::Order::MonthDayYear: return month + sep + day + sep + year;
    // Leaves the switch for the return below, which also gives the function a value on every path.
    case RegionalFormat::Order::YearMonthDay: break;
    }
    return year + sep + month + sep + day;
}

namespace {

// How much a day may hold: the longest duration text of the program, 2^31
// seconds. Beyond it sums of a few million days could leave the double range.
constexpr double MostHoursOfADay = 2147483647.0 / 3600.0;

// A line of 0 or less means that the reason concerns the whole file, and the message then has no
// number. The texts go in with one arg call, so a "%2" in the path is not taken for a place to
// fill.
ReadFailure failure(const QString &path, int line, const QString &reason)
{
    return {line > 0 ? QStringLiteral("%1:%2: %3").arg(path, QString::number(line), reason)
                     : path + QStringLiteral(": ") + reason};
}

// Where the format writes a day or month without a leading zero, the same
// format with it: a reader told "d.M.yyyy" takes 05.03.2005 too, as date
// parsers do.
std::vector<RegionalFormat> zeroedFormats(const RegionalFormat &format)
{
    std::vector<RegionalFormat> formats;
    for (const bool day : {false, true})
        for (const bool month : {false, true}) {
            // Skips the format itself and zeros it writes already, so no format comes twice. "d.M"
            // gives "d.MM", "dd.M" and "dd.MM", "dd.M" gives only "dd.MM", and "dd.MM" gives none.
            if ((!day && !month) || (day && format.dayLeadingZero) || (month && format.monthLeadingZero))
                continue;
            RegionalFormat zeros = format;
            zeros.dayLeadingZero = format.dayLeadingZero || day;
            zeros.monthLeadingZero = format.monthLeadingZero || month;
            formats.push_back(zeros);
        }
    return formats;
}

// The day a key of [data] names: its date text in the format, or with a
// zero the format leaves out (not exact).
class DayKeys {
public:
    // The Julian day makes different texts of one date compare equal, and exact tells which of
    // them is the format's own.
    struct KeyDay {
        qint64 day;
        bool exact;
    };

    DayKeys(const RegionalFormat &format, int referenceYear)
        : format_(format), zeroed_(zeroedFormats(format)), referenceYear_(referenceYear)
    {}

    // Parsing alone does not admit a key: it must also be the text of the parsed date, in the
    // format or a zeroed one. With "d.M.yyyy", 5.3.2005 is exact and 05.03.2005 is not, yet both
    // give the same day. The format's own text is tried first, and no value means the key names no
    // day.
    std::optional<KeyDay> dayOf(const QString &key) const
    {
        const auto date = parseDate(key, format_, referenceYear_);
        if (!date)
            return std::nullopt;
        if (isDateText(key, *date, format_))
            return KeyDay{date->toJulianDay(), true};
        if (std::any_of(zeroed_.begin(), zeroed_.end(),
                        [&](const RegionalFormat &text) { return isDateText(key, *date, text); }))
            return KeyDay{date->toJulianDay(), false};
        return std::nullopt;
    }
    // Whether a key may name its day in more than one text.
    bool hasZeroedTexts() const { return !zeroed_.empty(); }

private:
    // Copies, so the object does not depend on the life of the format it was made from.
    const RegionalFormat format_;
    const std::vector<RegionalFormat> zeroed_;
    const int referenceYear_;
};

const QString InitSection = QStringLiteral("init");
const QString DataSection = QStringLiteral("data");

// startdata and stopdata of [init], where they stand.
std::optional<ReadFailure> readStoredRange(const IniDocument &document, const QString &path,
                                           const RegionalFormat &format, int referenceYear, FileDays &file)
{
    // Paired with the keys below by index. A key that is missing leaves its date invalid, which is
    // how completeRange knows what to fill in.
    QDate *dates[] = {&file.start, &file.stop};
    const QString keys[] = {QStringLiteral("startdata"), QStringLiteral("stopdata")};
    for (int i = 0; i < 2; ++i) {
        // A file after "Delete All Data", or cut short, has no dates yet: its days give them.
        const auto entry = document.rawEntry(InitSection, keys[i]);
        if (!entry)
            continue;
        const QString value = IniDocument::valueText(entry->value);
        // Lines are counted from 0 here, hence the + 1 in the messages.
        const int line = IniDocument::LineCounter(document).lineOf(entry->key);
        const auto date = parseDate(value, format, referenceYear);
        if (!date)
            return failure(path, line + 1,
                           QStringLiteral("%1 \"%2\" is not a date in the format %3 (see --date-format)")
                               .arg(keys[i], value, patternOf(format)));
        // The program's mark of a missing date: a file without any day of use.
        if (*date == noDate())
            return failure(path, line + 1, QStringLiteral("%1 \"%2\" marks no date of use").arg(keys[i], value));
        *dates[i] = *date;
    }
    return std::nullopt;
}

// A date of the range the file does not hold: the earliest or latest of its days.
std::optional<ReadFailure> completeRange(const IniDocument &document, const QString &path, const DayKeys &keys,
                                         FileDays &file)
{
    // With both ends stored there is no need to go through the keys.
    if (file.start.isValid() && file.stop.isValid())
        return std::nullopt;
    std::optional<qint64> earliest, latest;
    document.forEachEntry(DataSection, [&](const IniDocument::RawEntry &raw) {
        if (const auto key = keys.dayOf(QString::fromUtf8(raw.key))) {
            // The first day found is compared with itself, so no separate start value is needed.
            // Keys with a zero the format leaves out count here too.
            earliest = std::min(earliest.value_or(key->day), key->day);
            latest = std::max(latest.value_or(key->day), key->day);
        }
    });
    // One stored date is enough to go on, even without any day.
    if (!file.start.isValid() && !file.stop.isValid() && !earliest)
        return failure(path, 0, QStringLiteral("no dates of use and no day in [data]"));
    // Without a day the range is made empty: a stop of 5 March gives a start of 6 March. The stop
    // is valid whenever that branch is reached, as the check above has returned if both dates and
    // all days are missing.
    if (!file.start.isValid())
        file.start = earliest ? QDate::fromJulianDay(*earliest) : file.stop.addDays(1);
    // The mirror case: a start without any day gets the day before it as its stop.
    if (!file.stop.isValid())
        file.stop = latest ? QDate::fromJulianDay(*latest) : file.start.addDays(-1);
    return std::nullopt;
}

// The days of [data] within the range, with the keys passed over counted.
std::optional<ReadFailure> readDays(const IniDocument &document, const QString &path, const RegionalFormat &format,
                                    const DayKeys &keys, FileDays &file)
{
    const qint64 first = file.start.toJulianDay(), last = file.stop.toJulianDay();
    // The stop can lie more than a day before the start, for instance when the start was missing
    // and all days come after the stop. Such a range has 0 days, not a negative size.
    const qint64 rangeDays = std::max<qint64>(0, last - first + 1);
    // The smaller of the two bounds, so neither a long range with few keys nor many keys for a
    // short range reserves much.
    file.days.reserve(std::size_t(std::min<qint64>(qint64(document.keyCount(DataSection)), rangeDays)));
    // The writer's own text of a day wins over a zeroed one, wherever it stands.
    std::vector<bool> counted(keys.hasZeroedTexts() ? std::size_t(rangeDays) : 0, false);
    // Owns its texts, as an entry with a zeroed key is kept until the scan is over.
    struct Entry {
        QString key, value;
        int line;
    };
    std::vector<std::pair<Entry, qint64>> zeroedKeys;
    // Adds one day or says why its hours can't be used. The day must lie in the range, since it
    // serves as an index into counted. A repeated day returns before its hours are parsed, so a
    // bad number there fails nothing. If a day has just one text, counted is empty and the test is
    // left out.
    const auto count = [&](const Entry &entry, qint64 day) -> std::optional<ReadFailure> {
        if (!counted.empty()) {
            if (counted[std::size_t(day - first)]) {
                file.repeatedDay.add(entry.line + 1, entry.key);
                return std::nullopt;
            }
            counted[std::size_t(day - first)] = true;
        }
        const auto hours = parseStoredNumber(entry.value, format);
        const auto bad = [&](const QString &why) {
            return failure(path, entry.line + 1,
                           QStringLiteral("the hours \"%1\" of %2 %3").arg(entry.value, entry.key, why));
        };
        if (!hours)
            return bad(QStringLiteral("are not a number (decimal separator \".\" or \",\"%1)")
                           .arg(format.decimalSeparator == u'.' || format.decimalSeparator == u','
                                    ? QString()
                                    : QStringLiteral(" or \"%1\"").arg(format.decimalSeparator)));
        if (*hours < 0)
            return bad(QStringLiteral("are negative"));
        // The limit is about 596523.2 hours, and the message shows it cut to 596523.
        if (*hours > MostHoursOfADay)
            return bad(QStringLiteral("are more than the %1 hours a day can hold").arg(qint64(MostHoursOfADay)));
        file.days.push_back({day, *hours});
        return std::nullopt;
    };
    IniDocument::LineCounter lines(document);
    std::optional<ReadFailure> failed;
    document.forEachEntry(DataSection, [&](const IniDocument::RawEntry &raw) {
        // The callback can't stop the scan, so later entries are passed over to keep the first
        // failure.
        if (failed)
            return;
        Entry entry{QString::fromUtf8(raw.key), IniDocument::valueText(raw.value), lines.lineOf(raw.key)};
        const auto key = keys.dayOf(entry.key);
        if (!key) {
            file.otherFormat.add(entry.line + 1, entry.key);
            return;
        }
        // Must come before count, whose index would otherwise leave the vector.
        if (key->day < first || key->day > last) {
            file.outsideRange.add(entry.line + 1, entry.key);
            return;
        }
        if (!key->exact)
            zeroedKeys.emplace_back(std::move(entry), key->day);
        else
            failed = count(entry, key->day);
    });
    // A failure among the exact keys is reported first, even if a zeroed key further up in the
    // file is bad too.
    if (failed)
        return failed;
    for (const auto &[entry, day] : zeroedKeys)
        if (auto zeroedFailed = count(entry, day))
            return zeroedFailed;
    return std::nullopt;
}

} // namespace

ReadResult daysOfContent(const QString &path, QByteArray content, const RegionalFormat &format, int referenceYear)
{
    if (content.isEmpty())
        return failure(path, 0, QStringLiteral("empty file, no dates of use"));
    const IniDocument document = IniDocument::parse(std::move(content));
    // Either section will do: the range can come from the days, and a range without [data] is a
    // file with no stored days.
    if (!document.hasSection(InitSection) && !document.hasSection(DataSection))
        return failure(path, 0, QStringLiteral("no [init] and no [data]: not a Horolan data file"));

    FileDays file;
    file.path = path;
    const DayKeys keys(format, referenceYear);
    std::optional<ReadFailure> failed = readStoredRange(document, path, format, referenceYear, file);
    if (!failed)
        failed = completeRange(document, path, keys, file);
    if (!failed && document.hasSection(DataSection))
        failed = readDays(document, path, format, keys, file);
    if (failed)
        return *failed;
    return file;
}

namespace {

ReadResult readStandardInput(const QString &path, const RegionalFormat &format, int referenceYear)
{
    struct stat st {};
    // A redirected file tells its size beforehand. A pipe or terminal does not, and 0 stands for
    // that.
    const qsizetype expected = ::fstat(STDIN_FILENO, &st) == 0 && S_ISREG(st.st_mode) ? qsizetype(st.st_size) : 0;
    auto bytes = readToEnd(STDIN_FILENO, expected, 0);
    // Nothing may come between the read and this look at errno, as another call could change it.
    if (!bytes)
        return failure(path, 0,
                       errno == EFBIG
                           ? QStringLiteral("larger than the %1 bytes a data file may hold").arg(LargestDataFile)
                           : QString::fromLocal8Bit(std::strerror(errno)));
    return daysOfContent(path, std::move(*bytes), format, referenceYear);
}

} // namespace

ReadResult readDataFile(const QString &path, const RegionalFormat &format, int referenceYear)
{
    // A file that really has this name can be read as "./-".
    if (path == u"-")
        return readStandardInput(path, format, referenceYear);
    // The name goes back to the bytes of the argument, so names that are not valid UTF-8 open too.
    auto read = readRegularFile(argumentBytes(path), 0);
    if (!read) {
        switch (errno) {
        case EINVAL: return failure(path, 0, QStringLiteral("not a regular file"));
        case EFBIG:
            return failure(path, 0,
                           QStringLiteral("larger than the %1 bytes a data file may hold").arg(LargestDataFile));
        default: return failure(path, 0, QString::fromLocal8Bit(std::strerror(errno)));
        }
    }
    return daysOfContent(path, std::move(read->bytes), format, referenceYear);
}

} // namespace horolan::report
