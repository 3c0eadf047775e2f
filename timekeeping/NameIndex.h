#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace horolan {

// Lines found by their name, ASCII case ignored: the lines' byte offsets,
// each beside 32 bits of its name's hash, ordered by hash and, among names of
// one hash, by name. Eight bytes a name; a lookup is a binary search that
// reads the text of names of its own hash only, however many share it.
// Names are read from the document's bytes.
class NameIndex {
public:
    enum class Kind { Sections, Keys };
    static constexpr std::uint32_t None = 0xffffffffu;
    static constexpr std::size_t NoSlot = ~std::size_t(0);

    explicit NameIndex(Kind kind) : kind_(kind) {}

    // Filling in file order: add every line, then finish once. Later lines
    // of a name already added are dropped; finish says whether there were any.
    void reserve(std::size_t count) { slots_.reserve(count); }
    void add(std::uint64_t hash, std::uint32_t offset);
    bool finish(const QByteArray &bytes);

    // The offset of the line whose name is name, or None.
    std::uint32_t find(const QByteArray &bytes, QByteArrayView name, std::uint64_t hash) const;
    // Adds the line at offset unless its name is there already; false then.
    bool insert(const QByteArray &bytes, QByteArrayView name, std::uint64_t hash, std::uint32_t offset);
    // Where the name's line is held, or NoSlot; valid until the next add or insert.
    std::size_t slotOf(const QByteArray &bytes, QByteArrayView name, std::uint64_t hash) const;
    std::uint32_t offsetAt(std::size_t slot) const { return slots_[slot].offset; }
    // The line held there, of the same name, now starts at to.
    void moveSlot(std::size_t slot, std::uint32_t to);
    // Offsets at or after from move by delta.
    void shift(std::uint32_t from, std::int64_t delta);
    std::size_t size() const { return slots_.size(); }
    // The offsets held, in file order.
    std::vector<std::uint32_t> offsets() const;

    QByteArrayView nameAt(const QByteArray &bytes, std::uint32_t offset) const;

private:
    struct Slot {
        std::uint32_t hash;
        std::uint32_t offset;
    };
    static std::uint32_t key(std::uint64_t hash) { return std::uint32_t(hash >> 32); }
    // Where the name is, or would go; and whether it is there.
    std::pair<std::size_t, bool> place(const QByteArray &bytes, QByteArrayView name, std::uint64_t hash) const;

    Kind kind_;
    std::vector<Slot> slots_;
    std::uint32_t highest_ = 0; // the largest offset held: edits beyond it move nothing
};

} // namespace horolan
