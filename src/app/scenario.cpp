/*
 * Matches each parsed script line to a registered command and keeps the tally that becomes the
 * exit status. Layers register handlers and dump sections first; run() then walks the lines,
 * unrolling repeats by recursion, and turns each handler's outcome into a printed line and a
 * count. Handlers let game time pass through frame(), which shares its frame counter and stop
 * check with the line loop, so a stopped or used-up run ends at the next line. Blocks must come
 * checked, as parseScript leaves them.
 */
#include "app/scenario.hpp"

#include "app/game.hpp"
#include "app/stop_signal.hpp"
#include "engine/store.hpp"

// The runner: a script's lines matched to their commands and run, frame by frame.

namespace app {

ScenarioRunner::ScenarioRunner(Game& game, std::ostream& out) : game_(game), out_(out) {}

// Registering a name a second time replaces the earlier command. A two-word name is stored with
// one space between the words, which is how the lookup builds its key.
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

// Once the run is stopped or out of frames this does nothing, so a handler that waits in a loop
// must count its own turns to come to an end.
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
    // A line that failed before any command ran, such as an unknown command, has already been
    // reported, so it gets no second FAIL here.
    if (commandsRun_ == 0 && failed_ == 0) {
        // Nothing was tried, so nothing held: a script of blanks, comments or empty repeats.
        ++failed_;
        out_ << "FAIL the script ran no command" << std::endl;
    }
    out_ << passed_ << " passed, " << failed_ << " failed" << std::endl;
    return failed_ == 0 ? 0 : 1;
}

// Returns false when the whole run must end; enclosing repeats pass that on at once instead of
// starting their next round.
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
            // Dereferenced unchecked: parseScript has already refused a repeat without a count
            // from 0 to 1000000.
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
        // For "expect store x 5" the key "expect store" matches and x and 5 are the arguments. For
        // "frames 10" the key "frames 10" finds nothing, so "frames" is tried and 10 is its
        // argument.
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
        // Counted before the handler runs, so a command that fails still counts as tried.
        ++commandsRun_;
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
        // An Error ends the run, while a Fail is counted and the script goes on, so one run can
        // report several failed expectations.
        case Outcome::Error:
            ++failed_;
            out_ << "FAIL " << line.number << " " << line.text << ": " << r.message << std::endl;
            return false;
        }
    }
    return true;
}

} // namespace app
