#pragma once

// Level 5 with every wave started and the crowd kept fighting: the street both render
// measurements draw, the whole frame's and the pass-by-pass one.

#include "app/game.hpp"
#include "app/game_port.hpp"
#include "brawler/health_system.hpp"
#include "brawler/wave_mechanics.hpp"
#include "combat/fighter_controller.hpp"
#include "engine/draw_list.hpp"
#include "level/level_play_manager.hpp"

#include <algorithm>
#include <cstddef>

namespace bench {

// The game's side of the seam, with the people taken out of the frame when asked: the cost of
// the units is the difference.
class StreetHooks final : public app::GamePort {
public:
    explicit StreetHooks(eng::World& world) : app::GamePort(world) {}
    void buildFrame(eng::DrawList& out, double fps) override {
        app::GamePort::buildFrame(out, fps);
        out.frameRateCap = 0; // no limiter: the cost of the frame itself
        listed = out.units.size();
        if (leaveOutUnits) {
            out.units.clear();
        }
    }
    // The people of the last frame's list, before any are left out.
    std::size_t listed = 0;
    bool leaveOutUnits = false;
};

// Boots the game into level 5 with all its waves started.
inline void startCrowdedStreet(app::Game& game) {
    game.boot();
    game.runFrame();
    game.world().loadScene("5");
    game.runFrame();
    if (auto* waves = game.world().findOfType<WaveMechanics>()) {
        for (int i = 0; i < static_cast<int>(waves->EnemyWaves.size()); ++i) {
            waves->StartWave(i);
        }
    }
}

// The enemies come at the fighter; the fighter is kept on its feet and the clock topped up, so
// the crowd stays on screen, fighting, and no end-of-level panel covers the street.
inline void keepFighting(eng::World& w) {
    if (auto* fighter = w.findOfType<PlayerCombat>()) {
        if (auto* hp = fighter->object().get<HealthSystem>()) {
            hp->CurrentHp = hp->MaxHp;
        }
    }
    if (auto* gm = w.findOfType<LevelPlay>()) {
        gm->levelTime = std::max(gm->levelTime, 100);
    }
}

} // namespace bench
