#pragma once

#include "timekeeping/FileOps.h"
#include "timekeeping/RegionalFormat.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include <sys/stat.h>

namespace horolan {

// Offsets into a document's bytes are 32 bits: a larger file is not read.
constexpr qsizetype LargestDataFile = 0xfffffff0;

// A write that did not reach the disk. Its text names the file.
class WriteError : public std::runtime_error {
public:
    explicit WriteError(const QString &path);
    // The system's reason ("No space left on device"), as errno stood when
    // the write failed; empty when it gave none.
    QString reason() const;

private:
    int errorNumber_;
};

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
        std::uint32_t header;   // offset of its '['
        std::uint32_t end;      // start of the next header's line, or the end of the file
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

// What is left of fd, read to its end: expected bytes (a regular file's
// size) and room beyond them in one buffer, grown only when the file grew.
// nullopt with errno set on a failed read, EFBIG beyond LargestDataFile.
std::optional<QByteArray> readToEnd(int fd, qsizetype expected, qsizetype room);

// The bytes of a regular file (or of the one a link names), with room for
// that many more. nullopt with errno set when it cannot be opened or read:
// EISDIR for a folder, EINVAL for anything else that is no regular file (a
// FIFO or a device is refused before any byte is read, without waiting for a
// writer), EFBIG beyond LargestDataFile.
struct RegularFileContent {
    QByteArray bytes;
    struct stat status {};
};
std::optional<RegularFileContent> readRegularFile(const QByteArray &path, qsizetype room);

// The stored texts of integers and booleans.
QString integerText(long long value);
QString boolText(bool value);

// The data file: INI semantics of the private-profile functions, every write
// on disk before it returns, every read seeing the file's current content.
// The file is read again only when it changed on disk. Only a regular file
// (or a link to one) is read: anything else reads as a file that cannot be
// opened, and a write to it fails.
class IniStore {
public:
    explicit IniStore(QString path, FileOps &ops = FileOps::system());

    const QString &fileName() const { return path_; }

    QString readString(const QString &section, const QString &key, const QString &fallback) const;
    bool valueExists(const QString &section, const QString &key) const;
    double readNumber(const QString &section, const QString &key, double fallback, const RegionalFormat &format) const;
    long long readInteger(const QString &section, const QString &key, long long fallback) const;
    bool readBool(const QString &section, const QString &key, bool fallback) const;

    // A write that would change no byte of the file leaves it untouched,
    // unless Always: a write that must reach the disk to prove it can.
    enum class Unchanged { Skip, Always };
    void writeString(const QString &section, const QString &key, const QString &value,
                     Unchanged unchanged = Unchanged::Skip);
    void writeNumber(const QString &section, const QString &key, double value, const RegionalFormat &format);
    void writeInteger(const QString &section, const QString &key, long long value);
    void writeBool(const QString &section, const QString &key, bool value);
    // Several keys of one section in one crash-safe write: all reach the disk, or none.
    void writeStrings(const QString &section, const std::vector<std::pair<QString, QString>> &entries,
                      Unchanged unchanged = Unchanged::Skip);

    // Deletes the file; a missing file is no error. The next write creates it
    // anew. A link is followed, as by every write: its target goes, the link stays.
    void remove();

    // Removes what rewrites of this file that were killed midway left behind.
    // Only for the one process that writes the file: run it once the
    // single-instance lock is held.
    void removeLeftoverTemporaries();

    // The file's current content; valid until the next call on this store.
    const IniDocument &document() const;

    static constexpr int MaxValueLength = IniDocument::MaxValueLength;

private:
    struct Identity {
        bool exists = false;
        unsigned long long device = 0, inode = 0;
        long long size = 0, mtimeSec = 0, mtimeNsec = 0;
        bool operator==(const Identity &) const = default;
    };
    Identity currentIdentity() const;

    QString path_;
    FileOps &ops_;
    mutable IniDocument document_;
    mutable std::optional<Identity> parsedIdentity_;
    mutable bool unreadable_ = false;
    mutable int unreadableReason_ = 0; // errno of the failed read
};

} // namespace horolan
