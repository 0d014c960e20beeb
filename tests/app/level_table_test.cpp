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
    const char* failedHealth;
    const char* failedTime;
};

// The game's own numbers, written out here on purpose rather than read back from the code.
constexpr Street kStreets[] = {
    {1, 6, 130, 100, "00412_Level1_completed", "00413_Level1_double_reward", "00415_Level1_failed_health",
     "00416_Level1_failed_time"},
    {2, 7, 180, 100, "00422_Level2_completed", "00423_Level2_double_reward", "00425_Level2_failed_health",
     "00426_Level2_failed_time"},
    {3, 9, 200, 100, "00432_Level3_completed", "00433_Level3_double_reward", "00435_Level3_failed_health",
     "00436_Level3_failed_time"},
    {4, 14, 350, 100, "00442_Level4_completed", "00443_Level4_double_reward", "00445_Level4_failed_health",
     "00446_Level4_failed_time"},
    {5, 20, 350, 120, "00452_Level5_completed", "00453_Level5_double_reward", "00455_Level5_failed_health",
     "00456_Level5_failed_time"},
    {6, 22, 380, 120, "00462_Level6_completed", "00463_Level6_double_reward", "00465_Level6_failed_health",
     "00466_Level6_failed_time"},
    {7, 25, 400, 120, "00472_Level7_completed", "00473_Level7_double_reward", "00475_Level7_failed_health",
     "00476_Level7_failed_time"},
    {8, 28, 400, 120, "00482_Level8_completed", "00483_Level8_double_reward", "00485_Level8_failed_health",
     "00486_Level8_failed_time"},
    {9, 28, 400, 120, "00492_Level9_completed", "00493_Level9_double_reward", "00495_Level9_failed_health",
     "00496_Level9_failed_time"},
    {10, 30, 420, 200, "00502_Level10_completed", "00503_Level10_double_reward",
     "00505_Level10_failed_health", "00506_Level10_failed_time"},
    {11, 30, 420, 200, "00512_Level11_completed", "00513_Level11_double_reward",
     "00515_Level11_failed_health", "00516_Level11_failed_time"},
    {12, 32, 420, 200, "00522_Level12_completed", "00523_Level12_double_reward",
     "00525_Level12_failed_health", "00526_Level12_failed_time"},
    {13, 36, 420, 200, "00532_Level13_completed", "00533_Level13_double_reward",
     "00535_Level13_failed_health", "00536_Level13_failed_time"},
    {14, 36, 420, 200, "00542_Level14_completed", "00543_Level14_double_reward",
     "00545_Level14_failed_health", "00546_Level14_failed_time"},
    {15, 37, 450, 300, "00552_Level15_completed", "00553_Level15_double_reward",
     "00555_Level15_failed_health", "00556_Level15_failed_time"},
    {16, 38, 450, 300, "00562_Level16_completed", "00563_Level16_double_reward",
     "00565_Level16_failed_health", "00566_Level16_failed_time"},
    {17, 39, 480, 300, "00572_Level17_completed", "00573_Level17_double_reward",
     "00575_Level17_failed_health", "00576_Level17_failed_time"},
    {18, 40, 480, 300, "00582_Level18_completed", "00583_Level18_double_reward",
     "00585_Level18_failed_health", "00586_Level18_failed_time"},
    {19, 44, 500, 300, "00592_Level19_completed", "00593_Level19_double_reward",
     "00595_Level19_failed_health", "00596_Level19_failed_time"},
    {20, 45, 500, 300, "00602_Level20_completed", "00603_Level20_double_reward",
     "00605_Level20_failed_health", "00606_Level20_failed_time"},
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
        const auto r =
            testrun::runScript(clearStreet(st, st.level - 1) + "expect store levelunlock " + s(st.level) +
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
    const auto r =
        testrun::runScript(clearStreet(kStreets[19], 19) +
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
        std::string t =
            "scene 5\nenemies off\ndefeat all\nuntil screen LevelComplete 10\nseconds 2.5\nclick " +
            std::string(w.button) + "\n";
        if (w.event) {
            t += "expect event " + std::string(w.event) + " 1\n";
        }
        if (w.fades) {
            t += "seconds 1.9\nexpect scene 5\nexpect screen LevelComplete\nuntil scene " +
                 std::string(w.then) + " 0.2\n";
        } else {
            // A new attempt: the HUD again, and the countdown from the top.
            t += "frames 1\nexpect scene 5\nexpect screen HUD\nexpect text timetext 349\n";
        }
        const auto r = testrun::runScript(t);
        EXPECT_EQ(r.status, 0) << testrun::failures(r);
    }
}

TEST(Streets, AFailureIsLoggedOnceByItsCause) {
    for (const Street& st : kStreets) {
        SCOPED_TRACE("level " + s(st.level));
        // Knocked out and the revive declined.
        std::string t =
            "scene " + s(st.level) +
            "\nenemies off\nseconds 1\ndamage player 100000\nuntil screen revivepanel 5\nseconds 2.1\n"
            "click nodntwantreawd\nuntil screen GameOver 5\nseconds 5\nexpect event " +
            st.failedHealth + " 1\nexpect noevent " + st.failedTime + "\n";
        // Out of time, on the first and the last street (the others only differ in their wait).
        if (st.level == 1 || st.level == 20) {
            t += "scene " + s(st.level) + "\nenemies off\nseconds " + s(st.seconds) +
                 "\nuntil screen GameOver 5\nseconds 5\nexpect event " + st.failedTime + " 1\nexpect event " +
                 st.failedHealth + " 1\n";
        }
        const auto r = testrun::runScript(t);
        EXPECT_EQ(r.status, 0) << testrun::failures(r);
    }
}
