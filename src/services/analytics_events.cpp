/*
 * Builds the list of event names by copying the fixed names first and then appending those the
 * tables supply, in their order, with no check for duplicates.
 */
#include "services/analytics_events.hpp"

#include "state/game_tables.hpp"

namespace events {

std::vector<std::string> catalogue(const GameTables& tables) {
    std::vector<std::string> v;
    for (std::string_view s :
         {Splash_loaded, MainMenuSceneLoaded, PlayBtn, ExitBtn, FreeCoins, StoreVisit, Setting, RateUs,
          Characterselection_loaded, Levelselection_loaded, Gamepause_click, Homebtn_click, restart_click}) {
        v.emplace_back(s);
    }
    for (std::string& s : tables.eventNames()) {
        v.push_back(std::move(s));
    }
    return v;
}

} // namespace events
