/*
 * Keeps names as small slots in a vector sorted by hash and then by name, and reads the names
 * themselves out of the document's bytes whenever it compares them. The bytes passed in must
 * therefore be the ones the held offsets point into. add only appends, so after filling, finish
 * has to sort and remove repeats before find, slotOf or insert is used; these three share the
 * binary search in place. When the text changes, shift and moveSlot bring the offsets into line
 * without touching the order.
 */
#include "timekeeping/NameIndex.h"

#include "timekeeping/IniText.h"

#include <algorithm>

namespace horolan {

using ini::trimmed;

QByteArrayView NameIndex::nameAt(const QByteArray &bytes, std::uint32_t offset) const
{
    // Up to the name's end, not the line's: a long value costs a lookup nothing.
    const char *data = bytes.constData();
    const qsizetype size = bytes.size();
    const char stop = kind_ == Kind::Keys ? '=' : ']';
    // A section's name starts one byte after its offset: "[init]" at 40 gives the bytes 41 to 44,
    // ended by ']'. The newline also ends a name, so a line without its stop character cannot run
    // into the next one.
    const qsizetype begin = kind_ == Kind::Keys ? offset : offset + 1;
    qsizetype end = begin;
    while (end < size && data[end] != stop && data[end] != '\n')
        ++end;
    return trimmed(QByteArrayView(data + begin, end - begin));
}

namespace {

char folded(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c + 32) : c;
}

// The order of names with ASCII case ignored.
int compareFolded(QByteArrayView a, QByteArrayView b)
{
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        // Compared as unsigned, so bytes from 0x80 up sort after ASCII whether or not char is
        // signed.
        const uchar x = uchar(folded(a[i])), y = uchar(folded(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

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
    // Shifts 0, 11 and 22. Each pass keeps the order of equal digits, so the work on the lower
    // bits survives the later passes.
    for (int shift = 0; shift < 32; shift += 11) {
        std::vector<std::size_t> start(2049, 0);
        for (const Slot &slot : items)
            ++start[((slot.hash >> shift) & 0x7ff) + 1];
        // Turns the counts into first positions: for the digits 3, 1, 3, digit 1 goes to place 0
        // and the 3s to places 1 and 2.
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
    slots_.push_back(Slot{key(hash), offset});
    highest_ = std::max(highest_, offset);
}

bool NameIndex::finish(const QByteArray &bytes)
{
    sortByHash(slots_);
    // Names that share a hash are put in name order, so that a lookup among
    // them is a binary search too; of one name the first line is kept.
    bool repeats = false;
    // kept never passes begin, so the slots are packed in place without overwriting one still to
    // be read.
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
        // std::sort is not stable, so the offset breaks ties: of equal names the earliest line
        // comes first and is the one kept below.
        std::sort(run.begin(), run.end(), [](const Named &a, const Named &b) {
            const int order = compareFolded(a.name, b.name);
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
    slots_.shrink_to_fit();
    return repeats;
}

std::pair<std::size_t, bool> NameIndex::place(const QByteArray &bytes, QByteArrayView name, std::uint64_t hash) const
{
    const std::uint32_t h = key(hash);
    const auto byHash = [](const Slot &s, std::uint32_t value) { return s.hash < value; };
    const auto first = std::lower_bound(slots_.begin(), slots_.end(), h, byHash);
    auto last = first;
    // Up to four slots of the hash are stepped over by hand; only when a fifth follows is the end
    // of the run searched for.
    while (last != slots_.end() && last->hash == h && last - first < 4)
        ++last;
    if (last != slots_.end() && last->hash == h)
        last = std::upper_bound(last, slots_.end(), h,
                                [](std::uint32_t value, const Slot &s) { return value < s.hash; });
    const auto at = std::lower_bound(first, last, name, [&](const Slot &s, QByteArrayView n) {
        return compareFolded(nameAt(bytes, s.offset), n) < 0;
    });
    // The position is also the place to insert at when the name is missing: with no slot of this
    // hash, first equals last and at is where the hash belongs.
    return {std::size_t(at - slots_.begin()), at != last && compareFolded(nameAt(bytes, at->offset), name) == 0};
}

std::uint32_t NameIndex::find(const QByteArray &bytes, QByteArrayView name, std::uint64_t hash) const
{
    const auto [at, found] = place(bytes, name, hash);
    return found ? slots_[at].offset : None;
}

std::size_t NameIndex::slotOf(const QByteArray &bytes, QByteArrayView name, std::uint64_t hash) const
{
    const auto [at, found] = place(bytes, name, hash);
    return found ? at : NoSlot;
}

bool NameIndex::insert(const QByteArray &bytes, QByteArrayView name, std::uint64_t hash, std::uint32_t offset)
{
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
    // Only the offset changes: the name and its hash stay the same, so the slot is still in its
    // sorted place.
    slots_[slot].offset = to;
    highest_ = std::max(highest_, to);
}

void NameIndex::shift(std::uint32_t from, std::int64_t delta)
{
    if (slots_.empty() || highest_ < from || delta == 0)
        return;
    // Slots are in hash order, so those at or after from can be anywhere and all must be visited.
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
    std::sort(all.begin(), all.end());
    return all;
}

} // namespace horolan
