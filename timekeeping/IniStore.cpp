#include "timekeeping/IniStore.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace horolan {

namespace {

// Section and key names compare ignoring ASCII case only.
QString fold(const QString &name)
{
    // Most names have no capital: share the text instead of copying it.
    if (std::none_of(name.cbegin(), name.cend(), [](QChar c) { return c >= u'A' && c <= u'Z'; }))
        return name;
    QString folded = name;
    for (QChar &c : folded)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    return folded;
}

} // namespace

FoldedName::FoldedName(const QString &name)
    : text(fold(name)), hash(qHash(text, QHashSeed::globalSeed()))
{
}

namespace {

// Names and values are ASCII nearly always, and widening is cheaper than decoding.
QString textOf(QByteArrayView bytes)
{
    const bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; });
    return ascii ? QString::fromLatin1(bytes) : QString::fromUtf8(bytes);
}

// The value a read gives for the text after '=': parsed and just written
// entries must read the same.
QString readValue(QString text)
{
    text = text.trimmed();
    if (text.size() >= 2 && (text.front() == u'"' || text.front() == u'\'') && text.back() == text.front())
        text = text.mid(1, text.size() - 2);
    text.truncate(IniDocument::MaxValueLength);
    return text;
}

QString singleLine(QString text)
{
    text.remove(u'\r');
    text.remove(u'\n');
    return text;
}

} // namespace

WriteError::WriteError(const QString &path)
    : std::runtime_error(("Unable to write to " + path).toStdString()), errorNumber_(errno)
{
}

QString WriteError::reason() const
{
    return errorNumber_ ? QString::fromLocal8Bit(std::strerror(errorNumber_)) : QString();
}

IniDocument IniDocument::parse(const QByteArray &bytes)
{
    IniDocument doc;
    // Unchanged lines stay views into one copy of the file instead of one
    // allocation each; a copy, because the caller's bytes may be borrowed.
    doc.source_ = QByteArray(bytes.constData(), bytes.size());
    const QByteArray &content = doc.source_;
    doc.finalNewline_ = content.isEmpty() || content.endsWith('\n');
    const qsizetype firstBreak = content.indexOf('\n');
    doc.crlf_ = firstBreak > 0 && content.at(firstBreak - 1) == '\r';

    const qsizetype lineCount = content.count('\n') + 1;
    doc.lines_.reserve(std::size_t(lineCount));

    qsizetype start = 0;
    Section *current = nullptr;
    bool reserved = false;
    while (start < content.size()) {
        qsizetype end = content.indexOf('\n', start);
        if (end < 0)
            end = content.size();
        QByteArrayView raw(content.constData() + start, end - start);
        start = end + 1;
        if (raw.endsWith('\r'))
            raw.chop(1);
        const int lineNo = int(doc.lines_.size());
        doc.lines_.emplace_back(QByteArray::fromRawData(raw.data(), raw.size()));

        const QByteArrayView trimmed = raw.trimmed();
        if (trimmed.startsWith('[')) {
            qsizetype close = trimmed.indexOf(']');
            if (close < 0)
                close = trimmed.size();
            const QString name = QString::fromUtf8(trimmed.sliced(1, close - 1)).trimmed();
            const FoldedName folded(name);
            if (doc.sectionIndex_.contains(folded)) {
                current = nullptr; // a repeated section is never seen
                continue;
            }
            doc.sectionIndex_.insert(folded, int(doc.sections_.size()));
            doc.sections_.push_back(Section{name, lineNo, -1, {}, {}});
            current = &doc.sections_.back();
            continue;
        }
        if (!current || trimmed.startsWith(';'))
            continue;
        const qsizetype equals = trimmed.indexOf('=');
        if (equals <= 0)
            continue;
        current->lastEntryLine = lineNo;
        const QString key = textOf(trimmed.first(equals)).trimmed();
        if (key.isEmpty())
            continue;
        // The first large section (the days, as a rule) gets room for every
        // line that is left, sparing the rehashes; only one, so that memory
        // stays bounded by the file's size. One hash lookup per line.
        if (current->entries.size() == 1024 && !reserved) {
            reserved = true;
            current->index.reserve(1024 + lineCount - lineNo);
            current->entries.reserve(std::size_t(1024 + lineCount - lineNo));
        }
        const qsizetype known = current->index.size();
        int &position = current->index[FoldedName(key)];
        if (current->index.size() == known)
            continue;
        position = int(current->entries.size());
        current->entries.push_back(Entry{key, readValue(textOf(trimmed.sliced(equals + 1))), lineNo});
    }
    return doc;
}

QByteArray IniDocument::serialize() const
{
    // Every tick rewrites the whole file: copy straight into one buffer.
    const qsizetype eolSize = crlf_ ? 2 : 1;
    qsizetype total = 0;
    for (const QByteArray &line : lines_)
        total += line.size() + eolSize;
    QByteArray out(total, Qt::Uninitialized);
    char *at = out.data();
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        std::memcpy(at, lines_[i].constData(), std::size_t(lines_[i].size()));
        at += lines_[i].size();
        if (i + 1 < lines_.size() || finalNewline_) {
            if (crlf_)
                *at++ = '\r';
            *at++ = '\n';
        }
    }
    out.truncate(at - out.constData());
    return out;
}

const IniDocument::Section *IniDocument::section(const QString &name) const
{
    const auto it = sectionIndex_.constFind(FoldedName(name));
    return it == sectionIndex_.cend() ? nullptr : &sections_[std::size_t(*it)];
}

IniDocument::Section *IniDocument::findSection(const QString &name)
{
    return const_cast<Section *>(std::as_const(*this).section(name));
}

const IniDocument::Entry *IniDocument::entry(const QString &sectionName, const QString &key) const
{
    const Section *s = section(sectionName);
    if (!s)
        return nullptr;
    const auto it = s->index.constFind(FoldedName(key));
    return it == s->index.cend() ? nullptr : &s->entries[std::size_t(*it)];
}

void IniDocument::reindexFrom(int line, int delta)
{
    for (Section &s : sections_) {
        if (s.headerLine >= line)
            s.headerLine += delta;
        if (s.lastEntryLine >= line)
            s.lastEntryLine += delta;
        for (Entry &e : s.entries)
            if (e.line >= line)
                e.line += delta;
    }
}

void IniDocument::set(const QString &sectionName, const QString &keyName, const QString &valueText)
{
    const QString key = singleLine(keyName).trimmed();
    const QString value = singleLine(valueText);
    Section *s = findSection(sectionName);
    if (!s) {
        if (!lines_.empty() && !finalNewline_)
            finalNewline_ = true;
        const QString name = singleLine(sectionName).trimmed();
        sectionIndex_.insert(FoldedName(name), int(sections_.size()));
        sections_.push_back(Section{name, int(lines_.size()), -1, {}, {}});
        lines_.push_back('[' + name.toUtf8() + ']');
        s = &sections_.back();
    }
    const auto it = s->index.constFind(FoldedName(key));
    if (it != s->index.cend()) {
        Entry &e = s->entries[std::size_t(*it)];
        e.value = readValue(value);
        lines_[std::size_t(e.line)] = e.key.toUtf8() + '=' + value.toUtf8();
        return;
    }
    const int at = (s->lastEntryLine >= 0 ? s->lastEntryLine : s->headerLine) + 1;
    reindexFrom(at, 1);
    lines_.insert(lines_.begin() + at, key.toUtf8() + '=' + value.toUtf8());
    s->lastEntryLine = at;
    s->index.insert(FoldedName(key), int(s->entries.size()));
    s->entries.push_back(Entry{key, readValue(value), at});
}

IniStore::IniStore(QString path, FileOps &ops)
    : path_(std::move(path)), ops_(ops)
{
}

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
    QByteArray content;
    unreadable_ = false;
    if (now.exists) {
        QFile file(path_);
        if (file.open(QIODevice::ReadOnly))
            content = file.readAll();
        else
            unreadable_ = true;
    }
    document_ = IniDocument::parse(content);
    parsedIdentity_ = unreadable_ ? std::nullopt : std::optional<Identity>(now);
    return document_;
}

QString IniStore::readString(const QString &section, const QString &key, const QString &fallback) const
{
    const IniDocument::Entry *e = document().entry(section, key);
    return e ? e->value : fallback;
}

bool IniStore::valueExists(const QString &section, const QString &key) const
{
    return document().entry(section, key) != nullptr;
}

double IniStore::readNumber(const QString &section, const QString &key, double fallback, const RegionalFormat &format) const
{
    const IniDocument::Entry *e = document().entry(section, key);
    if (!e)
        return fallback;
    return parseNumber(e->value, format).value_or(fallback);
}

long long IniStore::readInteger(const QString &section, const QString &key, long long fallback) const
{
    const IniDocument::Entry *e = document().entry(section, key);
    if (!e)
        return fallback;
    return parseInteger(e->value).value_or(fallback);
}

bool IniStore::readBool(const QString &section, const QString &key, bool fallback) const
{
    return readInteger(section, key, fallback ? 1 : 0) != 0;
}

void IniStore::writeString(const QString &section, const QString &key, const QString &value)
{
    writeStrings(section, {{key, value}});
}

void IniStore::writeStrings(const QString &section, const std::vector<std::pair<QString, QString>> &entries)
{
    document();
    if (unreadable_)
        throw WriteError(path_); // rewriting from nothing would lose the file's content
    for (const auto &[key, value] : entries)
        document_.set(section, key, value);
    if (!replaceFileContent(path_, document_.serialize(), ops_)) {
        parsedIdentity_.reset();
        throw WriteError(path_);
    }
    parsedIdentity_ = currentIdentity();
}

void IniStore::remove()
{
    ops_.remove(QFile::encodeName(path_));
    parsedIdentity_.reset();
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
