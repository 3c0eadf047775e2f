#pragma once

#include "timekeeping/FileOps.h"
#include "timekeeping/RegionalFormat.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace horolan {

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

// A section or key name folded to lower case, with its hash kept: lookups in
// a large section compare hashes before they touch the text.
struct FoldedName {
    explicit FoldedName(const QString &name);
    QString text;
    std::size_t hash;
    bool operator==(const FoldedName &other) const { return hash == other.hash && text == other.text; }
};
inline std::size_t qHash(const FoldedName &name, std::size_t = 0) noexcept { return name.hash; }

// The parsed content of an INI file: its lines as they stand, and for each
// section (first occurrence, ASCII case ignored) its keys' first occurrences.
class IniDocument {
public:
    // A read gives at most this many characters of a value.
    static constexpr int MaxValueLength = 2047;

    struct Entry {
        QString key;
        QString value; // as a read gives it: trimmed, unquoted, cut to MaxValueLength
        int line = -1;
    };
    struct Section {
        QString name;
        int headerLine = -1;
        int lastEntryLine = -1;
        std::vector<Entry> entries;          // in file order, first occurrences only
        QHash<FoldedName, int> index;        // key -> position in entries
    };

    static IniDocument parse(const QByteArray &content);
    QByteArray serialize() const;

    const Section *section(const QString &name) const;
    const Entry *entry(const QString &section, const QString &key) const;
    void set(const QString &section, const QString &key, const QString &value);

private:
    Section *findSection(const QString &name);
    void reindexFrom(int line, int delta);

    QByteArray source_;                      // the parsed bytes; never changed, so views into it stay valid
    std::vector<QByteArray> lines_;          // views into source_ until a line is rewritten
    std::vector<Section> sections_;
    QHash<FoldedName, int> sectionIndex_;    // name -> position in sections_
    bool crlf_ = false;
    bool finalNewline_ = true;
};

// The stored texts of integers and booleans.
QString integerText(long long value);
QString boolText(bool value);

// The data file: INI semantics of the private-profile functions, every write
// on disk before it returns, every read seeing the file's current content.
// The file is parsed again only when it changed on disk.
class IniStore {
public:
    explicit IniStore(QString path, FileOps &ops = FileOps::system());

    const QString &fileName() const { return path_; }

    QString readString(const QString &section, const QString &key, const QString &fallback) const;
    bool valueExists(const QString &section, const QString &key) const;
    double readNumber(const QString &section, const QString &key, double fallback, const RegionalFormat &format) const;
    long long readInteger(const QString &section, const QString &key, long long fallback) const;
    bool readBool(const QString &section, const QString &key, bool fallback) const;

    void writeString(const QString &section, const QString &key, const QString &value);
    void writeNumber(const QString &section, const QString &key, double value, const RegionalFormat &format);
    void writeInteger(const QString &section, const QString &key, long long value);
    void writeBool(const QString &section, const QString &key, bool value);
    // Several keys of one section in one crash-safe write: all reach the disk, or none.
    void writeStrings(const QString &section, const std::vector<std::pair<QString, QString>> &entries);

    // Deletes the file; a missing file is no error. The next write creates it anew.
    void remove();

    // The file's current content, parsed; valid until the next call on this store.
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
};

} // namespace horolan
