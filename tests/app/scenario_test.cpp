/*
 * Checks scenario scripts in two stages. parseScript turns text into numbered, nested steps or
 * refuses it with the line at fault, and runScript plays a script in a game of its own and returns
 * the status and the printed output. Scripts handed to runScript must parse, since it reports a
 * parse error as a test failure itself; the mistakes tested there are ones found only while
 * running.
 */
#include "script_run.hpp"

#include <gtest/gtest.h>

using testrun::runScript;
using testrun::ScriptRun;

TEST(ScriptParser, WordsQuotesCommentsAndBlocks) {
    std::string error;
    auto s = app::parseScript("# heading\n  expect text timetext \"Time 0:59\"  # trailing\n"
                              "repeat 2\n frames 1\n repeat 3\n  frames 2\n end\nend\n",
                              error);
    ASSERT_TRUE(s) << error;
    ASSERT_EQ(s->size(), 2u);
    // The heading makes no step but still counts as a line, so the first step is number 2.
    EXPECT_EQ((*s)[0].number, 2);
    // The text loses its indentation and trailing comment but keeps the quotes; the words drop the
    // quotes and keep the space inside them.
    EXPECT_EQ((*s)[0].text, "expect text timetext \"Time 0:59\"");
    EXPECT_EQ((*s)[0].words, (std::vector<std::string>{"expect", "text", "timetext", "Time 0:59"}));
    EXPECT_EQ((*s)[1].body.size(), 2u);
    EXPECT_EQ((*s)[1].body[1].body[0].number, 6);
}

TEST(ScriptParser, SyntaxErrorsNameTheirLine) {
    // An unclosed repeat is reported at the line that opened it, not at the end of the text where
    // it is noticed.
    const std::pair<const char*, const char*> cases[] = {
        {"frames 1\nexpect text a \"open\n", "line 2: a quote is not closed"},
        {"repeat 2\nframes 1\n", "line 1: 'repeat' without 'end'"},
        {"end\n", "line 1: 'end' without 'repeat'"},
        {"repeat many\nend\n", "line 1: 'repeat' takes a count from 0 to 1000000"},
    };
    for (const auto& [text, message] : cases) {
        std::string error;
        EXPECT_FALSE(app::parseScript(text, error));
        EXPECT_EQ(error, message);
    }
}

TEST(ScenarioRunner, CountsExpectationsAndPrintsTheClosingLine) {
    // A failed expectation does not end the run: the two after it still pass, which gives 3 passed
    // and 1 failed. The store and scene commands are not counted.
    const ScriptRun r =
        runScript("store score 12\nexpect store score 12\nexpect store score 13\nscene MainMenu\n"
                  "expect scene MainMenu\nexpect timescale 1\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("ok 2 expect store score 12\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("FAIL 3 expect store score 13: expected 13, got 12\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("3 passed, 1 failed\n"), std::string::npos) << r.out;
}

TEST(ScenarioRunner, ScriptErrorsStopTheRunWithTheirLine) {
    const std::pair<const char*, const char*> cases[] = {
        {"frames 1\nfly away\nexpect scene MainMenu\n", "FAIL 2 fly away: unknown command 'fly'"},
        {"scene Moon\n", "FAIL 1 scene Moon: no scene named 'Moon' in the build list"},
        {"frames -3\n", "FAIL 1 frames -3: 'frames' takes a whole number of frames, not '-3'"},
        {"store score 99999999999\n",
         "FAIL 1 store score 99999999999: a store value is a 32-bit whole number"},
        {"expect store score\n", "FAIL 1 expect store score: 'expect store' takes 2 words, got 1"},
        {"scene MainMenu\nuntil scene LevelSelection 0.5\n",
         "FAIL 2 until scene LevelSelection 0.5: scene LevelSelection did not come within 0.5 s"},
    };
    for (const auto& [text, message] : cases) {
        const ScriptRun r = runScript(text);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.out.find(message), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("0 passed, 1 failed"), std::string::npos) << r.out;
    }
}

TEST(ScenarioRunner, TheFirstSceneRunsOneFrameOfTheSplash) {
    // No frames command is given, so the count in the dump comes from what the scene command runs
    // by itself.
    const ScriptRun r = runScript("scene MainMenu\nexpect scene MainMenu\ndump\n");
    EXPECT_EQ(r.status, 0) << r.out;
    // One frame of the splash, then the main menu's first frame.
    EXPECT_NE(r.out.find("\"frame\": 2"), std::string::npos) << r.out;
}
