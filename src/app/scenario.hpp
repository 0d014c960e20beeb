#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace app {

class Game;

// One command of a scenario script, with the lines of its block for `repeat`.
struct ScriptLine {
    int number = 0;
    std::string text; // as written, without comment and outer spaces
    std::vector<std::string> words;
    std::vector<ScriptLine> body;
};

// Parses a script: one command a line, '#' starts a comment, a word with spaces is written in
// double quotes; `repeat N` ... `end` encloses a block. On a syntax error returns nothing and sets
// `error` to "line N: ...", what is wrong and what was expected. Repeats are multiplied out: a
// script that would run more than kMaxScriptWork steps (lines, or frames of `frames` and
// `seconds`) is refused, and so is one whose repeats nest deeper than kMaxRepeatDepth, or that
// holds no command at all.
inline constexpr std::uint64_t kMaxScriptWork = 60ULL * 60 * 60 * 24;
inline constexpr std::size_t kMaxRepeatDepth = 64;
std::optional<std::vector<ScriptLine>> parseScript(std::string_view text, std::string& error);

// Runs scenario scripts against a game. Commands are registered by name (one or two words:
// "frames", "expect store"), so that each layer of the game adds its own.
class ScenarioRunner {
public:
    struct Outcome {
        enum Kind { Done, Pass, Fail, Error } kind = Done;
        std::string message;
    };
    using Handler = std::function<Outcome(ScenarioRunner&, const std::vector<std::string>& args)>;

    ScenarioRunner(Game& game, std::ostream& out);

    // `minArgs`..`maxArgs` words after the command's name; maxArgs -1 is any number.
    void add(std::string name, int minArgs, int maxArgs, Handler handler);

    // Runs a whole script and prints the closing line; returns the exit status.
    int run(const std::vector<ScriptLine>& script);

    Game& game() { return game_; }
    std::ostream& out() { return out_; }
    int passed() const { return passed_; }
    int failed() const { return failed_; }

    // `dump` prints the game's state as one JSON object; each layer adds its section (left out
    // while its section's value is a discarded one).
    void addDumpSection(std::string name, std::function<nlohmann::json()> section);
    nlohmann::json dump() const;

    // Runs one frame of the game, as every command that lets time pass does.
    void frame();
    // At most `frames` frames in all (the fuzzers' bound); past it the run ends at the next line.
    void limitFrames(std::uint64_t frames) { frameLimit_ = frames; }
    // Waits until work handed to other threads (the ad networks) has come back, then returns.
    void settle();
    void setSettler(std::function<void()> settler) { settler_ = std::move(settler); }
    // The first `scene` of a run first runs one frame of the splash.
    void ensureBooted();

    static Outcome done() { return {}; }
    static Outcome pass() { return {Outcome::Pass, {}}; }
    static Outcome fail(std::string expectedGot) { return {Outcome::Fail, std::move(expectedGot)}; }
    static Outcome error(std::string message) { return {Outcome::Error, std::move(message)}; }
    // "expected A, got B", or a pass when they are equal.
    static Outcome expectEqual(const std::string& expected, const std::string& got);

private:
    bool runLines(const std::vector<ScriptLine>& lines);
    struct Command {
        int minArgs;
        int maxArgs;
        Handler handler;
    };

    Game& game_;
    std::ostream& out_;
    std::map<std::string, Command, std::less<>> commands_;
    std::vector<std::pair<std::string, std::function<nlohmann::json()>>> dumpSections_;
    std::function<void()> settler_;
    int passed_ = 0;
    int failed_ = 0;
    std::uint64_t commandsRun_ = 0;
    std::uint64_t frames_ = 0;
    std::uint64_t frameLimit_ = UINT64_MAX;
};

// The commands of the engine and the scenes: boot, scene, frames, seconds, until scene, store,
// repeat, dump, expect store / scene / log / nolog / timescale.
void addCoreCommands(ScenarioRunner& runner);
void addUiCommands(ScenarioRunner& runner);
void addPlayCommands(ScenarioRunner& runner);
// spawn KIND, and the boss in the dump (added by addPlayCommands).
void addEnemyCommands(ScenarioRunner& runner);
void addAdCommands(ScenarioRunner& runner);
// `date`, and the dump's date, survival run and stars (added with the play commands).
void addModeCommands(ScenarioRunner& runner);
// `defeat wave` in a survival run: the wave's crowd beaten, until the next wave comes; nothing when
// no run is on.
std::optional<ScenarioRunner::Outcome> defeatSurvival(ScenarioRunner& runner, const std::string& which);

// Parses "12", "-3": whole numbers only.
std::optional<long long> parseInteger(std::string_view text);
// Parses "0.5", "2", "1e-3"; not "nan" or "inf".
std::optional<double> parseDecimal(std::string_view text);

} // namespace app
