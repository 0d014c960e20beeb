#include "app/options.hpp"

#include "content/game_tables.hpp"

#include <charconv>

namespace app {

namespace {

template <class T>
bool parseNumber(const std::string& text, T& out) {
    if (text.empty() || text[0] == '+' || text[0] == '-') {
        return false;
    }
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end;
}

} // namespace

std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error) {
    Options o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        auto number = [&](auto& out, long long lo, long long hi) {
            std::string v;
            if (!value(v)) {
                return false;
            }
            long long n = 0;
            if (!parseNumber(v, n) || n < lo || n > hi) {
                error = a + " takes a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) +
                        ", not '" + v + "'";
                return false;
            }
            out = static_cast<std::remove_reference_t<decltype(out)>>(n);
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--unchecked") {
            o.unchecked = true;
        } else if (a == "--script") {
            if (!value(v)) {
                return std::nullopt;
            }
            if (v.empty()) {
                error = "--script needs a script file, not an empty path";
                return std::nullopt;
            }
            o.script = v;
        } else if (a == "--data-dir") {
            if (!value(v)) {
                return std::nullopt;
            }
            if (v.empty()) {
                error = "--data-dir needs a directory, not an empty path";
                return std::nullopt;
            }
            o.dataDir = v;
        } else if (a == "--record") {
            if (!value(v)) {
                return std::nullopt;
            }
            if (v.empty()) {
                error = "--record needs a file, not an empty path";
                return std::nullopt;
            }
            o.record = v;
        } else if (a == "--replay") {
            if (!value(v)) {
                return std::nullopt;
            }
            if (v.empty()) {
                error = "--replay needs a replay file, not an empty path";
                return std::nullopt;
            }
            o.replay = v;
        } else if (a == "--screenshot") {
            if (!value(v)) {
                return std::nullopt;
            }
            if (v.empty()) {
                error = "--screenshot needs a file, not an empty path";
                return std::nullopt;
            }
            o.screenshot = v;
        } else if (a == "--wav") {
            if (!value(v)) {
                return std::nullopt;
            }
            o.wav = v;
        } else if (a == "--seed") {
            if (!value(v)) {
                return std::nullopt;
            }
            if (!parseNumber(v, o.seed)) {
                error = "--seed takes a whole number from 0 to 18446744073709551615, not '" + v + "'";
                return std::nullopt;
            }
            o.seedGiven = true;
        } else if (a == "--level") {
            if (!number(o.level, 1, static_cast<long long>(content::gameTables().levels.size()))) {
                return std::nullopt;
            }
        } else if (a == "--fighter") {
            if (!number(o.fighter, 0, static_cast<long long>(content::gameTables().fighters.size()) - 1)) {
                return std::nullopt;
            }
        } else if (a == "--runs") {
            if (!number(o.runs, 1, 1000)) {
                return std::nullopt;
            }
        } else {
            error = "unknown option '" + a + "'";
            return std::nullopt;
        }
    }
    if (o.record && o.replay) {
        error = "--record and --replay cannot be used together";
        return std::nullopt;
    }
    if (o.unchecked && !o.replay) {
        error = "--unchecked goes with --replay";
        return std::nullopt;
    }
    if (o.script && o.autoplay) {
        error = "--script and --autoplay cannot be used together";
        return std::nullopt;
    }
    return o;
}

const char* usage() {
    return "usage: kestrune [options]\n"
           "\n"
           "  (no options)                  play in a window; with no display, run the autoplay demo\n"
           "  --headless --script FILE      run a scenario script; exit 0 when every expectation holds\n"
           "  --headless --autoplay         the bot plays: [--level N] [--fighter K] [--runs M]\n"
           "  --record FILE / --replay FILE record or replay a session's input, frame-exact\n"
           "  --replay FILE --unchecked     also play a recording that holds no state hashes\n"
           "  --script FILE --screenshot PNG  run a scenario with the renderer and save its last frame\n"
           "  --headless ... --wav FILE     write what would be heard to a WAV file (16-bit stereo)\n"
           "  --data-dir DIR                where progress.db and analytics.jsonl live\n"
           "                                (default $XDG_DATA_HOME/kestrune or ~/.local/share/kestrune)\n"
           "  --seed N                      the seed of the game's random generator (default 1)\n"
           "  --help, --version\n";
}

const char* versionText() {
    return "kestrune " KESTRUNE_VERSION;
}

} // namespace app
