/*
 * Reads and edits an INI file as one byte buffer, with sorted tables of 32-bit offsets instead of
 * a tree of parsed entries. A lookup goes from a section name to its byte range, builds that
 * section's key table the first time, and decodes a value last. An edit splices the bytes and
 * shifts the stored offsets behind the splice, so bytes and tables have to change together; where
 * the written text would parse differently, the tables are rebuilt. The store checks the file's
 * stat data first, reparses when it differs and writes the whole buffer back.
 */
#include "timekeeping/IniStore.h"

#include <QFile>
#include <QHashFunctions>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace horolan {

namespace {

// The blanks a private-profile reader trims.
bool isBlank(char c)
{
    // '\n' counts as a blank too, so a backward walk that must stay on its line has to test for it
    // first, as index() does.
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

char folded(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c + 32) : c;
}

// The order of names with ASCII case ignored.
int compareFolded(QByteArrayView a, QByteArrayView b)
{
    // Bytes compare unsigned, so UTF-8 bytes sort after ASCII, and a name sorts before a longer
    // one that it begins. The folding has to match foldedWord(): names equal here must hash alike,
    // or a lookup would search the wrong hash.
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        const uchar x = uchar(folded(a[i])), y = uchar(folded(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

// A word of eight name bytes with bit 5 set in those that are capital ASCII
// letters, and in no other: '@' and '`' stay apart.
std::uint64_t foldedWord(std::uint64_t word)
{
    constexpr std::uint64_t ones = 0x0101010101010101ull, high = 0x8080808080808080ull;
    const std::uint64_t low = word & ~high; // no carry leaves a byte below
    // The high bit of each byte serves as the answer. 'A' (0x41) + 0x3f = 0x80 sets it and '@'
    // stays at 0x7f; in pastZ 'Z' (0x5a) + 0x25 = 0x7f leaves it clear and '[' sets it.
    const std::uint64_t fromA = low + ones * (0x80 - 'A');
    const std::uint64_t pastZ = low + ones * (0x7f - 'Z');
    // ~word drops bytes from 0x80 up: 0xc3 has the low bits of 'C' but belongs to a UTF-8
    // sequence. Shifted right by 2, the 0x80 left for a capital becomes 0x20, so 0x41 turns into
    // 0x61.
    const std::uint64_t capitals = fromA & ~pastZ & ~word & high;
    return word | (capitals >> 2);
}

QByteArrayView trimmed(QByteArrayView text)
{
    // Text of nothing but blanks ends with begin == end and gives an empty view.
    qsizetype begin = 0, end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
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
    // The size test keeps a lone quote as it is. One matching pair goes, and blanks inside it
    // stay. The cut comes after this, so the quotes do not count towards MaxValueLength.
    if (text.size() >= 2 && (text.front() == u'"' || text.front() == u'\'') && text.back() == text.front())
        text = text.mid(1, text.size() - 2);
    text.truncate(IniDocument::MaxValueLength);
    return text;
}

QString singleLine(QString text)
{
    // A line break left in a name or value would start a new line in the file, to be parsed as an
    // entry or section of its own. Breaks are dropped, not replaced: "a\r\nb" becomes "ab".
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
    // Without a newline this is the size of the bytes, so a caller that adds 1 to reach the next
    // line has to cap the result.
    const qsizetype newline = bytes.indexOf('\n', at);
    return newline < 0 ? bytes.size() : newline;
}

} // namespace

// errno is taken during construction, so the throw has to follow the failed call before anything
// else changes it. writeStrings() puts a saved reason back into errno for this.
WriteError::WriteError(const QString &path)
    : std::runtime_error(("Unable to write to " + path).toStdString()), errorNumber_(errno)
{
}

QString WriteError::reason() const
{
    return errorNumber_ ? QString::fromLocal8Bit(std::strerror(errorNumber_)) : QString();
}

// --- NameIndex ---------------------------------------------------------------

QByteArrayView NameIndex::nameAt(const QByteArray &bytes, std::uint32_t offset) const
{
    // Up to the name's end, not the line's: a long value costs a lookup nothing.
    const char *data = bytes.constData();
    const qsizetype size = bytes.size();
    const char stop = kind_ == Kind::Keys ? '=' : ']';
    // A section's offset is that of its '[', which is stepped over; a key's offset is its first
    // byte. A header without ']' gives the rest of its line as the name.
    const qsizetype begin = kind_ == Kind::Keys ? offset : offset + 1;
    qsizetype end = begin;
    while (end < size && data[end] != stop && data[end] != '\n')
        ++end;
    // The view points into the bytes and is void once they are edited.
    return trimmed(QByteArrayView(data + begin, end - begin));
}

namespace {

// Stable, by the hash alone: names of one hash keep their file order.
template <typename Slot>
void sortByHash(std::vector<Slot> &items)
{
    if (items.size() < 512) {
        std::stable_sort(items.begin(), items.end(), [](const Slot &a, const Slot &b) { return a.hash < b.hash; });
        return;
    }
    // Three passes of 11 bits, the last of which takes 10.
    std::vector<Slot> other(items.size());
    // The shifts are 0, 11 and 22. Each pass is stable, so the order made by the lower bits
    // survives among slots whose higher bits are equal.
    for (int shift = 0; shift < 32; shift += 11) {
        std::vector<std::size_t> start(2049, 0);
        // Counts go one place up, so that after the summing start[d] is the first position for
        // digit d. For digits 5, 3, 5, start[3] is 0 and start[5] is 1: the 3 lands at 0 and the
        // fives at 1 and 2, in their old order.
        for (const Slot &slot : items)
            ++start[((slot.hash >> shift) & 0x7ff) + 1];
        for (int i = 1; i <= 2048; ++i)
            start[std::size_t(i)] += start[std::size_t(i - 1)];
        for (const Slot &slot : items)
            other[start[(slot.hash >> shift) & 0x7ff]++] = slot;
        items.swap(other);
    }
}

} // namespace

void NameIndex::add(std::uint64_t hash, std::uint32_t offset)
{
    // Appended unsorted and without a look for repeats: lookups work only after finish() has put
    // the slots in order.
    slots_.push_back(Slot{key(hash), offset});
    highest_ = std::max(highest_, offset);
}

bool NameIndex::finish(const QByteArray &bytes)
{
    // finish() relies on a stable sort: with lines added in file order, the first slot of a hash
    // is also the first in the file.
    sortByHash(slots_);
    // Names that share a hash are put in name order, so that a lookup among
    // them is a binary search too; of one name the first line is kept.
    bool repeats = false;
    // Slots are compacted in place. kept does not pass begin, so nothing is overwritten before it
    // has been read or copied to run.
    std::size_t kept = 0;
    struct Named {
        QByteArrayView name;
        Slot slot;
    };
    std::vector<Named> run;
    for (std::size_t begin = 0; begin < slots_.size();) {
        std::size_t end = begin + 1;
        while (end < slots_.size() && slots_[end].hash == slots_[begin].hash)
            ++end;
        if (end == begin + 1) {
            slots_[kept++] = slots_[begin++];
            continue;
        }
        // One name written many times needs no sort: the first line is kept.
        const QByteArrayView first = nameAt(bytes, slots_[begin].offset);
        // Compares names and not just hashes, since two different names can share the 32 bits that
        // are kept.
        std::size_t same = begin + 1;
        while (same < end && compareFolded(nameAt(bytes, slots_[same].offset), first) == 0)
            ++same;
        if (same == end) {
            slots_[kept++] = slots_[begin];
            repeats = true;
            begin = end;
            continue;
        }
        run.clear();
        for (std::size_t i = begin; i < end; ++i)
            run.push_back(Named{nameAt(bytes, slots_[i].offset), slots_[i]});
        std::sort(run.begin(), run.end(), [](const Named &a, const Named &b) {
            const int order = compareFolded(a.name, b.name);
            // Equal names are ordered by offset, so the loop below keeps the earliest line. With
            // one hash for b at 10, a at 20 and b at 30, the order is a 20, b 10, b 30, and the
            // last is dropped as a repeat.
            return order < 0 || (order == 0 && a.slot.offset < b.slot.offset);
        });
        for (std::size_t i = 0; i < run.size(); ++i) {
            if (i > 0 && compareFolded(run[i - 1].name, run[i].name) == 0)
                repeats = true;
            else
                slots_[kept++] = run[i].slot;
        }
        begin = end;
    }
    slots_.resize(kept);
    // Gives back the room that keysOf() reserved for lines which turned out to be comments, blanks
    // or repeats.
    slots_.shrink_to_fit();
    return repeats;
}

std::pair<std::size_t, bool> NameIndex::place(const QByteArray &bytes, QByteArrayView name, std::uint64_t hash) const
{
    const std::uint32_t h = key(hash);
    const auto byHash = [](const Slot &s, std::uint32_t value) { return s.hash < value; };
    const auto first = std::lower_bound(slots_.begin(), slots_.end(), h, byHash);
    // Few slots share a hash as a rule, so up to four are stepped over one by one; a binary search
    // finds the end of a longer run.
    auto last = first;
    while (last != slots_.end() && last->hash == h && last - first < 4)
        ++last;
    if (last != slots_.end() && last->hash == h)
        last = std::upper_bound(last, slots_.end(), h, [](std::uint32_t value, const Slot &s) { return value < s.hash; });
    // Within the run the names are in order. If the name is missing, this position is where it
    // belongs, and inserting there keeps the order by hash and then name.
    const auto at = std::lower_bound(first, last, name, [&](const Slot &s, QByteArrayView n) {
        return compareFolded(nameAt(bytes, s.offset), n) < 0;
    });
    return {std::size_t(at - slots_.begin()), at != last && compareFolded(nameAt(bytes, at->offset), name) == 0};
}

std::uint32_t NameIndex::find(const QByteArray &bytes, QByteArrayView name, std::uint64_t hash) const
{
    const auto [at, found] = place(bytes, name, hash);
    // None cannot be mistaken for an offset, as it lies above LargestDataFile.
    return found ? slots_[at].offset : None;
}

std::size_t NameIndex::slotOf(const QByteArray &bytes, QByteArrayView name, std::uint64_t hash) const
{
    const auto [at, found] = place(bytes, name, hash);
    return found ? at : NoSlot;
}

bool NameIndex::insert(const QByteArray &bytes, QByteArrayView name, std::uint64_t hash, std::uint32_t offset)
{
    // The names of slots already held are read from bytes, so their offsets must fit the edited
    // bytes by now: shift() comes before insert(). at is an index and not an iterator, so the
    // reserve below does not spoil it.
    const auto [at, found] = place(bytes, name, hash);
    if (found)
        return false;
    // A day at a time: grow by a little, not by double.
    if (slots_.size() == slots_.capacity())
        slots_.reserve(slots_.size() + slots_.size() / 16 + 16);
    slots_.insert(slots_.begin() + std::ptrdiff_t(at), Slot{key(hash), offset});
    highest_ = std::max(highest_, offset);
    return true;
}

void NameIndex::moveSlot(std::size_t slot, std::uint32_t to)
{
    // Slots are ordered by hash and name, neither of which depends on the offset, so a moved line
    // keeps its slot.
    slots_[slot].offset = to;
    highest_ = std::max(highest_, to);
}

void NameIndex::shift(std::uint32_t from, std::int64_t delta)
{
    // highest_ may lie above the offsets still held, since finish() drops repeats without lowering
    // it. That costs at most a needless pass and does not skip a needed one.
    if (slots_.empty() || highest_ < from || delta == 0)
        return;
    for (Slot &slot : slots_)
        if (slot.offset >= from)
            slot.offset = std::uint32_t(slot.offset + delta);
    highest_ = std::uint32_t(highest_ + delta);
}

std::vector<std::uint32_t> NameIndex::offsets() const
{
    std::vector<std::uint32_t> all;
    all.reserve(slots_.size());
    for (const Slot &slot : slots_)
        all.push_back(slot.offset);
    // The slots stand in hash order, so file order has to be made here.
    std::sort(all.begin(), all.end());
    return all;
}

// --- IniDocument -------------------------------------------------------------

std::uint64_t IniDocument::hashOf(QByteArrayView name)
{
    // Eight bytes at a time, capitals folded into small letters. From a
    // per-process seed, mixed, so that the high bits order the index.
    constexpr std::uint64_t spread = 0x9e3779b97f4a7c15ull;
    // The seed stays the same for the life of the process, so hashes can be compared between
    // tables, but they mean nothing in another run and must not be stored.
    static const auto seed = std::uint64_t(QHashSeed::globalSeed());
    // The length goes in because the last word is padded with zero bytes: "a" and "a" followed by
    // a zero byte would otherwise hash alike.
    std::uint64_t hash = seed ^ (std::uint64_t(name.size()) * spread);
    const char *at = name.data();
    qsizetype left = name.size();
    const auto mix = [&hash](std::uint64_t word) {
        hash = (hash ^ word) * spread;
        hash ^= hash >> 29;
    };
    for (; left >= 8; at += 8, left -= 8) {
        std::uint64_t word;
        std::memcpy(&word, at, 8);
        mix(foldedWord(word));
    }
    if (left > 0) {
        // An 11-byte name is one whole word and then 3 bytes here. The zeros above them are no
        // capitals, so the folding leaves them alone.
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
    // Section numbers are positions in sections_, so key tables filed under the old numbers must
    // go with them.
    sections_.clear();
    sectionIndex_ = NameIndex(NameIndex::Kind::Sections);
    keys_.clear();
    // Offsets would not fit 32 bits. The bytes are kept, but without sections lookups find
    // nothing.
    if (bytes_.size() > LargestDataFile)
        return;
    const char *data = bytes_.constData();
    const qsizetype size = bytes_.size();
    // Only a line whose first character that is not blank is '[' opens a
    // section; values hardly ever hold one, so the search skips from '[' to '['.
    struct Header {
        // Both places are needed: names are found from the bracket, while the section before ends
        // at lineStart, so that blanks before '[' belong to the new header's line.
        std::uint32_t bracket, lineStart;
    };
    std::vector<Header> headers;
    for (qsizetype from = 0; from < size;) {
        const void *found = std::memchr(data + from, '[', std::size_t(size - from));
        if (!found)
            break;
        const qsizetype bracket = static_cast<const char *>(found) - data;
        qsizetype lineStart = bracket;
        // The newline test comes first because isBlank() accepts '\n' and the walk would run on
        // into earlier lines.
        while (lineStart > 0 && data[lineStart - 1] != '\n' && isBlank(data[lineStart - 1]))
            --lineStart;
        // The rest of the line is skipped either way: if something other than blanks stands before
        // its first '[', it stands before later ones too. In "a=[1][2]" one look is enough.
        from = lineEndFrom(bytes_, bracket) + 1;
        if (lineStart > 0 && data[lineStart - 1] != '\n')
            continue;
        headers.push_back(Header{std::uint32_t(bracket), std::uint32_t(lineStart)});
        sectionIndex_.add(hashOf(sectionIndex_.nameAt(bytes_, std::uint32_t(bracket))), std::uint32_t(bracket));
    }
    sectionIndex_.finish(bytes_); // a repeated section is never seen
    // The first occurrences, each up to the next header of any kind.
    const std::vector<std::uint32_t> first = sectionIndex_.offsets();
    sections_.reserve(first.size());
    std::size_t next = 0;
    // Both lists are in file order, so one pass pairs them. A repeated header gets no section but
    // still ends the one before: with [A] at 0, [B] at 20 and [a] at 40, B ends at 40 and the
    // lines after [a] belong to no section.
    for (std::size_t i = 0; i < headers.size(); ++i) {
        if (next == first.size() || first[next] != headers[i].bracket)
            continue;
        ++next;
        const std::uint32_t end = i + 1 < headers.size() ? headers[i + 1].lineStart : std::uint32_t(size);
        sections_.push_back(Section{headers[i].bracket, end, NameIndex::None});
    }
}

int IniDocument::sectionNumber(QByteArrayView name) const
{
    const std::uint32_t header = sectionIndex_.find(bytes_, name, hashOf(name));
    if (header == NameIndex::None)
        return -1;
    // sections_ is ordered by header offset; set() keeps it so by adding new sections at the end
    // of both the file and the list.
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
    // inBytes must be a view into this document's own bytes, since its place comes from the
    // pointer difference.
    const qsizetype at = inBytes.data() - bytes_.constData();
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
    // The cap matters when the header is the last line and has no newline: the sum is then one
    // past the end.
    return std::min<qsizetype>(lineEndFrom(bytes_, s.header) + 1, s.end);
}

std::optional<IniDocument::RawEntry> IniDocument::entryAt(qsizetype begin, qsizetype end) const
{
    // Once for every line of a walk: by hand, without views in between.
    const char *data = bytes_.constData();
    while (begin < end && isBlank(data[begin]))
        ++begin;
    if (begin == end || data[begin] == ';')
        return std::nullopt;
    // Needs no lower bound: data[begin] is not blank, so the walk stops there at the latest. The
    // walk back from '=' below ends the same way.
    while (isBlank(data[end - 1]))
        --end;
    qsizetype equals = begin + 1;
    while (equals < end && data[equals] != '=')
        ++equals;
    // A line without '=' or with nothing before it is no entry.
    if (equals == end || data[begin] == '=')
        return std::nullopt;
    qsizetype keyEnd = equals;
    while (isBlank(data[keyEnd - 1]))
        --keyEnd;
    // "  Rate = 7.5 " gives the key "Rate" and the value " 7.5": the blank after '=' stays until
    // the value is read.
    return RawEntry{QByteArrayView(data + begin, keyEnd - begin), QByteArrayView(data + equals + 1, end - equals - 1)};
}

IniDocument::KeyTable &IniDocument::keysOf(int section) const
{
    const auto known = keys_.find(section);
    if (known != keys_.end())
        return known->second;
    // A map's nodes stay where they are, so a reference to this table survives the building of
    // others. It dies when index() clears keys_.
    KeyTable &table = keys_[section];
    const Section &s = sections_[std::size_t(section)];
    const qsizetype body = bodyOf(section);
    // One slot for each line is the upper bound, so filling the table does not reallocate.
    table.index.reserve(std::size_t(std::count(bytes_.constData() + body, bytes_.constData() + s.end, '\n') + 1));
    qsizetype after = body; // where a new key goes, found on the way
    forEachLineOf(section, [&](qsizetype begin, qsizetype end) {
        if (const auto raw = entryAt(begin, end)) {
            table.index.add(hashOf(raw->key), offsetOf(raw->key));
            after = end;
        }
    });
    // Moves from the end of the last entry's line to the start of the next. With no entry the
    // place stays right below the header; blank lines and comments after the last entry stay below
    // a new key.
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
            if (entryAt(begin, end))
                after = std::min<qsizetype>(lineEndFrom(bytes_, end) + 1, s.end);
        });
        s.insertAt = std::uint32_t(after);
    }
    // The place is kept and moves with edits: a key inserted here pushes insertAt past its own
    // line, so the next new key follows it.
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
    // The '\r' of a "\r\n" belongs to the line end, not to the value.
    if (end > qsizetype(at) && bytes_.at(end - 1) == '\r')
        --end;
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

std::optional<QByteArrayView> IniDocument::asciiValue(QByteArrayView raw)
{
    // Has to give what readValue() gives. That holds for ASCII, where blanks are the same for both
    // and a byte is one character of the length limit; other text could differ in both.
    if (!isAscii(raw))
        return std::nullopt;
    QByteArrayView text = trimmed(raw);
    if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') && text.back() == text.front())
        text = text.sliced(1, text.size() - 2);
    return text.first(std::min<qsizetype>(text.size(), MaxValueLength));
}

QByteArray IniDocument::lineEnd() const
{
    // The file's first line end decides for lines that are added; a file without one gets "\n".
    const qsizetype newline = bytes_.indexOf('\n');
    return newline > 0 && bytes_.at(newline - 1) == '\r' ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\n");
}

void IniDocument::shift(std::uint32_t from, std::int64_t delta)
{
    // Sections end in file order: those that end before the edit keep every offset.
    auto it = std::lower_bound(sections_.begin(), sections_.end(), from,
                               [](const Section &s, std::uint32_t at) { return s.end < at; });
    for (; it != sections_.end(); ++it) {
        if (it->header >= from)
            it->header = std::uint32_t(it->header + delta);
        if (it->end >= from)
            it->end = std::uint32_t(it->end + delta);
        // None is a mark and not an offset; moved by delta it would pass for a real place.
        if (it->insertAt != NameIndex::None && it->insertAt >= from)
            it->insertAt = std::uint32_t(it->insertAt + delta);
    }
    sectionIndex_.shift(from, delta);
    for (auto &[number, table] : keys_)
        table.index.shift(from, delta);
}

void IniDocument::replace(qsizetype from, qsizetype to, const QByteArray &text)
{
    const qsizetype delta = text.size() - (to - from);
    if (delta > 0 && bytes_.capacity() < bytes_.size() + delta)
        bytes_.reserve(bytes_.size() + delta + 4096 + bytes_.size() / 64); // a new day now and then moves nothing
    bytes_.replace(from, to - from, text);
    // Offsets from the end of the replaced range on move. If bytes 7 to 17 become 12 bytes, what
    // stood at 17 stands at 19; with from == to, whatever began at that point moves behind the new
    // text.
    shift(std::uint32_t(to), delta);
}

void IniDocument::set(const QString &sectionName, const QString &keyName, const QString &valueText)
{
    const QByteArray name = nameBytes(sectionName);
    const QByteArray key = nameBytes(keyName);
    const QByteArray value = singleLine(valueText).toUtf8();
    // The 16 cover what is written besides the texts: '[', ']', '=' and up to three line ends of
    // two bytes, 9 at most.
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
        const QByteArray before = !bytes_.isEmpty() && !bytes_.endsWith('\n') ? eol : QByteArray();
        bytes_.append(before + '[' + name + ']' + eol);
        const std::uint32_t header = oldSize + std::uint32_t(before.size());
        for (Section &s : sections_) {
            // If a line end had to be added before the header, it belongs to the section that used
            // to end the file. Its end, and its place for new keys, must move past it.
            if (s.end == oldSize)
                s.end = header;
            if (s.insertAt == oldSize)
                s.insertAt = header;
        }
        // Comes after the append, since the index reads names from the bytes.
        sectionIndex_.insert(bytes_, name, hashOf(name), header);
        sections_.push_back(Section{header, std::uint32_t(bytes_.size()), std::uint32_t(bytes_.size())});
        section = int(sections_.size() - 1);
    }

    KeyTable &table = keysOf(section);
    const std::uint64_t hash = hashOf(key);
    const std::size_t slot = table.index.slotOf(bytes_, key, hash);
    if (slot != NameIndex::NoSlot) {
        const std::uint32_t found = table.index.offsetAt(slot);
        const auto [lineStart, end] = lineOf(found);
        // The new line is built from the old bytes before they are replaced. The range stops
        // before the line end, so that stays as it was.
        replace(lineStart, end, lineOver(table, found, value));
        // The new line has no indentation, so the key now starts at lineStart. shift() did not
        // touch it, as it lies before the end of the replaced range.
        table.index.moveSlot(slot, std::uint32_t(lineStart));
    } else {
        const std::uint32_t at = insertionPoint(section);
        // The last line of a file without a final line end keeps having none.
        const bool lastLineOpen = at == bytes_.size() && !bytes_.isEmpty() && !bytes_.endsWith('\n');
        // For "[A]\nx=1" without a final newline, at is 7: "\ny=2" goes in there and the key y
        // starts at 8, past the added line end.
        replace(at, at, lastLineOpen ? eol + key + '=' + value : key + '=' + value + eol);
        if (!readAgain)
            table.index.insert(bytes_, key, hash, at + std::uint32_t(lastLineOpen ? eol.size() : 0));
    }
    if (readAgain)
        index();
}

std::pair<qsizetype, qsizetype> IniDocument::lineOf(std::uint32_t keyAt) const
{
    const char *data = bytes_.constData();
    // Goes back past the key's indentation, so that the whole line is compared or replaced.
    qsizetype lineStart = keyAt;
    while (lineStart > 0 && data[lineStart - 1] != '\n')
        --lineStart;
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

bool IniDocument::holds(const QString &sectionName, const QString &keyName, const QString &valueText) const
{
    const int section = sectionNumber(QByteArrayView(nameBytes(sectionName)));
    if (section < 0)
        return false;
    // Names and value go through the same steps as in set(), and the whole line is compared: "x =
    // 1" does not hold x=1, because set() would rewrite it without the blanks.
    const QByteArray key = nameBytes(keyName);
    const KeyTable &table = keysOf(section);
    const std::uint32_t found = table.index.find(bytes_, key, hashOf(key));
    if (found == NameIndex::None)
        return false;
    const auto [lineStart, end] = lineOf(found);
    return QByteArrayView(bytes_).sliced(lineStart, end - lineStart)
           == QByteArrayView(lineOver(table, found, singleLine(valueText).toUtf8()));
}

// --- IniStore ----------------------------------------------------------------

std::optional<QByteArray> readToEnd(int fd, qsizetype expected, qsizetype room)
{
    // For 10000 bytes expected and 4252 of room the buffer has 14252, so one read can take the
    // file and the next sees its end. The least is 4096, for a size given as 0 or too small.
    QByteArray bytes(std::min(LargestDataFile, std::max<qsizetype>(expected + room, 4096)), Qt::Uninitialized);
    qsizetype total = 0;
    char probe[4096];
    for (;;) {
        // A full buffer grows only when the file goes on: a file of just the
        // size expected never costs a second buffer.
        const bool full = total == bytes.size();
        char *into = full ? probe : bytes.data() + total;
        const ssize_t got = ::read(fd, into, full ? sizeof probe : std::size_t(bytes.size() - total));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break;
        if (full) {
            if (total + got > LargestDataFile) {
                errno = EFBIG; // past what an offset can reach
                return std::nullopt;
            }
            // Grows by half or by what was read, whichever is more: full at 4096 with 100 more
            // bytes read gives 6144.
            bytes.resize(std::min(LargestDataFile, std::max(total + got, total + total / 2)));
            std::memcpy(bytes.data() + total, probe, std::size_t(got));
        }
        total += got;
    }
    // Cuts the length to what was read; the spare room stays as capacity for later insertions.
    bytes.resize(total);
    return bytes;
}

std::optional<RegularFileContent> readRegularFile(const QByteArray &path, qsizetype room)
{
    RegularFileContent read;
    // O_NONBLOCK lets the open of a FIFO return without a writer, so that the type check below is
    // reached.
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    // Closes the descriptor on each of the returns below.
    const struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    // Asks the open descriptor and not the path, so status describes the very file whose bytes are
    // read, even if the path names another by now.
    if (::fstat(fd, &read.status) != 0)
        return std::nullopt;
    if (!S_ISREG(read.status.st_mode) || read.status.st_size > LargestDataFile) {
        errno = S_ISDIR(read.status.st_mode) ? EISDIR : S_ISREG(read.status.st_mode) ? EFBIG : EINVAL;
        return std::nullopt;
    }
    auto bytes = readToEnd(fd, qsizetype(read.status.st_size), room);
    if (!bytes)
        return std::nullopt;
    read.bytes = std::move(*bytes);
    return read;
}

IniStore::IniStore(QString path, FileOps &ops)
    : path_(std::move(path)), ops_(ops)
{
}

IniStore::Identity IniStore::currentIdentity() const
{
    struct stat st {};
    // stat follows links, so the identity is that of the target. A failed call gives the default
    // Identity, which document() takes as an empty document.
    if (::stat(QFile::encodeName(path_).constData(), &st) != 0)
        return {};
    return Identity{true, st.st_dev, st.st_ino, st.st_size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
}

const IniDocument &IniStore::document() const
{
    // Although const, this may replace document_, which is why references and views from an
    // earlier call do not last.
    const Identity now = currentIdentity();
    // parsedIdentity_ is set only after a successful read, a missing file or a successful write;
    // unset, it forces a fresh look at the disk.
    if (parsedIdentity_ && *parsedIdentity_ == now)
        return document_;
    unreadable_ = false;
    document_ = IniDocument(); // the old bytes go before the new ones come
    if (!now.exists) {
        parsedIdentity_ = now;
        return document_;
    }
    // Room for the days to come, so that a new entry seldom moves the bytes.
    const qsizetype size = now.size;
    auto read = readRegularFile(QFile::encodeName(path_), 4096 + size / 64);
    if (!read) {
        unreadable_ = true;
        // Saved now because later calls may change errno before a write reports it. With the
        // identity reset, the next call tries to read again.
        unreadableReason_ = errno;
        parsedIdentity_.reset();
        return document_;
    }
    const struct stat &st = read->status;
    document_ = IniDocument::parse(std::move(read->bytes));
    // The identity of what was read: a change during the read shows at the next call.
    parsedIdentity_ = Identity{true, st.st_dev, st.st_ino, st.st_size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
    return document_;
}

QString IniStore::readString(const QString &section, const QString &key, const QString &fallback) const
{
    const auto e = document().entry(section, key);
    return e ? e->value : fallback;
}

bool IniStore::valueExists(const QString &section, const QString &key) const
{
    // Looks at the raw entry, which spares decoding the value. A key with an empty value exists.
    return document().rawEntry(section, key).has_value();
}

double IniStore::readNumber(const QString &section, const QString &key, double fallback, const RegionalFormat &format) const
{
    const auto e = document().entry(section, key);
    if (!e)
        return fallback;
    return parseStoredNumber(e->value, format).value_or(fallback);
}

long long IniStore::readInteger(const QString &section, const QString &key, long long fallback) const
{
    const auto e = document().entry(section, key);
    if (!e)
        return fallback;
    return parseInteger(e->value).value_or(fallback);
}

bool IniStore::readBool(const QString &section, const QString &key, bool fallback) const
{
    // An integer other than 0 is true. The fallback passes through as 1 or 0 and comes back for a
    // missing key or text that is no integer.
    return readInteger(section, key, fallback ? 1 : 0) != 0;
}

void IniStore::writeString(const QString &section, const QString &key, const QString &value, Unchanged unchanged)
{
    writeStrings(section, {{key, value}}, unchanged);
}

void IniStore::writeStrings(const QString &section, const std::vector<std::pair<QString, QString>> &entries,
                            Unchanged unchanged)
{
    // Called for its effect: it takes in changes made on disk since the last read, which the
    // rewrite of the whole file would otherwise undo.
    document();
    if (unreadable_) {
        errno = unreadableReason_;
        throw WriteError(path_); // rewriting from nothing would lose the file's content
    }
    // The file on disk already says this: a rewrite would cost a whole
    // file's write and two fsyncs for nothing.
    if (unchanged == Unchanged::Skip && std::all_of(entries.begin(), entries.end(), [this, &section](const auto &e) {
            return document_.holds(section, e.first, e.second);
        }))
        return;
    // Applied in the order given, so of a key listed twice the last value stays.
    for (const auto &[key, value] : entries)
        document_.set(section, key, value);
    if (!replaceFileContent(path_, document_.bytes(), ops_)) {
        // document_ now holds edits that may not be on disk; dropping the identity makes the next
        // call read the file again.
        parsedIdentity_.reset();
        throw WriteError(path_);
    }
    // Takes the new file's identity as already parsed, so the next read does not load what was
    // just written.
    parsedIdentity_ = currentIdentity();
}

void IniStore::remove()
{
    removeFileThroughLinks(path_, ops_);
    // document_ still holds the deleted content; without the reset it would depend on the stat
    // comparison alone to be dropped.
    parsedIdentity_.reset();
}

void IniStore::removeLeftoverTemporaries()
{
    // The namespace must be named: plain removeLeftoverTemporaries would find this member, which
    // takes no arguments.
    horolan::removeLeftoverTemporaries(path_, ops_);
}

void IniStore::writeNumber(const QString &section, const QString &key, double value, const RegionalFormat &format)
{
    writeString(section, key, hoursText(value, format));
}

void IniStore::writeInteger(const QString &section, const QString &key, long long value)
{
    writeString(section, key, integerText(value));
}

void IniStore::writeBool(const QString &section, const QString &key, bool value)
{
    writeString(section, key, boolText(value));
}

QString integerText(long long value)
{
    return QString::number(value);
}

QString boolText(bool value)
{
    // Digits and not words, because readBool() reads the value as an integer.
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace horolan
