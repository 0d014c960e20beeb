/*
 * Builds one flat list of event names, the fixed ones first and then those from the game tables.
 * Nothing is sorted or merged, so a name that occurs twice in the sources occurs twice in the
 * result.
 */
#include "services/analytics_events.hpp"

#include "state/game_tables.hpp"

namespace events {

std::vector<std::string> catalogue(const GameTables& tables) {
    std::vector<std::string> v;
    // This list is kept by hand: a constant added to the header is missing from the catalogue
    // until it is added here too.
    for (std::string_view s : {Splash_loaded,
                               MainMenuSceneLoaded,
                               PlayBtn,
                               ExitBtn,
                               FreeCoins,
                               StoreVisit,
                               Setting,
                               RateUs,
                               Characterselection_loaded,
                               Levelselection_loaded,
                               Gamepause_click,
                               Homebtn_click,
                               restart_click,
                               Survival_weekly_click,
                               Survival_free_click,
                               Survival_loaded,
                               Survival_weekly_result,
                               Survival_free_result,
                               Survival_results_opened,
                               Training_click,
                               Training_loaded,
                               Record_opened,
                               Difficulty_changed,
                               Level_stars}) {
        // emplace_back is needed because the conversion from string_view to string is explicit.
        v.emplace_back(s);
    }
    // Each name is moved out, so the strings obtained here must not be read again after the loop.
    for (std::string& s : tables.eventNames()) {
        v.push_back(std::move(s));
    }
    return v;
}

} // namespace events
