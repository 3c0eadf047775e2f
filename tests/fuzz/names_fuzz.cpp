// Names of a few signs that differ only in bit 5 ('@' and '`', '[' and '{')
// or in case, in a section's lines and in a name index whose lines all share
// one hash: every lookup finds what a map of ASCII-folded names finds, the
// first line of a name wins, and a new name goes in among the others.
#include "FuzzSupport.h"
#include "timekeeping/IniDocument.h"
#include "timekeeping/NameIndex.h"

#include <map>

using namespace horolan;
using horolan::fuzz::check;

namespace {

QByteArray folded(QByteArray name)
{
    for (char &c : name)
        if (c >= 'A' && c <= 'Z')
            c = char(c + 32);
    return name;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const char signs[] = "aA@`[{]}^~_\x7f"
                                "0\x10";
    fuzz::Input in(data, size);
    QByteArray bytes = "[data]\n";
    struct Line {
        QByteArray name;
        std::uint32_t offset;
    };
    std::vector<Line> lines;
    std::map<QByteArray, std::uint32_t> first; // folded name -> offset of its first line
    for (std::size_t n = 0; n < size && lines.size() < 2000;) {
        const std::uint8_t shape = in.byte();
        n += 1 + (shape & 7);
        QByteArray name;
        for (int i = 0; i <= (shape & 7); ++i)
            name += signs[in.byte() % (sizeof signs - 1)];
        if (name.front() == '[' || name.front() == ';')
            name.prepend('k'); // a header or a comment, not a key
        const QByteArray lead = shape & 0x80 ? " \t" : "";
        const auto offset = std::uint32_t(bytes.size() + lead.size());
        bytes += lead + name + (shape & 0x40 ? " = " : "=") + QByteArray::number(lines.size()) + "\n";
        lines.push_back({name, offset});
        first.emplace(folded(name), offset);
    }

    // The document: each name's first value, by any spelling of its letters.
    const IniDocument document = IniDocument::parse(bytes);
    for (const auto &[name, offset] : first) {
        const auto raw = document.rawEntry(QStringLiteral("data"), QString::fromLatin1(name));
        check(raw && raw->key.data() - document.bytes().constData() == offset, "the first line of a name is found");
    }
    std::size_t walked = 0;
    document.forEachEntry(QStringLiteral("data"), [&](const IniDocument::RawEntry &) { ++walked; });
    check(walked == first.size(), "a walk visits each name once");

    // The index with every line under one hash: the worst a crafted file could do.
    constexpr std::uint64_t oneHash = 0x5a5a5a5a00000000ull;
    NameIndex index(NameIndex::Kind::Keys);
    for (const Line &line : lines)
        index.add(oneHash, line.offset);
    check(index.finish(bytes) == (first.size() != lines.size()), "repeated names are told");
    check(index.size() == first.size(), "one slot a name");
    for (const auto &[name, offset] : first)
        check(index.find(bytes, name, oneHash) == offset, "a name of the shared hash is found");
    const QByteArray added = "@a`A" + QByteArray::number(size);
    const auto at = std::uint32_t(bytes.size());
    bytes += added + "=x\n";
    const bool isNew = first.emplace(folded(added), at).second;
    check(index.insert(bytes, added, oneHash, at) == isNew, "a new name goes in, a known one does not");
    for (const auto &[name, offset] : first)
        check(index.find(bytes, name, oneHash) == offset, "every name is found after an insert");
    return 0;
}
