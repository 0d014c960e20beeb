/*
 * Feeds argument lists to parseOptions and checks both outcomes: good flags come back as filled
 * fields, bad ones as an empty result with the exact message left in the caller's string.
 */
#include "app/options.hpp"
#include "content/game_tables.hpp"

#include <gtest/gtest.h>

using app::parseOptions;

TEST(Options, ReadsEveryFlag) {
    std::string error;
    auto o = parseOptions({"--headless", "--autoplay", "--level", "7", "--fighter", "4", "--runs", "3",
                           "--seed", "18446744073709551615", "--data-dir", "/tmp/x", "--window", "405x720"},
                          error);
    // Stops the test on a refusal, since the lines below dereference the result.
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->headless && o->autoplay);
    EXPECT_EQ(o->level, 7);
    EXPECT_EQ(o->fighter, 4);
    EXPECT_EQ(o->runs, 3);
    // The largest unsigned 64-bit value, 2^64 - 1: a parse through a signed or floating type would
    // not return it exactly.
    EXPECT_EQ(o->seed, 18446744073709551615ull);
    EXPECT_EQ(*o->dataDir, "/tmp/x");
    EXPECT_EQ(o->windowWidth, 405);
    EXPECT_EQ(o->windowHeight, 720);
}

TEST(Options, RejectsBadFlagsAndValuesWithAClearMessage) {
    // The bounds are the tables'.
    const std::string levels = std::to_string(content::gameTables().levels.size());
    // Levels count from 1, so the table's size is itself valid and size + 1 is the first refused;
    // fighters count from 0, so their last is size - 1.
    const std::string past = std::to_string(content::gameTables().levels.size() + 1);
    const std::string lastFighter = std::to_string(content::gameTables().fighters.size() - 1);
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // A value is read whole, so "3x" is not taken as 3. "-1" reaches the range check as a value,
    // while "--headless" after --data-dir counts as a missing one.
    const Case cases[] = {
        {{"--frobnicate"}, "unknown option '--frobnicate'"},
        {{"--level", past}, "--level takes a whole number from 1 to " + levels + ", not '" + past + "'"},
        {{"--level", "3x"}, "--level takes a whole number from 1 to " + levels + ", not '3x'"},
        {{"--fighter", "-1"}, "--fighter takes a whole number from 0 to " + lastFighter + ", not '-1'"},
        {{"--seed", "abc"}, "--seed takes a whole number from 0 to 18446744073709551615, not 'abc'"},
        {{"--script"}, "--script needs a value"},
        {{"--window", "405"}, "--window takes a size as WxH, each side from 160 to 8192, not '405'"},
        {{"--window", "100x720"}, "--window takes a size as WxH, each side from 160 to 8192, not '100x720'"},
        {{"--window", "405x-7"}, "--window takes a size as WxH, each side from 160 to 8192, not '405x-7'"},
        {{"--window", "9000x720"},
         "--window takes a size as WxH, each side from 160 to 8192, not '9000x720'"},
        {{"--data-dir", "--headless"}, "--data-dir needs a value"},
        {{"--record", "a", "--replay", "b"}, "--record and --replay cannot be used together"},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so a message left by the one before cannot satisfy the comparison.
        std::string error;
        EXPECT_FALSE(parseOptions(c.args, error));
        EXPECT_EQ(error, c.message);
    }
}
