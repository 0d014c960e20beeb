/*
 * Turns script text into a tree of lines and refuses what the runner could not run in bounded
 * time. Each line is split into words and appended to the innermost open block; `repeat` opens a
 * block and `end` closes it. Once the tree is whole, its cost is added up with repeats multiplied
 * out and compared with the limit. The runner relies on what is checked here: no line without
 * words, and a valid count on every repeat.
 */
#include "app/scenario.hpp"

#include <charconv>
#include <cstdint>

// Reading a script: its lines into words, its blocks and repeats, and the work it asks for.

namespace app {

// from_chars takes no leading plus, so it is skipped by hand: "+5" gives 5. The whole text must be
// used up, so "12x" gives nothing, and neither does a number too large for long long.
std::optional<long long> parseInteger(std::string_view text) {
    long long v = 0;
    const char* b = text.data();
    const char* e = b + text.size();
    if (!text.empty() && *b == '+') {
        ++b;
    }
    auto [p, ec] = std::from_chars(b, e, v);
    if (text.empty() || ec != std::errc() || p != e) {
        return std::nullopt;
    }
    return v;
}

std::optional<double> parseDecimal(std::string_view text) {
    double v = 0;
    const char* b = text.data();
    const char* e = b + text.size();
    if (!text.empty() && *b == '+') {
        ++b;
    }
    auto [p, ec] = std::from_chars(b, e, v);
    // from_chars also reads "inf" and "nan" as numbers, so the result must be tested for being
    // finite.
    if (text.empty() || ec != std::errc() || p != e || !std::isfinite(v)) {
        return std::nullopt;
    }
    return v;
}

namespace {

// Quotes may start or end inside a word: a"b c"d is the single word ab cd. A '#' within quotes is
// an ordinary character, while outside them it starts the comment even in the middle of a word. On
// success `text` holds the line with its quotes, for the runner's messages.
bool splitWords(std::string_view line, std::vector<std::string>& words, std::string& text,
                std::string& error) {
    std::string word;
    bool inWord = false;
    bool quoted = false;
    std::size_t end = line.size();
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c == '"') {
                quoted = false;
            } else {
                word += c;
            }
            continue;
        }
        if (c == '#') {
            end = i;
            break;
        }
        if (c == '"') {
            quoted = true;
            // Set at the opening quote, so that "" counts as a word, an empty one.
            inWord = true;
        } else if (c == ' ' || c == '\t' || c == '\r') {
            if (inWord) {
                words.push_back(std::move(word));
                // A moved-from string has no promised content, so it is emptied before the next
                // word.
                word.clear();
                inWord = false;
            }
        } else {
            word += c;
            inWord = true;
        }
    }
    if (quoted) {
        error = "a quote is not closed";
        return false;
    }
    // The last word has no blank after it to end it.
    if (inWord) {
        words.push_back(std::move(word));
    }
    std::string_view t = line.substr(0, end);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t' || t.back() == '\r')) {
        t.remove_suffix(1);
    }
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) {
        t.remove_prefix(1);
    }
    text = std::string(t);
    return true;
}

std::uint64_t saturatingMul(std::uint64_t a, std::uint64_t b) {
    // Dividing first finds the overflow without causing it; the test for zero keeps the division
    // valid.
    return a != 0 && b > UINT64_MAX / a ? UINT64_MAX : a * b;
}

std::uint64_t saturatingAdd(std::uint64_t a, std::uint64_t b) {
    return b > UINT64_MAX - a ? UINT64_MAX : a + b;
}

// What one line costs when it runs: the frames it asks for (at least one step).
std::uint64_t lineWork(const ScriptLine& line) {
    const auto& w = line.words;
    if (w.size() == 2 && w[0] == "frames") {
        const auto n = parseInteger(w[1]);
        return n && *n > 0 ? static_cast<std::uint64_t>(*n) : 1;
    }
    if (w.size() == 2 && w[0] == "seconds") {
        const auto n = parseDecimal(w[1]);
        // The extra step makes up for the fraction cut off by the cast: `seconds 1.5` costs 90 + 1
        // = 91.
        return n && *n > 0 && *n < 1e12 ? static_cast<std::uint64_t>(*n * 60.0) + 1 : 1;
    }
    return 1;
}

// The total work of a block, repeats multiplied out, saturating rather than overflowing.
std::uint64_t scriptWork(const std::vector<ScriptLine>& lines) {
    std::uint64_t total = 0;
    for (const ScriptLine& line : lines) {
        // A repeat costs only what its body costs, so an empty body or a count of 0 adds nothing.
        // Two nested repeats of 1000 around `frames 60` come to 60,000,000 steps, over the limit
        // of 5,184,000.
        if (line.words[0] == "repeat") {
            const auto n = parseInteger(line.words[1]);
            total = saturatingAdd(
                total, saturatingMul(static_cast<std::uint64_t>(n ? *n : 0), scriptWork(line.body)));
        } else {
            total = saturatingAdd(total, lineWork(line));
        }
    }
    return total;
}

// The outermost repeat that costs the most, to point at.
int heaviestLine(const std::vector<ScriptLine>& lines) {
    int at = lines.empty() ? 0 : lines.front().number;
    std::uint64_t most = 0;
    for (const ScriptLine& line : lines) {
        const std::uint64_t w = scriptWork({line});
        // Strictly greater, so of equally heavy lines the first is named.
        if (w > most) {
            most = w;
            at = line.number;
        }
    }
    return at;
}

} // namespace

std::optional<std::vector<ScriptLine>> parseScript(std::string_view source, std::string& error) {
    std::vector<ScriptLine> top;
    // The open blocks: where the lines go, and the line of each `repeat`.
    std::vector<std::vector<ScriptLine>*> stack{&top};
    // Always one entry shorter than `stack`, whose first entry is the script itself; empty means
    // that no repeat is open.
    std::vector<int> openedAt;
    int number = 0;
    std::size_t pos = 0;
    // A position equal to the size still gives one last, empty line; size + 1 ends the loop.
    while (pos <= source.size()) {
        const std::size_t nl = source.find('\n', pos);
        const std::string_view raw =
            source.substr(pos, nl == std::string_view::npos ? source.size() - pos : nl - pos);
        pos = nl == std::string_view::npos ? source.size() + 1 : nl + 1;
        ++number;
        ScriptLine line;
        line.number = number;
        std::string why;
        if (!splitWords(raw, line.words, line.text, why)) {
            error = "line " + std::to_string(number) + ": " + why;
            return std::nullopt;
        }
        // Blank and comment lines are dropped but keep their number, so later code may read
        // words[0] and messages still match the script.
        if (line.words.empty()) {
            continue;
        }
        // Only a lone `end` closes a block; with more words it is kept as an ordinary command
        // line.
        if (line.words[0] == "end" && line.words.size() == 1) {
            if (openedAt.empty()) {
                error = "line " + std::to_string(number) + ": 'end' without 'repeat'";
                return std::nullopt;
            }
            stack.pop_back();
            openedAt.pop_back();
            continue;
        }
        // The line is moved into its block, so from here on it must be read there and not through
        // `line`.
        stack.back()->push_back(std::move(line));
        if (stack.back()->back().words[0] == "repeat") {
            ScriptLine& r = stack.back()->back();
            const auto n = r.words.size() == 2 ? parseInteger(r.words[1]) : std::nullopt;
            if (!n || *n < 0 || *n > 1'000'000) {
                error = "line " + std::to_string(number) + ": 'repeat' takes a count from 0 to 1000000";
                return std::nullopt;
            }
            // Counts the repeats already open, so the 64th level is accepted and the 65th refused.
            if (openedAt.size() >= kMaxRepeatDepth) {
                // Running, measuring and freeing the blocks all go one level deeper per repeat.
                error = "line " + std::to_string(number) + ": repeats nest more than " +
                        std::to_string(kMaxRepeatDepth) + " deep";
                return std::nullopt;
            }
            // The pointer into the block stays valid while the repeat is open: new lines go only
            // to the innermost body, so the vector holding this repeat cannot grow until its
            // `end`.
            stack.push_back(&r.body);
            openedAt.push_back(number);
        }
    }
    if (!openedAt.empty()) {
        // Names the innermost repeat still open.
        error = "line " + std::to_string(openedAt.back()) + ": 'repeat' without 'end'";
        return std::nullopt;
    }
    // A script of nothing but an empty repeat passes here; the runner fails it for having run no
    // command.
    if (top.empty()) {
        error = "the script holds no command, only blank lines or comments";
        return std::nullopt;
    }
    if (const std::uint64_t w = scriptWork(top); w > kMaxScriptWork) {
        // A saturated total is no exact figure, so it is printed as "more than" the largest value.
        error = "line " + std::to_string(heaviestLine(top)) + ": the repeats would run " +
                (w == UINT64_MAX ? std::string("more than 18446744073709551615") : std::to_string(w)) +
                " steps; a script may run at most " + std::to_string(kMaxScriptWork) +
                " (a day of frames): expected smaller counts";
        return std::nullopt;
    }
    return top;
}

} // namespace app
