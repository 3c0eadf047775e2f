// Parses any file body, looks up and rewrites entries; a rewrite must keep
// every other stored value and read back what was written.
#include "FuzzSupport.h"
#include "timekeeping/IniStore.h"

#include <QStringList>

using namespace horolan;
using horolan::fuzz::check;

namespace {

QString asciiUpper(QString text)
{
    for (QChar &c : text)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
    return text;
}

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
    return !key.isEmpty() && !key.contains(u'=') && !key.startsWith(u'[') && !key.startsWith(u';');
}

void checkLookups(const IniDocument &doc, const QString &name)
{
    const IniDocument::Section *section = doc.section(name);
    if (!section)
        return;
    check(doc.section(asciiUpper(name)) == section, "section lookup ignores ASCII case");
    for (const IniDocument::Entry &e : section->entries) {
        check(doc.entry(name, e.key) == &e, "an entry is found by its key");
        check(doc.entry(name, asciiUpper(e.key)) == &e, "key lookup ignores ASCII case");
    }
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
    if (!content.contains('\r'))
        check(before.serialize() == content, "an untouched file is written back byte for byte");

    const QString keyText = QString::fromUtf8(key).remove(u'\r').remove(u'\n').trimmed();
    IniDocument after = before;
    after.set(sectionName, keyText, QString::fromUtf8(value));
    if (!storableKey(keyText))
        return 0;

    const IniDocument reread = IniDocument::parse(after.serialize());
    const IniDocument::Entry *written = reread.entry(sectionName, keyText);
    check(written && written->value == readBack(QString::fromUtf8(value)), "a written value reads back");
    for (const QString &name : sections) {
        const IniDocument::Section *old = before.section(name);
        if (!old)
            continue;
        for (const IniDocument::Entry &e : old->entries) {
            if (name == sectionName && asciiUpper(e.key) == asciiUpper(keyText))
                continue;
            const IniDocument::Entry *kept = reread.entry(name, e.key);
            check(kept && kept->value == e.value, "a rewrite keeps the other stored values");
        }
    }
    return 0;
}
