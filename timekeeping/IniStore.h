#pragma once

#include "timekeeping/FileOps.h"
#include "timekeeping/IniDocument.h"
#include "timekeeping/RegionalFormat.h"
#include "timekeeping/WriteError.h"

#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace horolan {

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
