/*
 * Answers reads of an INI file from a parsed copy and turns writes into rewrites of the file.
 * Reads go through document(), which compares the file's identity from stat with the one last
 * parsed and parses again only on a difference. Writes meet in writeStrings(), which refreshes the
 * copy the same way, edits it and hands its bytes to replaceFileContent(). An empty
 * parsedIdentity_ means the copy can't be relied on, so the next call reads the file again.
 */
#include "timekeeping/IniStore.h"

#include "timekeeping/RegularFile.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>

namespace horolan {

IniStore::IniStore(QString path, FileOps &ops) : path_(std::move(path)), ops_(ops) {}

IniStore::Identity IniStore::currentIdentity() const
{
    struct stat st {};
    if (::stat(QFile::encodeName(path_).constData(), &st) != 0)
        return {};
    return Identity{true, st.st_dev, st.st_ino, st.st_size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
}

const IniDocument &IniStore::document() const
{
    const Identity now = currentIdentity();
    if (parsedIdentity_ && *parsedIdentity_ == now)
        return document_;
    // Reached only when the file differs from the copy or no identity is held, so an earlier read
    // failure is forgotten and the read tried again.
    unreadable_ = false;
    document_ = IniDocument(); // the old bytes go before the new ones come
    if (!now.exists) {
        // A missing file counts as an empty document, and its absence is remembered like any other
        // identity.
        parsedIdentity_ = now;
        return document_;
    }
    // Room for the days to come, so that a new entry seldom moves the bytes.
    const qsizetype size = now.size;
    // The extra room grows with the file: 640000 bytes ask for 4096 + 10000 = 14096 more.
    auto read = readRegularFile(QFile::encodeName(path_), 4096 + size / 64);
    if (!read) {
        unreadable_ = true;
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
    // A key that is present with an empty value gives the empty text, not the fallback.
    return e ? e->value : fallback;
}

bool IniStore::valueExists(const QString &section, const QString &key) const
{
    return document().rawEntry(section, key).has_value();
}

double IniStore::readNumber(const QString &section, const QString &key, double fallback,
                            const RegionalFormat &format) const
{
    const auto e = document().entry(section, key);
    if (!e)
        return fallback;
    // The fallback also stands in for text that is there but doesn't parse as a number.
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
    // Any integer other than 0 reads as true.
    return readInteger(section, key, fallback ? 1 : 0) != 0;
}

void IniStore::writeString(const QString &section, const QString &key, const QString &value, Unchanged unchanged)
{
    writeStrings(section, {{key, value}}, unchanged);
}

void IniStore::writeStrings(const QString &section, const std::vector<std::pair<QString, QString>> &entries,
                            Unchanged unchanged)
{
    // Called for its effect: it brings document_ up to date, so the edits below start from what is
    // on disk, and it sets unreadable_.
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
    // Once one entry differs, all are set, and the file is then replaced a single time.
    for (const auto &[key, value] : entries)
        document_.set(section, key, value);
    if (!replaceFileContent(path_, document_.bytes(), ops_)) {
        // document_ now holds edits the disk may lack; without this reset, later reads would
        // return them as stored.
        parsedIdentity_.reset();
        throw WriteError(path_);
    }
    // Taken after the write, so the next call doesn't parse again what was just written.
    parsedIdentity_ = currentIdentity();
}

void IniStore::remove()
{
    removeFileThroughLinks(path_, ops_);
    parsedIdentity_.reset();
}

void IniStore::removeLeftoverTemporaries()
{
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
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace horolan
