/*
 * Answers lookups in the run's tables so that callers need no range checks: a number outside a
 * table gets a static fallback row, 0 or false. The record is installed in the world once filled,
 * and gameTables hands it out by const reference.
 */
#include "state/game_tables.hpp"

#include "engine/world.hpp"

#include <memory>

const LevelFacts& GameTables::level(int n) const {
    static const LevelFacts blank;
    return isLevel(n) ? levels[static_cast<std::size_t>(n - 1)] : blank;
}

const FighterFacts& GameTables::fighter(int index) const {
    static const FighterFacts blank;
    return isFighter(index) ? fighters[static_cast<std::size_t>(index)] : blank;
}

// A value out of range falls back to the first row, and to a built-in Normal only when the table
// is empty.
const DifficultyFacts& GameTables::difficulty(int stored) const {
    static const DifficultyFacts normal{"Normal"};
    if (stored >= 0 && stored < static_cast<int>(difficulties.size())) {
        return difficulties[static_cast<std::size_t>(stored)];
    }
    return difficulties.empty() ? normal : difficulties.front();
}

int GameTables::levelAt(int buildIndex) const {
    // With firstLevel at 1, build index 3 is level 3, and index 0 gives 0, which isLevel rejects.
    const int n = buildIndex - scenes.firstLevel + 1;
    return isLevel(n) ? n : 0;
}

bool GameTables::isMenuScene(int buildIndex) const {
    // Menus that are not set hold -1, so without the first test an index of -1 would count as a
    // menu.
    return buildIndex >= 0 && (buildIndex == scenes.mainMenu || buildIndex == scenes.characterSelection ||
                               buildIndex == scenes.levelSelection);
}

std::vector<std::string> GameTables::eventNames() const {
    std::vector<std::string> out;
    const auto add = [&out](const std::string& s) {
        if (!s.empty()) {
            out.push_back(s);
        }
    };
    for (const FighterFacts& f : fighters) {
        add(f.purchaseClick);
        add(f.purchaseSuccess);
        add(f.selected);
    }
    for (const LevelFacts& l : levels) {
        add(l.completed);
        add(l.doubleReward);
        add(l.failedHealth);
        add(l.failedTime);
    }
    return out;
}

const GameTables& gameTables(const eng::World& world) {
    static const GameTables none;
    const GameTables* t = world.find<GameTables>();
    return t ? *t : none;
}

void installGameTables(eng::World& world, GameTables tables) {
    world.provide(std::make_shared<GameTables>(std::move(tables)));
}
