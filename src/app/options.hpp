#pragma once

#include "state/calendar.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

// What the command line asked for.
struct Options {
    bool help = false;
    bool version = false;
    bool headless = false;
    bool autoplay = false;
    bool basicMoves = false; // the bot keeps to the combos, guard, run and jump
    bool unchecked = false;  // a replay without state hashes may play
    bool verbose = false;    // the game's log on stderr as it is written
    std::optional<std::string> script;
    std::optional<std::string> dataDir;
    std::optional<std::string> record;
    std::optional<std::string> replay;
    std::optional<std::string> screenshot;
    std::optional<std::string> wav;
    std::uint64_t seed = 1;
    bool seedGiven = false;
    int level = 1;
    int fighter = 0;
    int runs = 1;
    // The window's size in its own pixels (--window WxH): a window run's first size, a
    // screenshot's picture.
    int windowWidth = 1280;
    int windowHeight = 720;
    // The calendar date the game sees (--date YYYY-MM-DD); the machine's when not given.
    std::optional<CalendarDate> date;
};

// Parses argv (without the program name). On a bad flag or value, returns nothing and sets
// `error` to one line that says what is wrong.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error);

const char* usage();
const char* versionText();

} // namespace app
