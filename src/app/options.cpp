/*
 * Turns the command line into an Options value, or into one line of error text. parseOptions moves
 * a reader along the arguments and offers each option to three steps in turn: switches without a
 * value, options with a path, options with a number, size or date. A step that takes a value moves
 * the reader onto it, so the loop's own advance lands on the next option. The steps share the
 * position, the error text and a failed mark, which tells a known option with a bad value from an
 * unknown one. Rules between options are checked once the whole line is read, so their order does
 * not matter.
 */
#include "app/options.hpp"

#include "content/game_tables.hpp"

#include <charconv>

namespace app {

namespace {

// Reads the whole text as one number or refuses it. from_chars skips no spaces and stops at the
// first character that does not fit, so "12x" converts 12 but leaves ptr short of end and is
// refused, as is a number too big for T.
template <class T>
bool parseNumber(const std::string& text, T& out) {
    // from_chars would take a minus for a signed T; refusing signs here gives one rule for every
    // T, digits only.
    if (text.empty() || text[0] == '+' || text[0] == '-') {
        return false;
    }
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

// Walks the arguments one option at a time; an option's value is the argument after it, unless
// that is an option itself. Each step says whether it took the option; a step that knows the
// option but not its value leaves the error said.
class ArgReader {
public:
    // Both are kept by reference, so the arguments and the error text must outlive the reader.
    ArgReader(const std::vector<std::string>& args, std::string& error) : args_(args), error_(error) {}

    bool more() const { return i_ < args_.size(); }
    void next() { ++i_; }
    // Needs more() to be true. Once value() has succeeded this is the option's value, no longer
    // its name.
    const std::string& current() const { return args_[i_]; }
    bool failed() const { return failed_; }

    // False means the argument is no switch: nothing is changed and no error is set, so the next
    // step can try it.
    bool flag(Options& o) const {
        const std::string& a = current();
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--basic-moves") {
            o.basicMoves = true;
        } else if (a == "--unchecked") {
            o.unchecked = true;
        } else if (a == "--verbose") {
            o.verbose = true;
        } else {
            return false;
        }
        return true;
    }

    // The options that name a file or a directory; only the recording of sound may be empty.
    bool path(Options& o) {
        struct PathOption {
            const char* name;
            std::optional<std::string> Options::*field;
            const char* what; // nullptr: an empty value is taken as it is
        };
        // Each row ties a name to the member it fills, so one more path option is one more row and
        // no new branch.
        static constexpr PathOption kPaths[] = {
            {"--script", &Options::script, "a script file"},
            {"--data-dir", &Options::dataDir, "a directory"},
            {"--record", &Options::record, "a file"},
            {"--replay", &Options::replay, "a replay file"},
            {"--screenshot", &Options::screenshot, "a file"},
            {"--wav", &Options::wav, nullptr},
        };
        const std::string a = current();
        for (const PathOption& p : kPaths) {
            if (a != p.name) {
                continue;
            }
            std::string v;
            if (!value(v)) {
                return false;
            }
            // With --wav "" the empty text goes through, and the field is then set but empty,
            // which is not the same as absent.
            if (p.what && v.empty()) {
                fail() = a + " needs " + p.what + ", not an empty path";
                return false;
            }
            // A repeated option overwrites the earlier value, so the last one counts.
            o.*p.field = v;
            return true;
        }
        return false;
    }

    // As with path(), false means either an option this step does not know or a known one with a
    // bad value; failed() tells the two apart.
    bool numbers(Options& o) {
        const std::string a = current();
        if (a == "--seed") {
            std::string v;
            if (!value(v)) {
                return false;
            }
            if (!parseNumber(v, o.seed)) {
                fail() = "--seed takes a whole number from 0 to 18446744073709551615, not '" + v + "'";
                return false;
            }
            // Tells a seed of 1 that was asked for from the default, which is 1 too.
            o.seedGiven = true;
            return true;
        }
        // Levels count from 1 and fighters from 0: with ten of each in the tables, levels 1 to 10
        // and fighters 0 to 9 are taken.
        if (a == "--level") {
            return number(o.level, 1, static_cast<long long>(content::gameTables().levels.size()));
        }
        if (a == "--fighter") {
            return number(o.fighter, 0, static_cast<long long>(content::gameTables().fighters.size()) - 1);
        }
        if (a == "--runs") {
            return number(o.runs, 1, 1000);
        }
        if (a == "--window") {
            return windowSize(o);
        }
        if (a == "--date") {
            std::string v;
            if (!value(v)) {
                return false;
            }
            o.date = parseDate(v);
            if (!o.date) {
                fail() = "--date takes a day as YYYY-MM-DD (1970 to 9999), not '" + v + "'";
                return false;
            }
            return true;
        }
        return false;
    }

private:
    // On failure the reader does not move, so "--record --headless" complains about --record
    // instead of taking --headless as a file name. A single dash is let through: "--level -3" gets
    // as far as the message about the range.
    bool value(std::string& out) {
        const std::string& a = current();
        if (i_ + 1 >= args_.size() || args_[i_ + 1].rfind("--", 0) == 0) {
            fail() = a + " needs a value";
            return false;
        }
        out = args_[++i_];
        return true;
    }

    // The number is read as a long long, so 3000000000 is still parsed and then refused by the
    // range. Both bounds must fit an int for the cast below to keep the value.
    bool number(int& out, long long lo, long long hi) {
        const std::string a = current();
        std::string v;
        if (!value(v)) {
            return false;
        }
        long long n = 0;
        if (!parseNumber(v, n) || n < lo || n > hi) {
            fail() = a + " takes a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) +
                     ", not '" + v + "'";
            return false;
        }
        out = static_cast<int>(n);
        return true;
    }

    // WxH, each side within what a display can have.
    bool windowSize(Options& o) {
        std::string v;
        if (!value(v)) {
            return false;
        }
        // "1280x720" splits at index 4 into "1280" and "720". A second x, as in "1280x720x2",
        // leaves "720x2" for the height, which parseNumber refuses. The npos test has to come
        // first, since the substr calls rely on x.
        const auto x = v.find('x');
        int w = 0;
        int h = 0;
        if (x == std::string::npos || !parseNumber(v.substr(0, x), w) || !parseNumber(v.substr(x + 1), h) ||
            w < kLeastSide || h < kLeastSide || w > kMostSide || h > kMostSide) {
            fail() = "--window takes a size as WxH, each side from " + std::to_string(kLeastSide) + " to " +
                     std::to_string(kMostSide) + ", not '" + v + "'";
            return false;
        }
        o.windowWidth = w;
        o.windowHeight = h;
        return true;
    }
    static constexpr int kLeastSide = 160;
    static constexpr int kMostSide = 8192;

    // Marks the failure and hands back the text to fill in, so that no message is set here without
    // its mark.
    std::string& fail() {
        failed_ = true;
        return error_;
    }

    const std::vector<std::string>& args_;
    std::string& error_;
    bool failed_ = false;
    std::size_t i_ = 0;
};

// Options that do not go together.
bool consistent(const Options& o, std::string& error) {
    if (o.record && o.replay) {
        error = "--record and --replay cannot be used together";
        return false;
    }
    if (o.unchecked && !o.replay) {
        error = "--unchecked goes with --replay";
        return false;
    }
    if (o.script && o.autoplay) {
        error = "--script and --autoplay cannot be used together";
        return false;
    }
    return true;
}

} // namespace

std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error) {
    Options o;
    ArgReader reader(args, error);
    for (; reader.more(); reader.next()) {
        // The steps know different names, so at most one takes an option. When one fails on its
        // own option the later ones still run, but they match nothing and leave its message alone.
        if (!reader.flag(o) && !reader.path(o) && !reader.numbers(o)) {
            if (!reader.failed()) {
                error = "unknown option '" + reader.current() + "'";
            }
            return std::nullopt;
        }
    }
    if (!consistent(o, error)) {
        return std::nullopt;
    }
    return o;
}

const char* usage() {
    // The defaults named here are written by hand and have to be kept the same as those in
    // Options.
    return "usage: kestrune [options]\n"
           "\n"
           "  (no options)                  play in a window; with no display, run the autoplay demo\n"
           "  --headless --script FILE      run a scenario script; exit 0 when every expectation holds\n"
           "  --headless --autoplay         the bot plays: [--level N] [--fighter K] [--runs M]\n"
           "                                [--basic-moves: no hold, special or dodge]\n"
           "  --record FILE / --replay FILE record or replay a session's input, frame-exact\n"
           "  --replay FILE --unchecked     also play a recording that holds no state hashes\n"
           "  --script FILE --screenshot PNG  run a scenario with the renderer and save its last frame\n"
           "  --headless ... --wav FILE     write what would be heard to a WAV file (16-bit stereo)\n"
           "  --data-dir DIR                where progress.db and analytics.jsonl live\n"
           "                                (default $XDG_DATA_HOME/kestrune or ~/.local/share/kestrune)\n"
           "  --seed N                      the seed of the game's random generator (default 1)\n"
           "  --date YYYY-MM-DD             the day the game sees (the weekly survival run, the dates\n"
           "                                of results); default today, recorded in a replay\n"
           "  --window WxH                  the window's size in pixels (default 1280x720), also a\n"
           "                                screenshot's\n"
           "  --verbose                     also write the game's log (ads, analytics, steps) to stderr\n"
           "  --help, --version\n"
           "\n"
           "exit status: 0 when every expectation held (or the bot won every run), 1 when one did not,\n"
           "2 for a bad command line or file, 3 when changes to the progress could not be saved at the\n"
           "end (the disk is full, or another program holds the file: then they are kept beside it and\n"
           "saved at the next start), 128 + N when stopped by signal N\n";
}

const char* versionText() {
    // The macro must be a string literal: the two are joined at compile time.
    return "kestrune " KESTRUNE_VERSION;
}

} // namespace app
