// Parses any file body, looks up and rewrites entries; a rewrite must keep
// every other stored value and read back what was written.
#include "FuzzSupport.h"
#include "timekeeping/IniDocument.h"

#include <QStringList>

#include <optional>

using namespace horolan;
using horolan::fuzz::check;

namespace {

QString asciiUpper(QString text)
{
    // Shifts a to z only. QString::toUpper would also change letters beyond ASCII, and the checks
    // would then demand more than ASCII case folding.
    for (QChar &c : text)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
    return text;
}

// Models what a reader makes of a written value: line breaks go, then outer blanks, then one pair
// of matching quotes. Blanks inside the quotes stay, so `" x "` gives ` x `, and a lone quote is
// kept because a pair needs two characters.
QString readBack(QString value)
{
    value.remove(u'\r');
    value.remove(u'\n');
    value = value.trimmed();
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
        return value.mid(1, value.size() - 2);
    return value;
}

// Names the writer can store so that a reader finds them again.
bool storableKey(const QString &key)
{
    // An equals sign would end the key early on reading, and a line opening with a bracket or a
    // semicolon is a header or a comment.
    return !key.isEmpty() && !key.contains(u'=') && !key.startsWith(u'[') && !key.startsWith(u';');
}

// A key that a QString can name: its bytes are UTF-8.
std::optional<QString> nameOf(QByteArrayView key)
{
    // Invalid bytes decode to U+FFFD, which encodes to other bytes than the original, so the
    // comparison fails and the key is passed over.
    const QString text = QString::fromUtf8(key);
    return text.toUtf8() == key ? std::optional<QString>(text) : std::nullopt;
}

// Each walked entry must be what a lookup of its key returns, so a walk that also showed a later
// duplicate with another value would fail here.
void checkLookups(const IniDocument &doc, const QString &name)
{
    check(doc.hasSection(name) == doc.hasSection(asciiUpper(name)), "section lookup ignores ASCII case");
    doc.forEachEntry(name, [&](const IniDocument::RawEntry &e) {
        const auto key = nameOf(e.key);
        if (!key)
            return;
        const auto found = doc.entry(name, *key);
        check(found && found->value == IniDocument::valueText(e.value), "an entry is found by its key");
        const auto upper = doc.entry(name, asciiUpper(*key));
        check(upper && upper->value == found->value, "key lookup ignores ASCII case");
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::Input in(data, size);
    static const QString sections[] = {QStringLiteral("init"), QStringLiteral("data"), QStringLiteral("Other")};
    const QString sectionName = sections[in.byte() % 3];
    QByteArray key, value;
    for (int n = in.byte() % 16; n > 0; --n)
        key += char(in.byte());
    for (int n = in.byte() % 32; n > 0; --n)
        value += char(in.byte());
    const QByteArray content = in.rest();

    const IniDocument before = IniDocument::parse(content);
    for (const QString &name : sections)
        checkLookups(before, name);
    check(before.serialize() == content, "an untouched file is written back byte for byte");

    // The key is cleaned once here, so that holds, set and entry are all asked for the same text.
    // The value goes in raw, and readBack accounts for what the round trip drops from it.
    const QString keyText = QString::fromUtf8(key).remove(u'\r').remove(u'\n').trimmed();
    IniDocument after = before;
    // Has to be asked before the write, since afterwards the answer no longer tells whether the
    // bytes were allowed to change.
    const bool held = before.holds(sectionName, keyText, QString::fromUtf8(value));
    after.set(sectionName, keyText, QString::fromUtf8(value));
    check(before.serialize() == content, "a copy's change leaves the original alone");
    check(!held || after.serialize() == content, "a write the file already holds changes no byte");
    for (const QString &name : sections)
        checkLookups(after, name);
    // A key that can't be stored must still leave the document consistent under lookup, which was
    // just checked, but nothing can be expected to read back under it.
    if (!storableKey(keyText))
        return 0;
    check(after.holds(sectionName, keyText, QString::fromUtf8(value)),
          "a value just written is held: no second rewrite");

    // Parses the serialized bytes afresh, so the checks below judge the output itself and not the
    // state that the written document keeps in memory.
    const IniDocument reread = IniDocument::parse(after.serialize());
    const auto written = reread.entry(sectionName, keyText);
    check(written && written->value == readBack(QString::fromUtf8(value)), "a written value reads back");
    const auto own = after.entry(sectionName, keyText);
    check(own && own->value == written->value, "the writer reads its own write as a new reader does");
    for (const QString &name : sections) {
        before.forEachEntry(name, [&](const IniDocument::RawEntry &e) {
            const auto oldKey = nameOf(e.key);
            // Leaves out the entry just written, matched without regard to ASCII case as lookups
            // are: after a write to "Ab", an old "aB" may rightly hold a new value. The return
            // ends the visit of this entry only.
            if (!oldKey
                || (name.compare(sectionName, Qt::CaseInsensitive) == 0 && asciiUpper(*oldKey) == asciiUpper(keyText)))
                return;
            const auto kept = reread.entry(name, *oldKey);
            check(kept && kept->value == IniDocument::valueText(e.value), "a rewrite keeps the other stored values");
        });
    }
    return 0;
}
