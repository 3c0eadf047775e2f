// The store against the plainest reading of the INI rules: a list of lines,
// searched from the top for every lookup and edited line by line. Random edit
// scripts (writes of new and known keys and sections, sections deleted and
// lines changed by another program) must leave the file with the bytes the
// line model gives, and every lookup must find what the model finds.
#include "timekeeping/IniDocument.h"
#include "timekeeping/IniStore.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <vector>

using namespace horolan;
using namespace horolan::test;

namespace {

bool blank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string trim(const std::string &text)
{
    std::size_t begin = 0, end = text.size();
    while (begin < end && blank(text[begin]))
        ++begin;
    while (end > begin && blank(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

std::string lower(std::string text)
{
    for (char &c : text)
        if (c >= 'A' && c <= 'Z')
            c = char(c + 32);
    return text;
}

// The file as lines, each with the line end it has ("\n", "\r\n", or none at the end of the file).
class LineModel {
public:
    struct Line {
        std::string text;
        std::string end;
    };

    explicit LineModel(const std::string &content)
    {
        for (std::size_t at = 0; at < content.size();) {
            const std::size_t newline = content.find('\n', at);
            std::string text = content.substr(at, newline == std::string::npos ? std::string::npos : newline - at);
            std::string end = newline == std::string::npos ? "" : "\n";
            if (!text.empty() && text.back() == '\r') {
                text.pop_back();
                end = '\r' + end;
            }
            lines.push_back({text, end});
            at = newline == std::string::npos ? content.size() : newline + 1;
        }
    }

    std::string bytes() const
    {
        std::string out;
        for (const Line &line : lines)
            out += line.text + line.end;
        return out;
    }

    static std::optional<std::string> headerName(const std::string &line)
    {
        const std::string t = trim(line);
        if (t.empty() || t[0] != '[')
            return std::nullopt;
        const std::size_t close = t.find(']');
        return trim(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
    }
    // Key and the text after '=' of an entry line.
    static std::optional<std::pair<std::string, std::string>> entryOf(const std::string &line)
    {
        const std::string t = trim(line);
        if (t.empty() || t[0] == ';' || t[0] == '[')
            return std::nullopt;
        const std::size_t equals = t.find('=');
        if (equals == std::string::npos || equals == 0)
            return std::nullopt;
        return std::make_pair(trim(t.substr(0, equals)), t.substr(equals + 1));
    }

    // The last line has no line end: a lone '\r' is none.
    bool lastLineOpen() const { return !lines.empty() && lines.back().end.find('\n') == std::string::npos; }

    // The lines [first, last) of the body of the section's first occurrence.
    std::optional<std::pair<std::size_t, std::size_t>> body(const std::string &section) const
    {
        std::vector<std::string> seen;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const auto name = headerName(lines[i].text);
            if (!name)
                continue;
            if (lower(*name) == lower(section)) {
                bool repeated = false;
                for (const std::string &s : seen)
                    repeated = repeated || s == lower(*name);
                if (repeated)
                    continue;
                std::size_t end = i + 1;
                while (end < lines.size() && !headerName(lines[end].text))
                    ++end;
                return std::make_pair(i + 1, end);
            }
            seen.push_back(lower(*name));
        }
        return std::nullopt;
    }

    std::optional<std::size_t> lineOf(const std::string &section, const std::string &key) const
    {
        const auto range = body(section);
        if (!range)
            return std::nullopt;
        for (std::size_t i = range->first; i < range->second; ++i)
            if (const auto entry = entryOf(lines[i].text); entry && lower(entry->first) == lower(key))
                return i;
        return std::nullopt;
    }

    // The first occurrence of each key of a section, in file order: what a walk over it sees.
    std::vector<std::string> keysOf(const std::string &section) const
    {
        std::vector<std::string> keys;
        if (const auto range = body(section))
            for (std::size_t i = range->first; i < range->second; ++i)
                if (const auto entry = entryOf(lines[i].text); entry && lineOf(section, entry->first) == i)
                    keys.push_back(entry->first);
        return keys;
    }

    // What a read gives: trimmed, unquoted, cut.
    std::optional<std::string> read(const std::string &section, const std::string &key) const
    {
        const auto at = lineOf(section, key);
        if (!at)
            return std::nullopt;
        std::string value = trim(entryOf(lines[*at].text)->second);
        if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
            value = value.substr(1, value.size() - 2);
        return value.substr(0, IniDocument::MaxValueLength);
    }

    void set(std::string section, std::string key, std::string value)
    {
        const auto single = [](std::string text) {
            std::erase(text, '\r');
            std::erase(text, '\n');
            return text;
        };
        section = trim(single(section));
        key = trim(single(key));
        value = single(value);
        const std::string content = bytes();
        const std::size_t firstBreak = content.find('\n');
        const std::string eol = firstBreak != std::string::npos && firstBreak > 0 && content[firstBreak - 1] == '\r'
                                    ? "\r\n"
                                    : "\n";
        auto range = body(section);
        if (!range) {
            if (lastLineOpen())
                lines.back().end += eol;
            lines.push_back({'[' + section + ']', eol});
            range = std::make_pair(lines.size(), lines.size());
        }
        if (const auto at = lineOf(section, key)) {
            lines[*at].text = entryOf(lines[*at].text)->first + '=' + value;
            return;
        }
        std::size_t after = range->first; // the line after the header, or after the last entry
        for (std::size_t i = range->first; i < range->second; ++i)
            if (entryOf(lines[i].text))
                after = i + 1;
        if (after > 0 && after == lines.size() && lastLineOpen()) {
            lines.back().end += eol;
            lines.push_back({key + '=' + value, ""});
        } else {
            lines.insert(lines.begin() + std::ptrdiff_t(after), Line{key + '=' + value, eol});
        }
    }

    std::vector<Line> lines;
};

// The crash-safe rewrite without its fsyncs: thousands of writes in a second.
struct NoSyncOps : FileOps {
    bool sync(int) override { return true; }
    void syncDirectory(const QByteArray &) override {}
};

class Script {
public:
    explicit Script(unsigned seed) : random_(seed) {}

    int below(int n) { return int(random_() % unsigned(n)); }
    bool chance(int percent) { return below(100) < percent; }
    template <typename T, std::size_t N>
    const T &pick(const T (&items)[N])
    {
        return items[below(int(N))];
    }

    std::string section()
    {
        static const char *const names[] = {"init", "data", "Other", "INIT", "Data", " data ", "new"};
        return pick(names);
    }
    std::string key()
    {
        static const char *const keys[] = {"stopdata",   "StartData",  "k1",   "K2", "k3",
                                           "15.03.2026", "16.03.2026", " k1 ", "a b"};
        static const char *const odd[] = {"", "=x", "a=b", "[x", ";c", "[data]"};
        return chance(4) ? pick(odd) : pick(keys);
    }
    // Line breaks only in what the program writes: the store drops them.
    std::string value(bool breaks = true)
    {
        static const char pieces[] = {'1', '2', '.', ',', ' ', '\t', '"',  '\'',
                                      '=', ';', '[', ']', 'x', 'Y',  '\r', '\n'};
        std::string text;
        for (int n = below(chance(2) ? 2100 : 8); n > 0; --n)
            text += chance(90) || !breaks ? pieces[below(14)] : pieces[below(int(sizeof pieces))];
        return text;
    }
    // A line of any kind a file may hold.
    std::string line()
    {
        switch (below(9)) {
        case 0: return "[" + section() + "]";
        case 1: return "  [" + section() + "  ";
        case 2: return "; " + value(false);
        case 3: return "";
        case 4: return "no equals here";
        default: return key() + (chance(50) ? "=" : " = ") + value(false);
        }
    }
    std::string file()
    {
        const std::string eol = chance(30) ? "\r\n" : "\n";
        std::string content;
        for (int n = below(14); n > 0; --n)
            content += line() + (chance(5) ? (eol == "\n" ? "\r\n" : "\n") : eol);
        if (!content.empty() && chance(20))
            content.erase(content.size() - eol.size()); // no line end at the end
        return content;
    }

private:
    std::mt19937 random_;
};

// Another program's write: new bytes and a time of change of its own, so that
// the store cannot take the file for the one it read.
void writeFromOutside(const QString &path, const std::string &content, int step)
{
    writeAll(path, QByteArray::fromStdString(content));
    const timespec times[2] = {{1000000000 + step, 0}, {1000000000 + step, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

// Scripts to run: fewer under the checked allocator, where each takes thirty times as long.
#if defined(__SANITIZE_ADDRESS__)
constexpr unsigned Scripts = 50;
#else
constexpr unsigned Scripts = 300;
#endif

} // namespace

TEST(IniStoreModel, RandomEditScriptsGiveTheLineModelsBytesAndLookups)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("user.ini");
    NoSyncOps ops;
    int step = 0;
    for (unsigned seed = 1; seed <= Scripts; ++seed) {
        Script script(seed);
        LineModel model(script.file());
        writeFromOutside(path, model.bytes(), ++step);
        IniStore store(path, ops);

        for (int edit = 0; edit < 30; ++edit) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << ", edit " << edit);
            const int kind = script.below(10);
            if (kind < 6) {
                const std::string section = script.section(), key = script.key(), value = script.value();
                model.set(section, key, value);
                store.writeString(QString::fromStdString(section), QString::fromStdString(key),
                                  QString::fromStdString(value));
            } else if (kind == 6) {
                const std::string section = script.section();
                std::vector<std::pair<QString, QString>> entries;
                for (int n = 1 + script.below(3); n > 0; --n) {
                    const std::string key = script.key(), value = script.value();
                    model.set(section, key, value);
                    entries.emplace_back(QString::fromStdString(key), QString::fromStdString(value));
                }
                store.writeStrings(QString::fromStdString(section), entries);
            } else if (kind == 7 && !model.lines.empty()) {
                // Another program deletes a section, header and body.
                const std::size_t first = std::size_t(script.below(int(model.lines.size())));
                std::size_t last = first + 1;
                while (last < model.lines.size() && !LineModel::headerName(model.lines[last].text))
                    ++last;
                model.lines.erase(model.lines.begin() + std::ptrdiff_t(first),
                                  model.lines.begin() + std::ptrdiff_t(last));
                writeFromOutside(path, model.bytes(), ++step);
            } else {
                // Another program adds or changes a line.
                const std::string text = script.line();
                if (!model.lines.empty() && script.chance(50))
                    model.lines[std::size_t(script.below(int(model.lines.size())))].text = text;
                else
                    model = LineModel(model.bytes() + text + "\n");
                writeFromOutside(path, model.bytes(), ++step);
            }

            ASSERT_EQ(readAll(path).toStdString(), model.bytes());
            std::vector<std::string> walked;
            store.document().forEachEntry(
                "data", [&](const IniDocument::RawEntry &e) { walked.push_back(e.key.toByteArray().toStdString()); });
            ASSERT_EQ(walked, model.keysOf("data"));
            for (const char *section : {"init", "data", "Other", "new", "x"}) {
                for (const char *key :
                     {"stopdata", "startdata", "K1", "k2", "k3", "15.03.2026", "16.03.2026", "a b", "a"}) {
                    const auto want = model.read(section, key);
                    const QString got = store.readString(QString::fromLatin1(section), QString::fromLatin1(key),
                                                         "<none>");
                    ASSERT_EQ(got.toStdString(), want.value_or("<none>")) << section << "/" << key;
                    ASSERT_EQ(store.valueExists(QString::fromLatin1(section), QString::fromLatin1(key)),
                              want.has_value());
                }
            }
        }
    }
}
