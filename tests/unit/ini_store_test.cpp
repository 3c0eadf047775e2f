/*
 * Checks the settings store from whole-file behaviour down to its name lookup. The fixture tests
 * put raw bytes at one path in a temporary directory, act through an IniStore on that path, and
 * compare the bytes afterwards, so line endings, spelling and order count as much as values. One
 * test goes to IniDocument directly, and CountingOps stands between store and disk where the
 * number of rewrites matters. The last three tests work without a store: on the name hash, on an
 * index whose entries share one hash, and on reading a descriptor to its end.
 */
#include "timekeeping/IniStore.h"
#include "timekeeping/IniDocument.h"
#include "timekeeping/NameIndex.h"
#include "timekeeping/RegularFile.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <fcntl.h>
#include <unistd.h>
#include <random>

using namespace horolan;
using horolan::test::readAll;
using horolan::test::writeAll;

// GoogleTest builds a new fixture object for each test, so no test sees a file another one left
// behind.
class IniStoreTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Built from dir, so dir has to stay declared above it: members are initialised in the order
    // of their declaration.
    QString path = dir.filePath("user.ini");
    RegionalFormat format = RegionalFormat::fromPattern("dd.MM.yyyy");
};

// Reads on a file that does not exist fall back to the caller's default, here both as text and as
// a number, and do not throw.
TEST_F(IniStoreTest, MissingFileGivesDefaultsAndFirstWriteCreatesIt)
{
    IniStore store(path);
    EXPECT_EQ(store.readString("init", "startdata", "none"), "none");
    EXPECT_FALSE(store.valueExists("init", "startdata"));
    EXPECT_EQ(store.readNumber("data", "01.01.2026", 0, format), 0);
    store.writeString("init", "stopdata", "15.03.2026");
    store.writeNumber("data", "15.03.2026", 2.5, format);
    // Sections stand in the order of their first write, and 2.5 is stored with a point although
    // the format is given by a day-first date pattern.
    EXPECT_EQ(readAll(path), "[init]\nstopdata=15.03.2026\n[data]\n15.03.2026=2.5\n");
}

TEST_F(IniStoreTest, NamesIgnoreCaseAndFirstOccurrenceWins)
{
    // Two kinds of repetition at once: the key startdata twice within a section, and the section
    // itself twice under different spellings.
    writeAll(path, "[INIT]\nSTARTDATA=01.02.2005\nstartdata=09.09.2009\n[init]\nstopdata=x\n");
    IniStore store(path);
    EXPECT_EQ(store.readString("init", "startdata", ""), "01.02.2005");
    EXPECT_TRUE(store.valueExists("Init", "StartData"));
    EXPECT_FALSE(store.valueExists("init", "stopdata")); // the repeated section is never seen
    store.writeString("init", "startdata", "02.02.2005");
    // Only the value on the first matching line changes. The file's own spelling STARTDATA stays,
    // and so do the second startdata and the repeated section.
    EXPECT_EQ(readAll(path), "[INIT]\nSTARTDATA=02.02.2005\nstartdata=09.09.2009\n[init]\nstopdata=x\n");
}

TEST_F(IniStoreTest, RewriteKeepsOtherSectionsCommentsAndCrlf)
{
    // The endings are mixed on purpose: the comment line ends in a bare LF, the others in CRLF.
    // New lines are expected with CRLF, so the ending of the first line alone does not decide.
    writeAll(path, "; kept\r\n[other]\r\nname = value \r\n\r\n[data]\r\n01.01.2026=1\r\n\r\n[tail]\r\nx=1\r\n");
    IniStore store(path);
    // Blanks around name and value are dropped for the reader only. The line itself must come out
    // below with its blanks in place.
    EXPECT_EQ(store.readString("other", "name", ""), "value");
    // A new key goes after the last entry of its section and before the blank line, so the gap
    // that sets off [tail] stays where it was.
    store.writeString("data", "02.01.2026", "2");
    store.writeString("data", "01.01.2026", "1.5");
    store.writeString("new", "k", "v");
    EXPECT_EQ(readAll(path), "; kept\r\n[other]\r\nname = value \r\n\r\n[data]\r\n01.01.2026=1.5\r\n02.01.2026=2\r\n"
                             "\r\n[tail]\r\nx=1\r\n[new]\r\nk=v\r\n");
}

TEST_F(IniStoreTest, ValuesThatAreNotNumbersReadAsTheDefaultAndEitherSeparatorReads)
{
    // The texts separate the two numeric readers: 0x10 is not a number to readNumber, which gives
    // the default 0, while readInteger takes 0x3 as 3. Quotes around 3.5 do not stop it from being
    // read.
    writeAll(path, "[data]\na=2,5\nb=2\nc=\nd=abc\ne=0x10\nf=\"3.5\"\n[init]\nrefresh=0x3\nsplash=2\nmodern=x\n");
    IniStore store(path);
    EXPECT_EQ(store.readNumber("data", "a", 0, format), 2.5); // a stored value under the other separator
    EXPECT_EQ(store.readNumber("data", "b", 0, format), 2);
    // The default is 7 here so that an empty value taken as zero would show.
    EXPECT_EQ(store.readNumber("data", "c", 7, format), 7);
    EXPECT_EQ(store.readNumber("data", "d", 0, format), 0);
    EXPECT_EQ(store.readNumber("data", "e", 0, format), 0);
    EXPECT_EQ(store.readNumber("data", "f", 0, format), 3.5);
    EXPECT_EQ(store.readInteger("init", "refresh", 0), 3);
    // The stored text is 2, so a flag is on for a number other than 1 as well.
    EXPECT_TRUE(store.readBool("init", "splash", false));
    // Asked with both defaults, since a single call could not tell falling back to the default
    // from a fixed answer for text that is no number.
    EXPECT_TRUE(store.readBool("init", "modern", true));
    EXPECT_FALSE(store.readBool("init", "modern", false));
}

TEST_F(IniStoreTest, ReadsSeeWritesOfOtherWritersAndValuesAreCutAt2047)
{
    // Two stores on one path, so whatever the reader holds after its first read has to give way to
    // what the writer does later.
    IniStore reader(path);
    IniStore writer(path);
    writer.writeString("data", "k", "1");
    EXPECT_EQ(reader.readString("data", "k", ""), "1");
    // The file keeps its length when 1 becomes 2, so a reader that looked at the size alone would
    // still answer 1.
    writer.writeString("data", "k", "2");
    EXPECT_EQ(reader.readString("data", "k", ""), "2");
    writeAll(path, "[data]\nk=" + QByteArray(5000, 'x') + "\n");
    // 5000 characters are in the file, and the cut happens on reading.
    EXPECT_EQ(reader.readString("data", "k", "").size(), IniStore::MaxValueLength);

    // The writer reads its own writes as any other reader does.
    for (const QString &value : {QStringLiteral(" \"quoted\" "), QString(5000, u'y')}) {
        // Both values read back differently from what was passed in: the first has outer blanks
        // and quotes, the second is over the length limit. A writer that answered from the text it
        // was given would disagree with a new store reading the disk.
        writer.writeString("data", "k", value);
        EXPECT_EQ(writer.readString("data", "k", ""), IniStore(path).readString("data", "k", "")) << value.size();
    }
}

TEST_F(IniStoreTest, FailedWriteNamesTheFileAndKeepsTheOldContent)
{
    writeAll(path, "[data]\nk=1\n");
    // A directory at the target path makes the write fail whatever permissions the test runs with.
    QDir(dir.path()).mkdir("folder.ini");
    IniStore store(dir.filePath("folder.ini"));
    // Caught by hand and not with EXPECT_THROW because the message is compared too. It has to
    // contain the full path.
    try {
        store.writeString("init", "stopdata", "x");
        FAIL() << "no error";
    } catch (const WriteError &error) {
        EXPECT_EQ(std::string(error.what()), ("Unable to write to " + dir.filePath("folder.ini")).toStdString());
    }
    EXPECT_EQ(readAll(path), "[data]\nk=1\n");
}

TEST_F(IniStoreTest, NewlinesInValuesCannotAddLines)
{
    IniStore store(path);
    // Written as it is, this value would open a [data] section with a key x. The line breaks are
    // dropped and the remaining characters joined into one line.
    store.writeString("init", "key", "a\n[data]\nx=1");
    EXPECT_EQ(readAll(path), "[init]\nkey=a[data]x=1\n");
}

TEST_F(IniStoreTest, RemoveDeletesAndNextWriteStartsAnew)
{
    IniStore store(path);
    store.writeString("init", "stopdata", "x");
    store.remove();
    store.remove(); // already gone: no error
    EXPECT_FALSE(QFile::exists(path));
    // The store has just written this key, so the default can only come back if nothing of the
    // removed file is still remembered.
    EXPECT_EQ(store.readString("init", "stopdata", "none"), "none");
    store.writeString("data", "k", "1");
    // The [init] section from before the removal must not return with the next write.
    EXPECT_EQ(readAll(path), "[data]\nk=1\n");
}

TEST_F(IniStoreTest, TextBeyondAsciiReadsAsWrittenAndUntouchedLinesKeepTheirBytes)
{
    // The text is UTF-8 up to the last line, whose bytes ff fe are not valid UTF-8. Decoding and
    // encoding that line again would replace them, so untouched lines have to be kept as bytes.
    const QByteArray content
        = "[init]\nname=J\xc3\xbcrgen \xe2\x82\xac\n[Daten\xc3\xa4]\nk\xc3\xa9y=\xc3\xa9t\xc3\xa9\n\xff\xfe=1\n";
    QByteArray source = content;
    const IniDocument document = IniDocument::parse(source);
    source.fill('x'); // the document does not depend on the caller's buffer
    ASSERT_NE(document.entry("init", "name"), nullptr);
    EXPECT_EQ(document.entry("init", "name")->value, QStringLiteral(u"J\u00fcrgen \u20ac"));
    // The section is asked for with a small d and found under its capital, while the letter beyond
    // ASCII is spelled the same in both.
    ASSERT_NE(document.entry(QStringLiteral(u"daten\u00e4"), QStringLiteral(u"k\u00e9y")), nullptr);
    EXPECT_EQ(document.entry(QStringLiteral(u"Daten\u00e4"), QStringLiteral(u"k\u00e9y"))->value,
              QStringLiteral(u"\u00e9t\u00e9"));
    EXPECT_EQ(document.serialize(), content);

    writeAll(path, content);
    IniStore store(path);
    store.writeString("init", "stopdata", "15.03.2026");
    // The new key lands at the end of [init], ahead of the next section, and the invalid last line
    // passes through the rewrite unchanged.
    EXPECT_EQ(readAll(path),
              "[init]\nname=J\xc3\xbcrgen "
              "\xe2\x82\xac\nstopdata=15.03.2026\n[Daten\xc3\xa4]\nk\xc3\xa9y=\xc3\xa9t\xc3\xa9\n\xff\xfe=1\n");
}

// Counts renames and then lets the base class do them, so the file really changes. The tests take
// one rename as one rewrite.
struct CountingOps : FileOps {
    int renames = 0;
    bool rename(const QByteArray &from, const QByteArray &to) override
    {
        ++renames;
        return FileOps::rename(from, to);
    }
};

TEST_F(IniStoreTest, SeveralKeysOfASectionTakeOneRewrite)
{
    // Declared before the store that uses it, so it is destroyed after it.
    CountingOps ops;
    writeAll(path, "[init]\nsplash=0\n[data]\n15.03.2026=2\n");
    IniStore store(path, ops);
    // The present key splash is changed where it stands. The two missing ones are appended in the
    // order of the list: refresh, then autorun.
    store.writeStrings("init", {{"refresh", integerText(2)}, {"splash", boolText(true)}, {"autorun", boolText(false)}});
    EXPECT_EQ(ops.renames, 1);
    EXPECT_EQ(readAll(path), "[init]\nsplash=1\nrefresh=2\nautorun=0\n[data]\n15.03.2026=2\n");
}

// A write the file already holds costs no rewrite, unless asked for; what
// differs by a byte (spelling of the value, another key, a file changed
// outside) is written.
TEST_F(IniStoreTest, AWriteTheFileAlreadyHoldsIsSkippedUnlessAskedFor)
{
    CountingOps ops;
    // StopData differs from the name asked for in case only, and the last line ends in CRLF.
    // Neither may count as a difference, so the next two writes cost no rename.
    writeAll(path, "[init]\nStopData=15.03.2026\n[data]\n15.03.2026=2\r\n");
    IniStore store(path, ops);
    store.writeString("init", "stopdata", "15.03.2026");
    store.writeStrings("data", {{"15.03.2026", "2"}});
    EXPECT_EQ(ops.renames, 0);
    // Always forces the rewrite. The bytes come out the same, so the rename count is the one sign
    // of it.
    store.writeString("init", "stopdata", "15.03.2026", IniStore::Unchanged::Always);
    EXPECT_EQ(ops.renames, 1);
    EXPECT_EQ(readAll(path), "[init]\nStopData=15.03.2026\n[data]\n15.03.2026=2\r\n");

    // The entries build on each other: "2.0" is compared with the "2 " written just before it, not
    // with the 2 from the start.
    const struct {
        const char *section, *key, *value;
    } changes[] = {{"data", "15.03.2026", "2 "},
                   {"data", "15.03.2026", "2.0"},
                   {"data", "16.03.2026", "2"},
                   {"init", "startdata", "15.03.2026"}};
    for (const auto &change : changes) {
        const int before = ops.renames;
        store.writeString(change.section, change.key, change.value);
        EXPECT_EQ(ops.renames, before + 1) << change.key << "=" << change.value;
        // Trimmed because a read drops outer blanks: "2 " is worth a rewrite but reads back as 2.
        EXPECT_EQ(store.readString(change.section, change.key, "missing"), QString(change.value).trimmed());
    }
    // Changed outside: the comparison is with the file as it is now.
    writeAll(path, "[init]\nstopdata=14.03.2026\n");
    const int before = ops.renames;
    store.writeString("init", "stopdata", "15.03.2026");
    EXPECT_EQ(ops.renames, before + 1);
    EXPECT_EQ(readAll(path), "[init]\nstopdata=15.03.2026\n");
}

// Names whose bytes differ only in bit 5 ('@' and '`', '[' and '{') are
// other names; only ASCII letters fold, at every length the hash reads in
// words of eight bytes and in its tail.
TEST(NameHash, OnlyAsciiLettersFold)
{
    // Lengths 1 to 7 are tail only, 8 and 16 are whole words with no tail, and the others mix
    // both. The letters end at 't', so 'a' + i stays within the alphabet.
    for (int length = 1; length <= 20; ++length) {
        QByteArray small, capital, sign, otherSign;
        for (int i = 0; i < length; ++i) {
            small += char('a' + i);
            capital += char('A' + i);
            // The odd character sits in the middle: at index 0 for length 1, at index 4 for length
            // 8, at index 10, in the second word, for length 20.
            sign += i == length / 2 ? '@' : char('a' + i);
            otherSign += i == length / 2 ? '`' : char('a' + i);
        }
        SCOPED_TRACE(length);
        EXPECT_EQ(IniDocument::hashOf(small), IniDocument::hashOf(capital));
        EXPECT_NE(IniDocument::hashOf(sign), IniDocument::hashOf(otherSign));
    }
    // The two characters of each pair are 0x20 apart, as a letter and its capital are. The last
    // pair lies above ASCII and must not fold either.
    for (const auto &[a, b] :
         {std::pair{"[", "{"}, {"]", "}"}, {"^", "~"}, {"_", "\x7f"}, {"0", "\x10"}, {"\xc1", "\xe1"}})
        EXPECT_NE(IniDocument::hashOf(a), IniDocument::hashOf(b)) << a;
}

// Lines whose names all share one hash, as a crafted file could make them:
// each name is still found, ASCII case ignored, the first line of a name
// wins, and a new name goes in among them, against a map of folded names.
TEST(NameIndexRun, NamesOfOneHashAreFoundAsAMapFindsThem)
{
    // Passed to add, find and insert alike, so the hash tells nothing apart and the bytes of the
    // names have to decide.
    constexpr std::uint64_t oneHash = 0x1234567800000000ull;
    // The seed is fixed and the standard defines this generator's sequence, so the names are the
    // same in every run.
    std::mt19937 random(7);
    QByteArray bytes;
    std::map<QByteArray, std::uint32_t> firstLine; // by the name in small letters (all ASCII)
    NameIndex index(NameIndex::Kind::Keys);
    bool repeated = false;
    for (int line = 0; line < 3000; ++line) {
        QByteArray name;
        // Names of one to four characters from an alphabet of six make 6 + 36 + 216 + 1296 = 1554
        // possibilities, so 3000 lines are bound to repeat some.
        for (int n = 1 + int(random() % 4); n > 0; --n)
            name += "aB@`[{"[random() % 6];
        const auto offset = std::uint32_t(bytes.size());
        // Every seventh line starts with a blank, and its offset is moved on by one: an offset
        // points at the name, not at the start of the line.
        bytes += (line % 7 == 0 ? " " : "") + name + "=" + QByteArray::number(line) + "\n";
        // emplace keeps the earlier entry and reports false for a known name. It stands left of
        // the || so that it still runs once a repeat has been found.
        repeated = !firstLine.emplace(name.toLower(), offset + (line % 7 == 0 ? 1 : 0)).second || repeated;
        index.add(oneHash, offset + (line % 7 == 0 ? 1 : 0));
    }
    // Comes after the last add and before the first find. The bytes are handed over here, and the
    // result tells whether a name was repeated.
    EXPECT_EQ(index.finish(bytes), repeated);
    EXPECT_EQ(index.size(), firstLine.size());
    // Captures by reference, so the second call below sees the grown text and map. A failed ASSERT
    // leaves only the lambda, not the test.
    const auto findsEveryName = [&] {
        for (const auto &[name, offset] : firstLine) {
            ASSERT_EQ(index.find(bytes, name, oneHash), offset) << name.constData();
            ASSERT_EQ(index.find(bytes, name.toUpper(), oneHash), offset) << name.constData();
        }
    };
    findsEveryName();
    // No generated name contains a z, yet the hash matches them all, so a lookup that trusted the
    // hash would return some line.
    EXPECT_EQ(index.find(bytes, "zz", oneHash), NameIndex::None);

    // New names among them, and a known one refused.
    for (const QByteArray added : {"@@@@@", "{{{{{", "a", "Zz"}) {
        const auto at = std::uint32_t(bytes.size());
        // Appended before the insert, because the offset must already point at the name in the
        // bytes passed along.
        bytes += added + "=1\n";
        // The map decides what to expect. The two names of five characters are longer than any
        // generated one and therefore new.
        const bool isNew = firstLine.emplace(added.toLower(), at).second;
        EXPECT_EQ(index.insert(bytes, added, oneHash, at), isNew) << added.constData();
    }
    findsEveryName();
}

// A file read in one buffer of the size it had, grown only when it goes on
// past it: every byte comes, whatever size was expected.
TEST(ReadToEnd, EveryByteWhateverSizeWasExpected)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("big.ini");
    const QByteArray content = horolan::test::garbageBytes(300000);
    writeAll(path, content);
    // Far too small, one byte short, exact, and ten too many. In the last case the result must end
    // with the data and not with the buffer.
    for (const qsizetype expected :
         {qsizetype(0), qsizetype(4096), content.size() - 1, content.size(), content.size() + 10}) {
        // Opened anew for each size, since a descriptor that has been read stays at the end of the
        // file.
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
        ASSERT_GE(fd, 0);
        // The descriptor is closed before the result is checked, so a failing ASSERT does not
        // leave it open.
        const auto read = readToEnd(fd, expected, 0);
        ::close(fd);
        ASSERT_TRUE(read) << expected;
        EXPECT_EQ(*read, content) << expected;
    }
}
