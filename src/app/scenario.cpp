#include "app/scenario.hpp"

#include "app/game.hpp"
#include "app/stop_signal.hpp"
#include "engine/store.hpp"

#include <charconv>
#include <cmath>
#include <sstream>

namespace app {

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
    if (text.empty() || ec != std::errc() || p != e || !std::isfinite(v)) {
        return std::nullopt;
    }
    return v;
}

namespace {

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
            inWord = true;
        } else if (c == ' ' || c == '\t' || c == '\r') {
            if (inWord) {
                words.push_back(std::move(word));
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
        return n && *n > 0 && *n < 1e12 ? static_cast<std::uint64_t>(*n * 60.0) + 1 : 1;
    }
    return 1;
}

// The total work of a block, repeats multiplied out, saturating rather than overflowing.
std::uint64_t scriptWork(const std::vector<ScriptLine>& lines) {
    std::uint64_t total = 0;
    for (const ScriptLine& line : lines) {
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
    std::vector<int> openedAt;
    int number = 0;
    std::size_t pos = 0;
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
        if (line.words.empty()) {
            continue;
        }
        if (line.words[0] == "end" && line.words.size() == 1) {
            if (openedAt.empty()) {
                error = "line " + std::to_string(number) + ": 'end' without 'repeat'";
                return std::nullopt;
            }
            stack.pop_back();
            openedAt.pop_back();
            continue;
        }
        stack.back()->push_back(std::move(line));
        if (stack.back()->back().words[0] == "repeat") {
            ScriptLine& r = stack.back()->back();
            const auto n = r.words.size() == 2 ? parseInteger(r.words[1]) : std::nullopt;
            if (!n || *n < 0 || *n > 1'000'000) {
                error = "line " + std::to_string(number) + ": 'repeat' takes a count from 0 to 1000000";
                return std::nullopt;
            }
            stack.push_back(&r.body);
            openedAt.push_back(number);
        }
    }
    if (!openedAt.empty()) {
        error = "line " + std::to_string(openedAt.back()) + ": 'repeat' without 'end'";
        return std::nullopt;
    }
    if (const std::uint64_t w = scriptWork(top); w > kMaxScriptWork) {
        error = "line " + std::to_string(heaviestLine(top)) + ": the repeats would run " +
                (w == UINT64_MAX ? std::string("more than 18446744073709551615") : std::to_string(w)) +
                " steps; a script may run at most " + std::to_string(kMaxScriptWork) +
                " (a day of frames): expected smaller counts";
        return std::nullopt;
    }
    return top;
}

ScenarioRunner::ScenarioRunner(Game& game, std::ostream& out) : game_(game), out_(out) {}

void ScenarioRunner::add(std::string name, int minArgs, int maxArgs, Handler handler) {
    commands_[std::move(name)] = Command{minArgs, maxArgs, std::move(handler)};
}

void ScenarioRunner::addDumpSection(std::string name, std::function<nlohmann::json()> section) {
    dumpSections_.emplace_back(std::move(name), std::move(section));
}

nlohmann::json ScenarioRunner::dump() const {
    nlohmann::json j = nlohmann::json::object();
    for (const auto& [name, section] : dumpSections_) {
        j[name] = section();
    }
    return j;
}

ScenarioRunner::Outcome ScenarioRunner::expectEqual(const std::string& expected, const std::string& got) {
    if (expected == got) {
        return pass();
    }
    return fail("expected " + expected + ", got " + got);
}

void ScenarioRunner::frame() {
    if (stopRequested() || frames_ >= frameLimit_) {
        return; // the run ends at the next line
    }
    ++frames_;
    game_.runFrame();
    // What a frame asked of the ad networks arrives before the next one, as on a quick network.
    settle();
}

void ScenarioRunner::settle() {
    if (settler_) {
        settler_();
    }
}

void ScenarioRunner::ensureBooted() {
    if (!game_.booted()) {
        game_.boot();
        frame();
    }
}

int ScenarioRunner::run(const std::vector<ScriptLine>& script) {
    runLines(script);
    out_ << passed_ << " passed, " << failed_ << " failed" << std::endl;
    return failed_ == 0 ? 0 : 1;
}

bool ScenarioRunner::runLines(const std::vector<ScriptLine>& lines) {
    for (const ScriptLine& line : lines) {
        const auto& w = line.words;
        if (stopRequested() || frames_ >= frameLimit_) {
            ++failed_;
            out_ << "FAIL " << line.number << " " << line.text << ": "
                 << (stopRequested() ? "the run was stopped by a signal" : "the run used up its frames")
                 << std::endl;
            return false;
        }
        if (w[0] == "repeat") {
            const long long n = *parseInteger(w[1]);
            for (long long i = 0; i < n; ++i) {
                if (!runLines(line.body)) {
                    return false;
                }
            }
            continue;
        }
        // A two-word command ("expect store", "until scene") is tried before a one-word one.
        auto it = commands_.end();
        std::size_t nameWords = 0;
        if (w.size() >= 2) {
            it = commands_.find(w[0] + " " + w[1]);
            nameWords = 2;
        }
        if (it == commands_.end()) {
            it = commands_.find(w[0]);
            nameWords = 1;
        }
        if (it == commands_.end()) {
            ++failed_;
            out_ << "FAIL " << line.number << " " << line.text << ": unknown command '" << w[0] << "'"
                 << std::endl;
            return false;
        }
        const Command& cmd = it->second;
        std::vector<std::string> args(w.begin() + static_cast<std::ptrdiff_t>(nameWords), w.end());
        const int n = static_cast<int>(args.size());
        if (n < cmd.minArgs || (cmd.maxArgs >= 0 && n > cmd.maxArgs)) {
            ++failed_;
            std::string want = cmd.minArgs == cmd.maxArgs ? std::to_string(cmd.minArgs)
                               : cmd.maxArgs < 0
                                   ? "at least " + std::to_string(cmd.minArgs)
                                   : std::to_string(cmd.minArgs) + " to " + std::to_string(cmd.maxArgs);
            out_ << "FAIL " << line.number << " " << line.text << ": '" << it->first << "' takes " << want
                 << " word" << (want == "1" ? "" : "s") << ", got " << n << std::endl;
            return false;
        }
        const Outcome r = cmd.handler(*this, args);
        switch (r.kind) {
        case Outcome::Done:
            break;
        case Outcome::Pass:
            ++passed_;
            out_ << "ok " << line.number << " " << line.text << std::endl;
            break;
        case Outcome::Fail:
            ++failed_;
            out_ << "FAIL " << line.number << " " << line.text << ": " << r.message << std::endl;
            break;
        case Outcome::Error:
            ++failed_;
            out_ << "FAIL " << line.number << " " << line.text << ": " << r.message << std::endl;
            return false;
        }
    }
    return true;
}

namespace {

using Outcome = ScenarioRunner::Outcome;
using Args = std::vector<std::string>;

std::string joined(const Args& args, std::size_t from) {
    std::string s;
    for (std::size_t i = from; i < args.size(); ++i) {
        if (i > from) {
            s += ' ';
        }
        s += args[i];
    }
    return s;
}

std::optional<long long> frameCount(const std::string& seconds) {
    const auto s = parseDecimal(seconds);
    if (!s || *s < 0 || *s > 24 * 3600) {
        return std::nullopt;
    }
    return std::llround(*s * 60.0);
}

std::string formatScale(double v) {
    std::ostringstream os;
    os << v;
    return os.str();
}

// Booting, loading scenes and letting frames pass.
void addSceneCommands(ScenarioRunner& r) {
    r.add("boot", 0, 0, [](ScenarioRunner& s, const Args&) {
        if (s.game().booted()) {
            return ScenarioRunner::error("the game is already running");
        }
        s.game().boot();
        s.frame();
        return ScenarioRunner::done();
    });

    r.add("scene", 1, 1, [](ScenarioRunner& s, const Args& a) {
        eng::World& w = s.game().world();
        const bool known = std::any_of(w.buildList().begin(), w.buildList().end(),
                                       [&](const eng::SceneDef& d) { return d.name == a[0]; });
        if (!known) {
            return ScenarioRunner::error("no scene named '" + a[0] + "' in the build list");
        }
        s.ensureBooted();
        w.loadScene(a[0]);
        s.frame();
        return ScenarioRunner::done();
    });

    r.add("frames", 1, 1, [](ScenarioRunner& s, const Args& a) {
        const auto n = parseInteger(a[0]);
        if (!n || *n < 0 || *n > 60LL * 24 * 3600) {
            return ScenarioRunner::error("'frames' takes a whole number of frames, not '" + a[0] + "'");
        }
        for (long long i = 0; i < *n; ++i) {
            s.frame();
        }
        return ScenarioRunner::done();
    });

    r.add("seconds", 1, 1, [](ScenarioRunner& s, const Args& a) {
        const auto n = frameCount(a[0]);
        if (!n) {
            return ScenarioRunner::error("'seconds' takes a number of seconds, not '" + a[0] + "'");
        }
        for (long long i = 0; i < *n; ++i) {
            s.frame();
        }
        return ScenarioRunner::done();
    });

    r.add("until scene", 1, 2, [](ScenarioRunner& s, const Args& a) {
        const auto limit = frameCount(a.size() > 1 ? a[1] : "60");
        if (!limit) {
            return ScenarioRunner::error("'until scene' takes a time limit in seconds, not '" + a[1] + "'");
        }
        eng::World& w = s.game().world();
        for (long long i = 0;; ++i) {
            if (w.sceneName() == a[0] && w.framesInScene() >= 1) {
                return ScenarioRunner::done();
            }
            if (i >= *limit) {
                return ScenarioRunner::error("scene " + a[0] + " did not come within " +
                                             (a.size() > 1 ? a[1] : "60") + " s; the scene is " +
                                             w.sceneName());
            }
            s.frame();
        }
    });
}

// The store written and read.
void addStoreCommands(ScenarioRunner& r) {
    r.add("store", 2, 2, [](ScenarioRunner& s, const Args& a) {
        const auto v = parseInteger(a[1]);
        if (!v || *v < INT32_MIN || *v > INT32_MAX) {
            return ScenarioRunner::error("a store value is a 32-bit whole number, not '" + a[1] + "'");
        }
        s.game().store().write(a[0], static_cast<std::int32_t>(*v));
        return ScenarioRunner::done();
    });

    r.add("expect store", 2, 2, [](ScenarioRunner& s, const Args& a) {
        return ScenarioRunner::expectEqual(a[1], std::to_string(s.game().store().read(a[0])));
    });
}

// What the scene, the log and the clock say.
void addExpectCommands(ScenarioRunner& r) {
    r.add("expect scene", 1, 1, [](ScenarioRunner& s, const Args& a) {
        return ScenarioRunner::expectEqual(a[0], s.game().world().sceneName());
    });

    r.add("expect log", 1, -1, [](ScenarioRunner& s, const Args& a) {
        const std::string text = joined(a, 0);
        if (s.game().log().contains(text)) {
            return ScenarioRunner::pass();
        }
        return ScenarioRunner::fail("expected a log line containing \"" + text + "\", got none");
    });

    r.add("expect nolog", 1, -1, [](ScenarioRunner& s, const Args& a) {
        const std::string text = joined(a, 0);
        for (const auto& line : s.game().log().lines()) {
            if (line.text.find(text) != std::string::npos) {
                return ScenarioRunner::fail("expected no log line containing \"" + text + "\", got \"" +
                                            line.text + "\"");
            }
        }
        return ScenarioRunner::pass();
    });

    r.add("expect timescale", 1, 1, [](ScenarioRunner& s, const Args& a) {
        const auto x = parseDecimal(a[0]);
        if (!x) {
            return ScenarioRunner::error("'expect timescale' takes a number, not '" + a[0] + "'");
        }
        const double got = s.game().world().timeScale();
        if (std::fabs(got - *x) <= 1e-4) {
            return ScenarioRunner::pass();
        }
        return ScenarioRunner::fail("expected " + a[0] + ", got " + formatScale(got));
    });
}

// The dump itself and its scene, frame, time scale and store.
void addCoreDumps(ScenarioRunner& r) {
    r.add("dump", 0, 0, [](ScenarioRunner& s, const Args&) {
        s.out() << s.dump().dump(2) << std::endl;
        return ScenarioRunner::done();
    });

    r.addDumpSection("scene", [&r] { return nlohmann::json(r.game().world().sceneName()); });
    r.addDumpSection("frame", [&r] { return nlohmann::json(r.game().world().clock().frame()); });
    r.addDumpSection("timescale", [&r] { return nlohmann::json(r.game().world().timeScale()); });
    r.addDumpSection("store", [&r] {
        nlohmann::json j = nlohmann::json::object();
        for (const auto& [k, v] : r.game().store().snapshot()) {
            j[k] = v;
        }
        return j;
    });
}

} // namespace

void addCoreCommands(ScenarioRunner& r) {
    addSceneCommands(r);
    addStoreCommands(r);
    addExpectCommands(r);
    addCoreDumps(r);
}

} // namespace app
