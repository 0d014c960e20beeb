// Every fighter as a player meets it on the selection screen: what it shows, what it costs,
// which key remembers the purchase, and that the chosen one is the one that fights.
#include "script_run.hpp"

#include <gtest/gtest.h>
#include <string>

namespace {

struct Fighter {
    int index;
    const char* priceLabel;
    int health;
    int damage;
    int price; // 0: free
    const char* ownedKey;
    const char* selected;
    const char* shortOfCash;
    const char* bought;
};

// The game's own numbers, written out here on purpose rather than read back from the code.
constexpr Fighter kFighters[] = {
    {0, "FREE", 20, 3, 0, nullptr, "00210_character1_selected", nullptr, nullptr},
    {1, "$400", 30, 4, 400, "purched1", "00222_character2_selected", "00220_character2_Purchase_click",
     "00221_character2_Purchase_success"},
    {2, "$600", 40, 6, 600, "purched2", "00232_character3_selected", "00230_character3_purchase_click",
     "00231_character3_purchase_success"},
    {3, "$1000", 50, 9, 1000, "purched3", "00242_character4_selected", "00240_character4_purchase_click",
     "00241_character4_purchase_success"},
    {4, "$1800", 60, 12, 1800, "purched4", "00252_character5_selected", "00250_character5_purchase_click",
     "00251_character5_purchase_success"},
};

std::string s(int n) {
    return std::to_string(n);
}

std::string script(const Fighter& f) {
    std::string t = "store score " + s(f.price > 0 ? f.price - 1 : 0) + "\nscene CharacterSelection\n";
    for (int i = 0; i < f.index; ++i) {
        t += "click nextcharacter\n";
    }
    t += "frames 1\nexpect active characters" + s(f.index) + " true\nexpect text pricesshowtext " +
         f.priceLabel + "\nexpect text healthshowtext " + s(f.health) + "\nexpect text damageshowtext " +
         s(f.damage) + "\n";
    if (f.price > 0) {
        // One short of the price: the press is logged and nothing is bought.
        t += "expect active buybutton true\nexpect active slectbutton false\nclick buybut\nexpect event " +
             std::string(f.shortOfCash) + " 1\nexpect noevent " + f.bought + "\nexpect store score " +
             s(f.price - 1) + "\nexpect store " + f.ownedKey + " 0\n";
        // Enough and five over: exactly the price goes, and only this fighter's key is set.
        t += "store score " + s(f.price + 5) + "\nclick buybut\nexpect event " + f.bought +
             " 1\nexpect event " + f.shortOfCash + " 1\nexpect store score 5\n";
        for (const Fighter& other : kFighters) {
            if (other.ownedKey) {
                t += "expect store " + std::string(other.ownedKey) +
                     (other.index == f.index ? " 1\n" : " 0\n");
            }
        }
        t += "frames 1\nexpect text pricesshowtext PURCHASED\n";
    }
    t += "expect active buybutton false\nexpect active slectbutton true\nclick selectcharbut\nexpect event " +
         std::string(f.selected) + " 1\nexpect store players " + s(f.index) +
         "\nuntil scene LevelSelection 3\n"
         // Reopening the screen shows the chosen fighter first; the level gives the player that one.
         "scene CharacterSelection\nexpect active characters" +
         s(f.index) + " true\n" +
         // ...with arrows only towards the other fighters, and the main menu shows it off.
         "expect active nextchar " + (f.index < 4 ? "true" : "false") + "\nexpect active backchar " +
         (f.index > 0 ? "true" : "false") + "\nscene MainMenu\nexpect active model:fighter" + s(f.index) +
         " true\nscene 1\nexpect fighter " + s(f.index) + "\n";
    return t;
}

} // namespace

TEST(Fighters, EachShowsItsFiguresCostsItsPriceAndIsTheOneThatFights) {
    for (const Fighter& f : kFighters) {
        SCOPED_TRACE("fighter " + s(f.index));
        const auto r = testrun::runScript(script(f));
        EXPECT_EQ(r.status, 0) << testrun::failures(r);
    }
}

TEST(Fighters, APurchaseStaysOwnedWhenTheCashIsSpentAndAfterARestart) {
    const auto r =
        testrun::runScript("store score 600\nscene CharacterSelection\nclick nextcharacter\n"
                           "click nextcharacter\nclick buybut\nexpect store purched2 1\n"
                           "store score 0\nscene MainMenu\nscene CharacterSelection\n"
                           "click nextcharacter\nclick nextcharacter\nframes 1\n"
                           "expect text pricesshowtext PURCHASED\nexpect active slectbutton true\n");
    EXPECT_EQ(r.status, 0) << testrun::failures(r);
}
