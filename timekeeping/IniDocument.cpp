/*
 * Holds an INI file as its raw bytes and finds sections and keys through indexes of 32-bit offsets
 * into them, so untouched lines keep their exact form. Parsing indexes only the section headers; a
 * section's keys are indexed when first asked for. set() edits the bytes in place, and every
 * stored offset behind the edit is then shifted by the same amount. Names that would read back
 * differently make it index everything again. Raw entries are views into the bytes and hold only
 * until the next edit.
 */
#include "timekeeping/IniDocument.h"

#include "timekeeping/IniText.h"
#include "timekeeping/RegularFile.h"

#include <QHashFunctions>

#include <algorithm>

namespace horolan {

using ini::isBlank;
using ini::trimmed;

namespace {

// A word of eight name bytes with bit 5 set in those that are capital ASCII
// letters, and in no other: '@' and '`' stay apart.
std::uint64_t foldedWord(std::uint64_t word)
{
    constexpr std::uint64_t ones = 0x0101010101010101ull, high = 0x8080808080808080ull;
    const std::uint64_t low = word & ~high; // no carry leaves a byte below
    // Each sum sets a byte's top bit from one letter on: 'A' 0x41 + 0x3f = 0x80 while '@' gives
    // 0x7f, and '[' 0x5b + 0x25 = 0x80 while 'Z' gives 0x7f.
    const std::uint64_t fromA = low + ones * (0x80 - 'A');
    const std::uint64_t pastZ = low + ones * (0x7f - 'Z');
    const std::uint64_t capitals = fromA & ~pastZ & ~word & high;
    // A capital's mark is 0x80; two places to the right it is 0x20, the bit that turns 'A' into
    // 'a'.
    return word | (capitals >> 2);
}

bool isAscii(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; });
}

// Names and values are ASCII nearly always, and widening is cheaper than decoding.
QString textOf(QByteArrayView bytes)
{
    return isAscii(bytes) ? QString::fromLatin1(bytes) : QString::fromUtf8(bytes);
}

// The value a read gives for the text after '=': parsed and just written
// entries must read the same.
QString readValue(QString text)
{
    text = text.trimmed();
    // Only one matching pair of quotes goes, and blanks inside it stay. The size test keeps a lone
    // quote from being taken as its own partner.
    if (text.size() >= 2 && (text.front() == u'"' || text.front() == u'\'') && text.back() == text.front())
        text = text.mid(1, text.size() - 2);
    text.truncate(IniDocument::MaxValueLength);
    return text;
}

QString singleLine(QString text)
{
    // A line break inside a name or value would start a new line in the file, which the next read
    // would take for another entry.
    text.remove(u'\r');
    text.remove(u'\n');
    return text;
}

// Section and key names as set() stores and looks them up.
QByteArray nameBytes(const QString &name)
{
    return singleLine(name).trimmed().toUtf8();
}

qsizetype lineEndFrom(const QByteArray &bytes, qsizetype at)
{
    const qsizetype newline = bytes.indexOf('\n', at);
    // Without a further line end the result is the size, so a caller that adds 1 for the next line
    // must limit the sum.
    return newline < 0 ? bytes.size() : newline;
}

} // namespace

std::uint64_t IniDocument::hashOf(QByteArrayView name)
{
    // Eight bytes at a time, capitals folded into small letters. From a
    // per-process seed, mixed, so that the high bits order the index.
    constexpr std::uint64_t spread = 0x9e3779b97f4a7c15ull;
    // Fixed for the life of the process, so hashes can be compared between documents but mean
    // nothing in another run.
    static const auto seed = std::uint64_t(QHashSeed::globalSeed());
    // The length takes part because the last word is padded with zero bytes: "a" and "a" followed
    // by a zero byte would otherwise mix alike.
    std::uint64_t hash = seed ^ (std::uint64_t(name.size()) * spread);
    const char *at = name.data();
    qsizetype left = name.size();
    const auto mix = [&hash](std::uint64_t word) {
        hash = (hash ^ word) * spread;
        hash ^= hash >> 29;
    };
    for (; left >= 8; at += 8, left -= 8) {
        std::uint64_t word;
        // Copied because a name can begin at any address, not just one aligned for a 64-bit read.
        std::memcpy(&word, at, 8);
        mix(foldedWord(word));
    }
    if (left > 0) {
        std::uint64_t word = 0;
        std::memcpy(&word, at, std::size_t(left));
        mix(foldedWord(word));
    }
    hash ^= hash >> 33;
    hash *= 0xff51afd7ed558ccdull;
    hash ^= hash >> 33;
    hash *= 0xc4ceb9fe1a85ec53ull;
    return hash ^ (hash >> 33);
}

IniDocument IniDocument::parse(QByteArray content)
{
    IniDocument doc;
    // A borrowed buffer (fromRawData) is copied: the document edits its bytes.
    content.detach();
    doc.bytes_ = std::move(content);
    doc.index();
    return doc;
}

void IniDocument::index()
{
    sections_.clear();
    sectionIndex_ = NameIndex(NameIndex::Kind::Sections);
    keys_.clear();
    // A file above the limit keeps its bytes but shows no sections, and set() refuses it by the
    // same limit.
    if (bytes_.size() > LargestDataFile)
        return;
    const char *data = bytes_.constData();
    const qsizetype size = bytes_.size();
    // Only a line whose first character that is not blank is '[' opens a
    // section; values hardly ever hold one, so the search skips from '[' to '['.
    struct Header {
        std::uint32_t bracket, lineStart;
    };
    std::vector<Header> headers;
    for (qsizetype from = 0; from < size;) {
        const void *found = std::memchr(data + from, '[', std::size_t(size - from));
        if (!found)
            break;
        const qsizetype bracket = static_cast<const char *>(found) - data;
        qsizetype lineStart = bracket;
        while (lineStart > 0 && data[lineStart - 1] != '\n' && isBlank(data[lineStart - 1]))
            --lineStart;
        // The rest of the line is skipped whether or not it is a header: in "a=[1][2]" the first
        // bracket already has other text before it, so the second cannot open a section either.
        from = lineEndFrom(bytes_, bracket) + 1;
        if (lineStart > 0 && data[lineStart - 1] != '\n')
            continue;
        // Repeated headers are recorded too, since each of them ends the section before it.
        headers.push_back(Header{std::uint32_t(bracket), std::uint32_t(lineStart)});
        sectionIndex_.add(hashOf(sectionIndex_.nameAt(bytes_, std::uint32_t(bracket))), std::uint32_t(bracket));
    }
    sectionIndex_.finish(bytes_); // a repeated section is never seen
    // The first occurrences, each up to the next header of any kind.
    const std::vector<std::uint32_t> first = sectionIndex_.offsets();
    sections_.reserve(first.size());
    std::size_t next = 0;
    for (std::size_t i = 0; i < headers.size(); ++i) {
        // Both lists have to be in file order for this single pass to pair them; a header that is
        // not the next first occurrence is a repeat.
        if (next == first.size() || first[next] != headers[i].bracket)
            continue;
        ++next;
        // The end is the start of the next header's line, so blanks before its bracket do not
        // count as part of this section.
        const std::uint32_t end = i + 1 < headers.size() ? headers[i + 1].lineStart : std::uint32_t(size);
        sections_.push_back(Section{headers[i].bracket, end, NameIndex::None});
    }
}

int IniDocument::sectionNumber(QByteArrayView name) const
{
    const std::uint32_t header = sectionIndex_.find(bytes_, name, hashOf(name));
    if (header == NameIndex::None)
        return -1;
    // sections_ is sorted by header offset, so the offset found in the index leads to its position
    // by binary search.
    const auto it = std::lower_bound(sections_.begin(), sections_.end(), header,
                                     [](const Section &s, std::uint32_t at) { return s.header < at; });
    return int(it - sections_.begin());
}

int IniDocument::sectionNumber(const QString &name) const
{
    return sectionNumber(QByteArrayView(name.toUtf8()));
}

int IniDocument::LineCounter::lineOf(QByteArrayView inBytes)
{
    const qsizetype at = inBytes.data() - bytes_.constData();
    // Counting goes on from the last position, so entries asked for in file order cost one pass in
    // all; a step back starts again from the top. Lines count from 0, and the view must lie within
    // the counter's own bytes.
    if (at < at_)
        at_ = line_ = 0;
    line_ += int(std::count(bytes_.constData() + at_, bytes_.constData() + at, '\n'));
    at_ = at;
    return line_;
}

std::size_t IniDocument::keyCount(const QString &section) const
{
    const int s = sectionNumber(section);
    return s < 0 ? 0 : keysOf(s).index.size();
}

bool IniDocument::hasSection(const QString &name) const
{
    return sectionNumber(name) >= 0;
}

qsizetype IniDocument::bodyOf(int section) const
{
    const Section &s = sections_[std::size_t(section)];
    // A header on the last line without a line end would put the body one past the section's end.
    return std::min<qsizetype>(lineEndFrom(bytes_, s.header) + 1, s.end);
}

// Splits one line into key and value without copying: "  a = 5 " gives the key "a" and the value "
// 5", whose leading blank is left for the value's reader to trim. Blank lines, comments and lines
// without a key or '=' give nothing.
std::optional<IniDocument::RawEntry> IniDocument::entryAt(qsizetype begin, qsizetype end) const
{
    // Once for every line of a walk: by hand, without views in between.
    const char *data = bytes_.constData();
    while (begin < end && isBlank(data[begin]))
        ++begin;
    if (begin == end || data[begin] == ';')
        return std::nullopt;
    // Needs no lower limit, because the character at begin is known not to be blank.
    while (isBlank(data[end - 1]))
        --end;
    // Starts one further on because a key needs at least one character; the test below then turns
    // away a line such as "=x=5", where '=' comes first.
    qsizetype equals = begin + 1;
    while (equals < end && data[equals] != '=')
        ++equals;
    if (equals == end || data[begin] == '=')
        return std::nullopt;
    qsizetype keyEnd = equals;
    while (isBlank(data[keyEnd - 1]))
        --keyEnd;
    return RawEntry{QByteArrayView(data + begin, keyEnd - begin), QByteArrayView(data + equals + 1, end - equals - 1)};
}

// Fills a cache from a const method: the first call for a section walks its lines and also settles
// where a new key goes; later calls return the same table. Concurrent readers therefore need a
// lock of their own.
IniDocument::KeyTable &IniDocument::keysOf(int section) const
{
    const auto known = keys_.find(section);
    if (known != keys_.end())
        return known->second;
    KeyTable &table = keys_[section];
    const Section &s = sections_[std::size_t(section)];
    const qsizetype body = bodyOf(section);
    // One more than the line ends in the body is an upper bound on its keys, as each entry takes a
    // line.
    table.index.reserve(std::size_t(std::count(bytes_.constData() + body, bytes_.constData() + s.end, '\n') + 1));
    qsizetype after = body; // where a new key goes, found on the way
    forEachLineOf(section, [&](qsizetype begin, qsizetype end) {
        if (const auto raw = entryAt(begin, end)) {
            table.index.add(hashOf(raw->key), offsetOf(raw->key));
            after = end;
        }
    });
    // Moves from the end of the last entry to the start of the next line. A section without
    // entries keeps the line right below its header.
    if (after != body)
        after = std::min<qsizetype>(lineEndFrom(bytes_, after) + 1, s.end);
    if (s.insertAt == NameIndex::None)
        s.insertAt = std::uint32_t(after);
    table.repeats = table.index.finish(bytes_);
    return table;
}

std::uint32_t IniDocument::insertionPoint(int section) const
{
    const Section &s = sections_[std::size_t(section)];
    if (s.insertAt == NameIndex::None) {
        qsizetype after = bodyOf(section);
        forEachLineOf(section, [&](qsizetype begin, qsizetype end) {
            // The place is right after the last entry, so blank lines and comments that close the
            // section stay below a new key.
            if (entryAt(begin, end))
                after = std::min<qsizetype>(lineEndFrom(bytes_, end) + 1, s.end);
        });
        s.insertAt = std::uint32_t(after);
    }
    return s.insertAt;
}

std::optional<IniDocument::RawEntry> IniDocument::rawEntry(const QString &section, const QString &key) const
{
    const int s = sectionNumber(section);
    if (s < 0)
        return std::nullopt;
    const QByteArray name = key.toUtf8();
    const std::uint32_t at = keysOf(s).index.find(bytes_, name, hashOf(name));
    if (at == NameIndex::None)
        return std::nullopt;
    qsizetype end = lineEndFrom(bytes_, at);
    if (end > qsizetype(at) && bytes_.at(end - 1) == '\r')
        --end;
    // The index stores where the key begins, so reading starts there and not at the line's
    // indentation.
    return entryAt(at, end);
}

IniDocument::Found IniDocument::entry(const QString &section, const QString &key) const
{
    const auto raw = rawEntry(section, key);
    return raw ? Found(Entry{textOf(raw->key), valueText(raw->value)}) : Found();
}

QString IniDocument::valueText(QByteArrayView raw)
{
    return readValue(textOf(raw));
}

// Gives what readValue gives, but as a view and without an allocation. In ASCII a byte is a
// character, so the length limit cuts at the same place; other text gets nullopt and must go
// through valueText.
std::optional<QByteArrayView> IniDocument::asciiValue(QByteArrayView raw)
{
    if (!isAscii(raw))
        return std::nullopt;
    QByteArrayView text = trimmed(raw);
    if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') && text.back() == text.front())
        text = text.sliced(1, text.size() - 2);
    return text.first(std::min<qsizetype>(text.size(), MaxValueLength));
}

QByteArray IniDocument::lineEnd() const
{
    const qsizetype newline = bytes_.indexOf('\n');
    // The first line end decides for the whole file; a file without one gets a plain newline.
    return newline > 0 && bytes_.at(newline - 1) == '\r' ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\n");
}

void IniDocument::shift(std::uint32_t from, std::int64_t delta)
{
    // Sections end in file order: those that end before the edit keep every offset.
    auto it = std::lower_bound(sections_.begin(), sections_.end(), from,
                               [](const Section &s, std::uint32_t at) { return s.end < at; });
    for (; it != sections_.end(); ++it) {
        // An offset equal to from moves as well. Inserting 10 bytes at 50 turns a section end of
        // 50 into 60, so the new line belongs to that section, and a header at 50 moves out of its
        // way.
        if (it->header >= from)
            it->header = std::uint32_t(it->header + delta);
        if (it->end >= from)
            it->end = std::uint32_t(it->end + delta);
        // The insertion point moves past the text just inserted there, so keys added in turn stay
        // in the order they were added.
        if (it->insertAt != NameIndex::None && it->insertAt >= from)
            it->insertAt = std::uint32_t(it->insertAt + delta);
    }
    sectionIndex_.shift(from, delta);
    for (auto &[number, table] : keys_)
        table.index.shift(from, delta);
}

void IniDocument::replace(qsizetype from, qsizetype to, const QByteArray &text)
{
    // Negative when the new text is shorter than the range it replaces.
    const qsizetype delta = text.size() - (to - from);
    if (delta > 0 && bytes_.capacity() < bytes_.size() + delta)
        bytes_.reserve(bytes_.size() + delta + 4096 + bytes_.size() / 64); // a new day now and then moves nothing
    bytes_.replace(from, to - from, text);
    // Only offsets from the end of the range on are moved; one inside it, such as the key of a
    // rewritten line, is left to the caller.
    shift(std::uint32_t(to), delta);
}

void IniDocument::set(const QString &sectionName, const QString &keyName, const QString &valueText)
{
    const QByteArray name = nameBytes(sectionName);
    const QByteArray key = nameBytes(keyName);
    const QByteArray value = singleLine(valueText).toUtf8();
    // The 16 covers the brackets, the '=' and the line ends, at most 9 bytes when a new section is
    // needed. Beyond the limit the document stays unchanged and the caller is not told.
    if (bytes_.size() + name.size() + key.size() + value.size() + 16 > LargestDataFile)
        return;
    // A key that a reader would see differently (none, a comment, a section,
    // another key) is written as asked, and the bytes are then read again.
    bool readAgain = key.isEmpty() || key.front() == '[' || key.front() == ';' || key.contains('=');
    const QByteArray eol = lineEnd();

    int section = sectionNumber(QByteArrayView(name));
    if (section < 0) {
        readAgain = readAgain || name.contains(']');
        const auto oldSize = std::uint32_t(bytes_.size());
        // A file whose last line is open first gets its line end, or the header would continue
        // that line.
        const QByteArray before = !bytes_.isEmpty() && !bytes_.endsWith('\n') ? eol : QByteArray();
        bytes_.append(before + '[' + name + ']' + eol);
        const std::uint32_t header = oldSize + std::uint32_t(before.size());
        // That added line end belongs to the section that reached the old end of the file. Its
        // insertion point moves too, so a later key starts on a line of its own.
        for (Section &s : sections_) {
            if (s.end == oldSize)
                s.end = header;
            if (s.insertAt == oldSize)
                s.insertAt = header;
        }
        // The bytes are appended before this call, because the index holds offsets and reads the
        // names from the document.
        sectionIndex_.insert(bytes_, name, hashOf(name), header);
        // The new header has the highest offset, so appending keeps sections_ sorted for the
        // binary searches.
        sections_.push_back(Section{header, std::uint32_t(bytes_.size()), std::uint32_t(bytes_.size())});
        section = int(sections_.size() - 1);
    }

    KeyTable &table = keysOf(section);
    const std::uint64_t hash = hashOf(key);
    // The slot is kept rather than the offset alone, as it still names the entry once the line has
    // been replaced.
    const std::size_t slot = table.index.slotOf(bytes_, key, hash);
    if (slot != NameIndex::NoSlot) {
        const std::uint32_t found = table.index.offsetAt(slot);
        const auto [lineStart, end] = lineOf(found);
        replace(lineStart, end, lineOver(table, found, value));
        // The new line has no indentation: for "  a = 5" at 100 the key was at 102, and in "a=6"
        // it is at 100.
        table.index.moveSlot(slot, std::uint32_t(lineStart));
    } else {
        const std::uint32_t at = insertionPoint(section);
        // The last line of a file without a final line end keeps having none.
        const bool lastLineOpen = at == bytes_.size() && !bytes_.isEmpty() && !bytes_.endsWith('\n');
        // With an open last line the line end goes in front, so "a=1" becomes "a=1", line end,
        // "b=2", again without one at the end.
        replace(at, at, lastLineOpen ? eol + key + '=' + value : key + '=' + value + eol);
        if (!readAgain)
            table.index.insert(bytes_, key, hash, at + std::uint32_t(lastLineOpen ? eol.size() : 0));
    }
    // Comes last because it clears the key tables, after which the reference to this section's
    // table is no longer valid.
    if (readAgain)
        index();
}

std::pair<qsizetype, qsizetype> IniDocument::lineOf(std::uint32_t keyAt) const
{
    const char *data = bytes_.constData();
    qsizetype lineStart = keyAt;
    while (lineStart > 0 && data[lineStart - 1] != '\n')
        --lineStart;
    // The range stops before the line end, carriage return included, so replacing it leaves the
    // line's own ending in place.
    qsizetype end = lineEndFrom(bytes_, keyAt);
    if (end > qsizetype(keyAt) && data[end - 1] == '\r')
        --end;
    return {lineStart, end};
}

QByteArray IniDocument::lineOver(const KeyTable &table, std::uint32_t keyAt, const QByteArray &value) const
{
    // The key keeps the spelling the file gives it.
    return table.index.nameAt(bytes_, keyAt).toByteArray() + '=' + value;
}

// True when set() would write the line the file already has. The bytes are compared, not the
// values: "a = 5" does not hold 5, since set() would write "a=5".
bool IniDocument::holds(const QString &sectionName, const QString &keyName, const QString &valueText) const
{
    const int section = sectionNumber(QByteArrayView(nameBytes(sectionName)));
    if (section < 0)
        return false;
    const QByteArray key = nameBytes(keyName);
    const KeyTable &table = keysOf(section);
    const std::uint32_t found = table.index.find(bytes_, key, hashOf(key));
    if (found == NameIndex::None)
        return false;
    const auto [lineStart, end] = lineOf(found);
    return QByteArrayView(bytes_).sliced(lineStart, end - lineStart)
           == QByteArrayView(lineOver(table, found, singleLine(valueText).toUtf8()));
}

} // namespace horolan
