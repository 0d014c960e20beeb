// Every street as a player meets it: the enemies and the time on the HUD at the start, the cash,
// the unlock and the completion event when the last wave falls, and the next button.
#include "script_run.hpp"

#include <gtest/gtest.h>
#include <string>

namespace {

struct Street {
    int level;
    int enemies;
    int seconds;
    int cash;
    const char* completed;
    const char* doubleReward;
};

// The game's own numbers, written out here on purpose rather than read back from the code.
constexpr Street kStreets[] = {
    {1, 6, 130, 100, "00412_Level1_completed", "00413_Level1_double_reward"},
    {2, 7, 180, 100, "00422_Level2_completed", "00423_Level2_double_reward"},
    {3, 9, 200, 100, "00432_Level3_completed", "00433_Level3_double_reward"},
    {4, 14, 350, 100, "00442_Level4_completed", "00443_Level4_double_reward"},
    {5, 20, 350, 120, "00452_Level5_completed", "00453_Level5_double_reward"},
    {6, 22, 380, 120, "00462_Level6_completed", "00463_Level6_double_reward"},
    {7, 25, 400, 120, "00472_Level7_completed", "00473_Level7_double_reward"},
    {8, 28, 400, 120, "00482_Level8_completed", "00483_Level8_double_reward"},
    {9, 28, 400, 120, "00492_Level9_completed", "00493_Level9_double_reward"},
    {10, 30, 420, 200, "00502_Level10_completed", "00503_Level10_double_reward"},
    {11, 30, 420, 200, "00512_Level11_completed", "00513_Level11_double_reward"},
    {12, 32, 420, 200, "00522_Level12_completed", "00523_Level12_double_reward"},
    {13, 36, 420, 200, "00532_Level13_completed", "00533_Level13_double_reward"},
    {14, 36, 420, 200, "00542_Level14_completed", "00543_Level14_double_reward"},
    {15, 37, 450, 300, "00552_Level15_completed", "00553_Level15_double_reward"},
    {16, 38, 450, 300, "00562_Level16_completed", "00563_Level16_double_reward"},
    {17, 39, 480, 300, "00572_Level17_completed", "00573_Level17_double_reward"},
    {18, 40, 480, 300, "00582_Level18_completed", "00583_Level18_double_reward"},
    {19, 44, 500, 300, "00592_Level19_completed", "00593_Level19_double_reward"},
    {20, 45, 500, 300, "00602_Level20_completed", "00603_Level20_double_reward"},
};

std::string s(int n) {
    return std::to_string(n);
}

// One attempt that clears every wave, starting with `unlocked` levels done and 500 cash.
std::string clearStreet(const Street& st, int unlocked) {
    const std::string n = s(st.level);
    return "store levelunlock " + s(unlocked) + "\nstore score 500\nscene " + n +
           "\n"
           // The countdown takes its first second off at once.
           "expect text timetext " +
           s(st.seconds - 1) + "\nexpect text opponentremtext " + s(st.enemies) +
           "\nenemies off\ndefeat all\nuntil screen LevelComplete 10\n"
           // Every enemy the HUD announced was in the waves, and no more.
           "expect text opponentremtext 0\nexpect text com_killedenemies " +
           s(st.enemies) + "\nexpect store score " + s(500 + st.cash) + "\nexpect event " + st.completed +
           " 1\n"
           "seconds 1\nexpect active nextbutton " +
           (st.level == 20 ? "false" : "true") + "\n";
}

} // namespace

TEST(Streets, AFirstClearShowsTheTableUnlocksTheStreetAndPaysItsCash) {
    for (const Street& st : kStreets) {
        SCOPED_TRACE("level " + s(st.level));
        const auto r = testrun::runScript(clearStreet(st, st.level - 1) + "expect store levelunlock " + s(st.level) +
                                          "\n"
                                          // The double-reward button names its street.
                                          "seconds 2\nclick doublereawds\nexpect event " +
                                          st.doubleReward + " 1\n");
        EXPECT_EQ(r.status, 0) << testrun::failures(r);
    }
}

TEST(Streets, AReplayOfAnEarlierStreetPaysAgainAndNeverLowersTheUnlock) {
    for (const Street& st : kStreets) {
        SCOPED_TRACE("level " + s(st.level));
        // With every street done; and, below the last, with the one after this street done.
        for (int unlocked : {20, st.level < 20 ? st.level + 1 : 20}) {
            const auto r = testrun::runScript(clearStreet(st, unlocked) + "expect store levelunlock " +
                                              s(unlocked) + "\n");
            EXPECT_EQ(r.status, 0) << unlocked << "\n" << testrun::failures(r);
        }
    }
}

TEST(Streets, TheNextButtonComesBackOnTheStreetAfterTheLast) {
    const auto r = testrun::runScript(clearStreet(kStreets[19], 19) +
                                      "scene 19\nenemies off\ndefeat all\n"
                                      "until screen LevelComplete 10\nseconds 1\nexpect active nextbutton true\n"
                                      "expect store levelunlock 20\n");
    EXPECT_EQ(r.status, 0) << testrun::failures(r);
}

TEST(Streets, EachWayOutOfALevelLeadsWhereItSays) {
    struct Way {
        const char* button;
        const char* event; // nullptr: none
        const char* then;
        bool fades; // the scene changes 2 s after the press, behind a fade; else at once
    };
    const Way ways[] = {
        {"gotohome", "00401_Homebtn_click", "MainMenu", true},
        {"nextlevel", nullptr, "LevelSelection", true},
        {"restartbutton", "00402_restart_click", "5", false},
    };
    for (const Way& w : ways) {
        SCOPED_TRACE(w.button);
        std::string t = "scene 5\nenemies off\ndefeat all\nuntil screen LevelComplete 10\nseconds 2.5\nclick " +
                        std::string(w.button) + "\n";
        if (w.event) {
            t += "expect event " + std::string(w.event) + " 1\n";
        }
        if (w.fades) {
            t += "seconds 1.9\nexpect scene 5\nexpect screen LevelComplete\nuntil scene " + std::string(w.then) +
                 " 0.2\n";
        } else {
            // A new attempt: the HUD again, and the countdown from the top.
            t += "frames 1\nexpect scene 5\nexpect screen HUD\nexpect text timetext 349\n";
        }
        const auto r = testrun::runScript(t);
        EXPECT_EQ(r.status, 0) << testrun::failures(r);
    }
}
