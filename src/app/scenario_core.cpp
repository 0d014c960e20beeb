/*
 * Registers the commands that drive the game and compare its state with a script's words. Time
 * passes only through the runner's frame(), at 60 frames to the second, so the frame limit and
 * settling apply to every wait. Handlers convert their words first and return an error for
 * unusable ones, which ends the script; a mere mismatch is a fail, and the script continues. The
 * dump sections read the live game through the captured runner, which must therefore still exist
 * when they are called.
 */
#include "app/game.hpp"
#include "app/scenario.hpp"
#include "engine/store.hpp"

#include <algorithm>
#include <cmath>
#include <sstream>

// The commands every script has: booting, scenes and frames, the store, the log, and the dump.

namespace app {

namespace {

using Outcome = ScenarioRunner::Outcome;
using Args = std::vector<std::string>;

// Words are joined by one space, so a wider gap in the script shrinks to one; quotes keep it.
// Starting at or past the end gives an empty string.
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

// Rounds to the nearest frame: "0.5" is 30, "0.01" is 0.6 and becomes 1, "0.001" becomes 0.
// Negative times and those above a day give nothing, which also keeps the rounded value far inside
// the integer range.
std::optional<long long> frameCount(const std::string& seconds) {
    const auto s = parseDecimal(seconds);
    if (!s || *s < 0 || *s > 24 * 3600) {
        return std::nullopt;
    }
    return std::llround(*s * 60.0);
}

// Stream formatting drops trailing zeros and keeps six significant digits, so 1.0 prints as "1"
// and not "1.000000".
std::string formatScale(double v) {
    std::ostringstream os;
    os << v;
    return os.str();
}

// Booting, loading scenes and letting frames pass.
void addSceneCommands(ScenarioRunner& r) {
    r.add("boot", 0, 0, [](ScenarioRunner& s, const Args&) {
        // Unlike `scene`, which boots only if needed, an explicit boot of a running game is an
        // error.
        if (s.game().booted()) {
            return ScenarioRunner::error("the game is already running");
        }
        s.game().boot();
        s.frame();
        return ScenarioRunner::done();
    });

    r.add("scene", 1, 1, [](ScenarioRunner& s, const Args& a) {
        eng::World& w = s.game().world();
        // Looked up before booting, so an unknown name stops the script without having started the
        // game.
        const bool known = std::any_of(w.buildList().begin(), w.buildList().end(),
                                       [&](const eng::SceneDef& d) { return d.name == a[0]; });
        if (!known) {
            return ScenarioRunner::error("no scene named '" + a[0] + "' in the build list");
        }
        // Must come before loadScene(), so that the splash gets its frame first. A `scene` that
        // has to boot thus takes two frames, a later one takes one.
        s.ensureBooted();
        w.loadScene(a[0]);
        s.frame();
        return ScenarioRunner::done();
    });

    r.add("frames", 1, 1, [](ScenarioRunner& s, const Args& a) {
        const auto n = parseInteger(a[0]);
        // The bound is a day of frames, 5,184,000, the same as `seconds` reaches; zero is allowed
        // and runs nothing.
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
        // The default of "60" seconds is 3600 frames. It parses, so the error below is reached
        // only when a[1] exists.
        const auto limit = frameCount(a.size() > 1 ? a[1] : "60");
        if (!limit) {
            return ScenarioRunner::error("'until scene' takes a time limit in seconds, not '" + a[1] + "'");
        }
        eng::World& w = s.game().world();
        for (long long i = 0;; ++i) {
            // Tested before any frame runs, so a scene already under way costs no time. Matching
            // the name alone is not enough: at least one frame must have been counted in it.
            if (w.sceneName() == a[0] && w.framesInScene() >= 1) {
                return ScenarioRunner::done();
            }
            // A limit of 0 tests once and runs no frame. The count goes up even when frame()
            // declines to run, so the loop ends after the frame limit too.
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
        // The range is tested on the wide integer, before the cast: 2147483648 parses but would
        // not fit in the store's 32 bits.
        if (!v || *v < INT32_MIN || *v > INT32_MAX) {
            return ScenarioRunner::error("a store value is a 32-bit whole number, not '" + a[1] + "'");
        }
        s.game().store().write(a[0], static_cast<std::int32_t>(*v));
        return ScenarioRunner::done();
    });

    r.add("expect store", 2, 2, [](ScenarioRunner& s, const Args& a) {
        // Compared as text, so the script must use the plain form: a stored 5 matches "5" but not
        // "+5" or "05".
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
        // Searches the lines itself, so that the failure can quote the first one that contains the
        // text.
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
        // The tolerance lets a script write a short decimal: for a scale of one third, "0.3333" is
        // off by about 0.00003 and passes, "0.33" is off by 0.003 and fails.
        if (std::fabs(got - *x) <= 1e-4) {
            return ScenarioRunner::pass();
        }
        return ScenarioRunner::fail("expected " + a[0] + ", got " + formatScale(got));
    });
}

// The dump itself and its scene, frame, time scale and store.
void addCoreDumps(ScenarioRunner& r) {
    r.add("dump", 0, 0, [](ScenarioRunner& s, const Args&) {
        // The first dump() gathers the sections into one object; the second turns it into text
        // indented by two spaces.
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

// The four groups use distinct names, so none replaces another and their order is free.
void addCoreCommands(ScenarioRunner& r) {
    addSceneCommands(r);
    addStoreCommands(r);
    addExpectCommands(r);
    addCoreDumps(r);
}

} // namespace app
