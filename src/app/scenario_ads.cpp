/*
 * Lets a script decide what the ad side answers and test what is on screen. The commands act on
 * the ad object owned by the game and settle after changing it, so the next line meets finished
 * work even if no frame runs between. The settler installed here is also what the runner calls
 * after each frame. Misspelt words are errors that stop the script, apart from the name given to
 * `expect adshowing`, which is just compared.
 */
#include "app/game.hpp"
#include "app/scenario.hpp"
#include "services/ad_services.hpp"
#include "services/analytics_startup.hpp"

namespace app {

namespace {

using Args = std::vector<std::string>;

// Exact, case-sensitive match. The error text of `ad` repeats these names, so the two lists have
// to change together.
bool knownPlacement(const std::string& p) {
    for (const char* k : {"general", "menu", "splash", "rewarded", "banner", "rectangle", "second-rewarded",
                          "second-default"}) {
        if (p == k) {
            return true;
        }
    }
    return false;
}

// These words are shared by `expect banner` and the dump; renaming one here also means changing
// the words that command accepts.
const char* anchorName(sdk::BannerAnchor a) {
    switch (a) {
    case sdk::BannerAnchor::TopCenter:
        return "top";
    case sdk::BannerAnchor::TopLeft:
        return "side";
    case sdk::BannerAnchor::BottomLeft:
        return "rectangle";
    }
    return "";
}

} // namespace

void addAdCommands(ScenarioRunner& r) {
    // Installing this replaces any earlier settler. The game is fetched through the runner at each
    // call, and ads are settled before analytics.
    r.setSettler([&r] {
        r.game().ads().ads().settle();
        r.game().analyticsCheck().sdk.settle();
    });

    r.add("ad", 2, 2, [](ScenarioRunner& s, const Args& a) {
        if (!knownPlacement(a[0])) {
            return ScenarioRunner::error(
                "no ad placement named '" + a[0] +
                "' (general, menu, splash, rewarded, banner, rectangle, second-rewarded, "
                "second-default)");
        }
        sdk::Fill f;
        if (a[1] == "ready") {
            f = sdk::Fill::Ready;
        } else if (a[1] == "empty") {
            f = sdk::Fill::Empty;
        } else {
            return ScenarioRunner::error("'ad' takes ready or empty, not '" + a[1] + "'");
        }
        s.game().ads().ads().setFill(a[0], f);
        s.settle();
        return ScenarioRunner::done();
    });

    r.add("adresult", 1, 1, [](ScenarioRunner& s, const Args& a) {
        sdk::AdEnd how;
        if (a[0] == "watched") {
            how = sdk::AdEnd::Watched;
        } else if (a[0] == "closed") {
            how = sdk::AdEnd::Closed;
        } else if (a[0] == "failed") {
            how = sdk::AdEnd::Failed;
        } else if (a[0] == "skipped") {
            how = sdk::AdEnd::Skipped;
        } else {
            return ScenarioRunner::error("'adresult' takes watched, closed, failed or skipped, not '" + a[0] +
                                         "'");
        }
        // The word was parsed first, so a typo is reported as a typo even when no ad is up. A
        // false from end() is an error and stops the script.
        if (!s.game().ads().ads().end(how)) {
            return ScenarioRunner::error("no ad is on screen");
        }
        s.settle();
        return ScenarioRunner::done();
    });

    r.add("expect banner", 2, 2, [](ScenarioRunner& s, const Args& a) {
        // Without this test a misspelt position would match no banner, and `expect banner tpo
        // false` would pass.
        if (a[0] != "top" && a[0] != "side" && a[0] != "rectangle") {
            return ScenarioRunner::error("'expect banner' takes top, side or rectangle, not '" + a[0] + "'");
        }
        if (a[1] != "true" && a[1] != "false") {
            return ScenarioRunner::error("'expect banner' takes true or false, not '" + a[1] + "'");
        }
        // One match among the banners is enough: with banners at side and top, `top` gives false,
        // then true, and the answer is "true".
        bool up = false;
        for (const auto& b : s.game().ads().ads().banners()) {
            up = up || a[0] == anchorName(b->anchor());
        }
        return ScenarioRunner::expectEqual(a[1], up ? "true" : "false");
    });

    // An empty name from showing() is reported as "none", so a script can write `expect adshowing
    // none` rather than an empty quoted word.
    r.add("expect adshowing", 1, 1, [](ScenarioRunner& s, const Args& a) {
        const std::string on = s.game().ads().ads().showing();
        return ScenarioRunner::expectEqual(a[0], on.empty() ? "none" : on);
    });

    // Built when the dump is made. Two banners with the same anchor give the same word twice, and
    // without banners the array is empty.
    r.addDumpSection("ads", [&r] {
        auto& ads = r.game().ads().ads();
        nlohmann::json banners = nlohmann::json::array();
        for (const auto& b : ads.banners()) {
            banners.push_back(anchorName(b->anchor()));
        }
        const std::string on = ads.showing();
        return nlohmann::json{{"showing", on.empty() ? "none" : on}, {"banners", banners}};
    });
}

} // namespace app
