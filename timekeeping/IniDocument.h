#pragma once

#include "timekeeping/NameIndex.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace horolan {

// The content of an INI file as the bytes it is, with a small index: where
// each section (first occurrence, ASCII case ignored) lies, and for the
// sections that are asked about, where each key's first occurrence lies.
// Values are decoded when a read asks for them; lines the program never asks
// about cost nothing beyond their bytes. A change edits the bytes in place,
// so the bytes are always the file the next write puts on disk, and every
// untouched line keeps its bytes and its line end.
class IniDocument {
public:
    // A read gives at most this many characters of a value.
    static constexpr int MaxValueLength = 2047;

    struct Entry {
        QString key;   // as the file spells it
        QString value; // as a read gives it: trimmed, unquoted, cut to MaxValueLength
    };
    // The outcome of a lookup: an entry, or none.
    class Found {
    public:
        Found() = default;
        explicit Found(Entry entry) : entry_(std::move(entry)) {}
        explicit operator bool() const { return entry_.has_value(); }
        const Entry *operator->() const { return &*entry_; }
        const Entry &operator*() const { return *entry_; }
        bool operator==(std::nullptr_t) const { return !entry_; }

    private:
        std::optional<Entry> entry_;
    };
    // One entry as it stands in the bytes: the key trimmed, the value as it
    // follows '=' (up to the line end, blanks at its end dropped).
    struct RawEntry {
        QByteArrayView key;
        QByteArrayView value;
    };

    static IniDocument parse(QByteArray content);
    const QByteArray &bytes() const { return bytes_; }
    QByteArray serialize() const { return bytes_; }

    bool hasSection(const QString &name) const;
    Found entry(const QString &section, const QString &key) const;
    std::optional<RawEntry> rawEntry(const QString &section, const QString &key) const;

    // Every entry of a section that a lookup can find, in file order.
    template <typename Visit>
    void forEachEntry(const QString &section, Visit &&visit) const
    {
        const int s = sectionNumber(section);
        if (s < 0)
            return;
        const KeyTable &table = keysOf(s);
        forEachLineOf(s, [&](qsizetype begin, qsizetype end) {
            if (const auto raw = entryAt(begin, end);
                raw && (!table.repeats || table.index.find(bytes_, raw->key, hashOf(raw->key)) == offsetOf(raw->key)))
                visit(*raw);
        });
    }

    void set(const QString &section, const QString &key, const QString &value);
    // Whether set() would leave every byte as it is: the key's line already
    // reads key=value.
    bool holds(const QString &section, const QString &key, const QString &value) const;

    // Line numbers (the first line is 0) of places in the bytes, such as a
    // raw entry's key, met in file order: each counts on from the last.
    class LineCounter {
    public:
        explicit LineCounter(const IniDocument &document) : bytes_(document.bytes_) {}
        int lineOf(QByteArrayView inBytes);

    private:
        const QByteArray &bytes_;
        qsizetype at_ = 0;
        int line_ = 0;
    };

    // How many keys a walk over the section visits.
    std::size_t keyCount(const QString &section) const;

    // The text a read gives for a raw value.
    static QString valueText(QByteArrayView raw);
    // The same for a value of ASCII bytes, without decoding; nullopt otherwise.
    static std::optional<QByteArrayView> asciiValue(QByteArrayView raw);
    static std::uint64_t hashOf(QByteArrayView name);

private:
    struct Section {
        std::uint32_t header;           // offset of its '['
        std::uint32_t end;              // start of the next header's line, or the end of the file
        mutable std::uint32_t insertAt; // where a new key goes: after the last entry's line; None until needed
    };
    struct KeyTable {
        KeyTable() : index(NameIndex::Kind::Keys) {}
        NameIndex index;
        bool repeats = false; // some key occurs twice: a walk must skip the later ones
    };

    void index();
    int sectionNumber(const QString &name) const;
    int sectionNumber(QByteArrayView name) const;
    KeyTable &keysOf(int section) const;
    std::uint32_t insertionPoint(int section) const;
    qsizetype bodyOf(int section) const;
    std::optional<RawEntry> entryAt(qsizetype begin, qsizetype end) const;
    std::uint32_t offsetOf(QByteArrayView inBytes) const { return std::uint32_t(inBytes.data() - bytes_.constData()); }
    void replace(qsizetype from, qsizetype to, const QByteArray &text);
    // The line of the key found at this offset, without its line end.
    std::pair<qsizetype, qsizetype> lineOf(std::uint32_t keyAt) const;
    // What set() writes over that line for this value.
    QByteArray lineOver(const KeyTable &table, std::uint32_t keyAt, const QByteArray &value) const;
    void shift(std::uint32_t from, std::int64_t delta);
    QByteArray lineEnd() const;

    // Calls line(begin, end) for each line of the section's body: end is
    // before the line's "\n" or "\r\n".
    template <typename Line>
    void forEachLineOf(int section, Line &&line) const
    {
        const char *data = bytes_.constData();
        const qsizetype stop = sections_[std::size_t(section)].end;
        for (qsizetype at = bodyOf(section); at < stop;) {
            const void *newline = std::memchr(data + at, '\n', std::size_t(stop - at));
            const qsizetype next = newline ? static_cast<const char *>(newline) - data + 1 : stop;
            qsizetype end = newline ? next - 1 : stop;
            if (end > at && data[end - 1] == '\r')
                --end;
            line(at, end);
            at = next;
        }
    }

    QByteArray bytes_;
    std::vector<Section> sections_;
    NameIndex sectionIndex_{NameIndex::Kind::Sections};
    // Key tables of the sections asked about, by section number; built at the first lookup.
    mutable std::map<int, KeyTable> keys_;
};

} // namespace horolan
