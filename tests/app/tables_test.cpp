/*
 * Checks that levels and fighters are driven by rows of data: a test copies the game's tables,
 * appends rows, and plays the result through a script as a player would, from the menu to the
 * street. The same tables are then installed in a bare world to see what the lookups answer. The
 * last two tests leave the tables as they are and pin the event names, counts and scene indices
 * derived from them, including the answers for indices out of range.
 */
#include "app/game.hpp"
#include "app/scenario.hpp"
#include "content/game_tables.hpp"
#include "content/looks.hpp"
#include "engine/world.hpp"
#include "script_run.hpp"
#include "services/analytics_events.hpp"
#include "state/game_tables.hpp"
#include "state/keys.hpp"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <sstream>

namespace {

// Runs a script against a game on `tables` in a data directory of its own.
int runOn(std::shared_ptr<const content::Tables> tables, const std::string& text, std::string& out) {
    testrun::RunOptions options;
    options.tables = std::move(tables);
    options.tag = "tables";
    // The status is 0 when the script went through; the output goes back to the caller as the
    // message for a failed check.
    const testrun::ScriptRun r = testrun::runScript(text, options);
    out = r.out;
    return r.status;
}

} // namespace

TEST(Tables, ATwentyFirstLevelIsOneRowAndPlaysToItsCompletion) {
    // A copy, so the added row stays within this test and the game's own tables keep their twenty
    // levels.
    auto tables = std::make_shared<content::Tables>(content::gameTables());
    // Level 21 with 510 seconds, 8 opponents and a reward of 350; the script below sees each of
    // them again on the street or in the score.
    tables->levels.push_back(content::levelRow(21, 510, 8, 350));
    // Its analytics names follow the numbering of the twenty before it.
    const content::LevelRow& row = tables->levels.back();
    // Each level's block of numbers starts ten after the last: level 1 completes as 00412, so
    // level 21 is 412 + 20 * 10 = 612.
    EXPECT_EQ(row.facts.completed, "00612_Level21_completed");
    EXPECT_EQ(row.facts.doubleReward, "00613_Level21_double_reward");
    EXPECT_EQ(row.facts.failedHealth, "00615_Level21_failed_health");
    EXPECT_EQ(row.facts.failedTime, "00616_Level21_failed_time");
    EXPECT_EQ(row.startEvent, "00361_Level21_street");
    EXPECT_EQ(row.buttonEvent, "00331_Level21_button");

    std::string out;
    // Buttons count from 0 and levels from 1, so a levelunlock of 20 opens unlokbut20, the button
    // of level 21, which lies on the second page. The score starts at 0 so that the 350 at the end
    // is the row's reward alone, and completing the street raises levelunlock to 21.
    const int status = runOn(tables,
                             "store levelunlock 20\n"
                             "store score 0\n"
                             "scene LevelSelection\n"
                             "expect scene LevelSelection\n"
                             "expect interactable unlokbut20 true\n"
                             "click nextlevelpage\n"
                             "click levelbuttonscen 21\n"
                             "until scene 21 10\n"
                             "expect text opponentremtext 8\n"
                             "expect text timetext 509\n"
                             "enemies off\n"
                             "defeat all\n"
                             "until screen LevelComplete 10\n"
                             "expect store levelunlock 21\n"
                             "expect store score 350\n"
                             "expect event 00612_Level21_completed 1\n"
                             "expect event 00331_Level21_button 1\n",
                             out);
    EXPECT_EQ(status, 0) << out;
    // The menus moved up one build index with the new level, and the game knows it.
    eng::World w;
    // A world with nothing but the tables in it: the lookups below need no running game.
    content::installTables(w, tables);
    EXPECT_EQ(gameTables(w).levelCount(), 21);
    EXPECT_EQ(gameTables(w).scenes.mainMenu, 22);
    EXPECT_EQ(gameTables(w).scenes.levelSelection, 24);
    EXPECT_TRUE(gameTables(w).isMenuScene(22));
    // Index 21 is the main menu with twenty levels and a street with twenty-one, so a fixed number
    // for the menu would fail here.
    EXPECT_FALSE(gameTables(w).isMenuScene(21));
}

// Twenty levels fill the grid's one page; a twenty-fifth, past what fits above the Settings
// button, is on a second page that the grid's arrows reach, and plays.
TEST(Tables, LevelsPastWhatTheGridHoldsGoOnAPageOfTheirOwn) {
    std::string out;
    EXPECT_EQ(runOn(std::make_shared<content::Tables>(content::gameTables()),
                    "store levelunlock 19\nscene LevelSelection\nexpect active unlokbut0 true\n"
                    "expect active unlokbut19 true\nexpect interactable unlokbut19 true\n",
                    out),
              0)
        << out;
    auto tables = std::make_shared<content::Tables>(content::gameTables());
    for (int n = 21; n <= 25; ++n) {
        tables->levels.push_back(content::levelRow(n, 300, 6, 300));
    }
    // Button 24 is level 25. Each arrow is inactive at its own end of the pages, so the script
    // goes forward, back and forward again before it picks the level. The tables are handed over
    // as a shared pointer and serve the second run below as well, where a fiif of 23 opens the
    // page that holds unlokbut22.
    EXPECT_EQ(runOn(tables,
                    "store levelunlock 24\nscene LevelSelection\n"
                    "expect active unlokbut19 true\nexpect active unlokbut20 false\n"
                    "expect active previouslevelpage false\nclick nextlevelpage\n"
                    "expect active unlokbut19 false\nexpect active unlokbut24 true\n"
                    "expect active nextlevelpage false\nclick previouslevelpage\n"
                    "expect active unlokbut0 true\nclick nextlevelpage\n"
                    "click levelbuttonscen 25\nuntil scene 25 10\nexpect text opponentremtext 6\n",
                    out),
              0)
        << out;
    // Back on the grid, it opens on the page of the level played last.
    EXPECT_EQ(
        runOn(tables,
              "store levelunlock 24\nstore fiif 23\nscene LevelSelection\nexpect active unlokbut22 true\n",
              out),
        0)
        << out;
}

TEST(Tables, ASixthFighterIsOneRowAndCanBeBoughtChosenAndPlayed) {
    auto tables = std::make_shared<content::Tables>(content::gameTables());
    // One past the last of the game's fighters, however many it has.
    const int n = static_cast<int>(tables->fighters.size());
    const std::string key = "purched" + std::to_string(n);
    // Starts as a copy of the last fighter, so whatever is not set below keeps a working value.
    content::FighterRow row = tables->fighters.back();
    // Filled by position, so the order of the fields matters. The price stands twice, as the text
    // the menu shows and as the number taken from the score.
    row.facts = {"Juno",
                 70,
                 14,
                 "$2000",
                 2000,
                 key,
                 "00262_character6_selected",
                 "00260_character6_purchase_click",
                 "00261_character6_purchase_success"};
    row.color = {0.9f, 0.9f, 0.2f, 1.0f};
    row.look.height = 1.7f;
    row.look.top = {0.9f, 0.9f, 0.1f};
    tables->fighters.push_back(row);

    std::string out;
    const std::string index = std::to_string(n);
    // As many clicks on the arrow as the new index lead from the first fighter to the new one,
    // where the arrow goes inactive. Of the 2500 in the score the purchase leaves 500. Buying and
    // choosing are separate steps: the first writes the fighter's key, the second writes its index
    // to players, which the street then reads. The single frames let the labels catch up before
    // they are read.
    const int status = runOn(tables,
                             "store score 2500\n"
                             "scene CharacterSelection\n"
                             "repeat " +
                                 index +
                                 "\n"
                                 "click nextcharacter\n"
                                 "end\n"
                                 "frames 1\n"
                                 "expect active nextchar false\n"
                                 "expect text pricesshowtext $2000\n"
                                 "expect text healthshowtext 70\n"
                                 "expect text damageshowtext 14\n"
                                 "click buybut\n"
                                 "expect store " +
                                 key +
                                 " 1\n"
                                 "expect store score 500\n"
                                 "expect event 00261_character6_purchase_success 1\n"
                                 "frames 1\n"
                                 "expect text pricesshowtext PURCHASED\n"
                                 "click selectcharbut\n"
                                 "expect store players " +
                                 index +
                                 "\n"
                                 "expect event 00262_character6_selected 1\n"
                                 "scene 1\n"
                                 "expect fighter " +
                                 index + "\n",
                             out);
    EXPECT_EQ(status, 0) << out;
    // It wears its own row's look, not the one before it.
    eng::World w;
    content::installTables(w, tables);
    EXPECT_FLOAT_EQ(content::fighterLook(w, n).height, 1.7f);
    EXPECT_EQ(content::fighterLook(w, n).top, row.look.top);
    // The new row began as a copy of this one, so differing tops show that the change reached the
    // new fighter alone.
    EXPECT_NE(content::fighterLook(w, n - 1).top, row.look.top);
}

TEST(Tables, TheRowsNameTheAnalyticsEventsOfTheCatalogue) {
    const GameTables facts = content::gameTables().facts();
    EXPECT_EQ(facts.level(1).completed, "00412_Level1_completed");
    EXPECT_EQ(facts.level(10).doubleReward, "00503_Level10_double_reward");
    EXPECT_EQ(facts.level(20).failedHealth, "00605_Level20_failed_health");
    EXPECT_EQ(facts.level(20).failedTime, "00606_Level20_failed_time");
    // Levels count from 1: 0 and one past the last have no row and answer with empty names rather
    // than failing.
    EXPECT_EQ(facts.level(0).completed, "");
    EXPECT_EQ(facts.level(facts.levelCount() + 1).completed, "");
    // The catalogue: thirteen events of the screens, eleven of the modes, three a fighter that is bought (the
    // free one only its selection), four a level; none twice.
    const auto all = events::catalogue(facts);
    // With five fighters and twenty levels: 13 + 11 + 1 + 3 * 4 + 4 * 20 = 117.
    EXPECT_EQ(all.size(), 13u + 11u + 1u + 3u * static_cast<std::size_t>(facts.fighterCount() - 1) +
                              4u * static_cast<std::size_t>(facts.levelCount()));
    // A set drops repeats, so equal sizes mean that no name occurs twice.
    EXPECT_EQ(std::set<std::string>(all.begin(), all.end()).size(), all.size());
    EXPECT_EQ(facts.fighter(1).purchaseClick, "00220_character2_Purchase_click");
    EXPECT_EQ(facts.fighter(0).purchaseClick, "");
    // Fighter n is bought under "purched<n>"; the first needs no purchase.
    EXPECT_EQ(facts.fighter(3).purchaseKey, keys::ownsFighter3);
    EXPECT_TRUE(facts.fighter(0).purchaseKey.empty());
    // One past the last fighter has an empty key too, just like the free one, so an empty key
    // alone does not tell that a fighter exists.
    EXPECT_TRUE(facts.fighter(facts.fighterCount()).purchaseKey.empty());
}

TEST(Tables, TheBuildIndicesComeFromTheRows) {
    // The menus take the indices right after the streets: twenty levels put them at 21, 22 and 23.
    const GameTables facts = content::gameTables().facts();
    EXPECT_EQ(facts.levelCount(), 20);
    EXPECT_EQ(facts.fighterCount(), 5);
    EXPECT_EQ(facts.scenes.mainMenu, 21);
    EXPECT_EQ(facts.scenes.characterSelection, 22);
    EXPECT_EQ(facts.scenes.levelSelection, 23);
    // Pairs of build index and level. 0 stands for no street, which is the answer for index 0, for
    // the main menu's 21 and for a negative index.
    const std::pair<int, int> levelAt[] = {{0, 0}, {1, 1}, {20, 20}, {21, 0}, {-1, 0}};
    for (const auto& [index, level] : levelAt) {
        EXPECT_EQ(facts.levelAt(index), level) << index;
    }
    // A world without tables has no levels and no menus: nothing is taken for one.
    eng::World bare;
    EXPECT_EQ(gameTables(bare).levelCount(), 0);
    EXPECT_FALSE(gameTables(bare).isMenuScene(21));
}
