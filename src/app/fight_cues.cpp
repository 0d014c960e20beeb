#include "app/fight_cues.hpp"

#include "brawler/banner_board.hpp"
#include "brawler/health_system.hpp"
#include "brawler/screen_manager.hpp"
#include "brawler/wave_mechanics.hpp"
#include "combat/fighter_controller.hpp"
#include "content/districts.hpp"
#include "engine/object.hpp"
#include "engine/physics.hpp"
#include "engine/world.hpp"
#include "level/level_play_manager.hpp"
#include "state/keys.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace app {

namespace {

int startedWaves(const WaveMechanics& waves) {
    int n = 0;
    for (std::size_t i = 0; i < waves.EnemyWaves.size(); ++i) {
        n += waves.waveStarted(static_cast<int>(i)) ? 1 : 0;
    }
    return n;
}

// Which way the next wave waits from the fighter, on screen (+1 right): world -X is screen right.
float towardsWave(const eng::World& world, const EnemyWave& next) {
    const auto* fighter = world.findOfType<PlayerCombat>();
    if (!fighter || !next.AreaCollider) {
        return 1.0f;
    }
    return next.AreaCollider->object().position().x < fighter->object().position().x ? 1.0f : -1.0f;
}

// Cues belong to the fight: none over a panel (the pause, the end of the street, the revive offer).
// The pause panel stands over the HUD rather than in its place.
bool onlyTheHud(const eng::World& world) {
    if (const auto* gm = world.findOfType<LevelPlay>()) {
        if (const eng::Object* pause = gm->pausePanel.get(); pause && pause->activeInHierarchy()) {
            return false;
        }
    }
    const auto* screens = world.findOfType<ScreenManager>();
    if (!screens) {
        return true;
    }
    const std::vector<std::string> shown = screens->shown();
    return std::all_of(shown.begin(), shown.end(), [](const std::string& s) { return s == screens::HUD; });
}

} // namespace

void FightCues::add(const eng::World& world, int level, double now, eng::DrawList& out) {
    if (world.sceneLoads() != sceneLoads_) {
        // A street begins: its name and district, while the first wave is already on.
        sceneLoads_ = world.sceneLoads();
        wavesStarted_ = 0;
        level_ = {};
        wave_ = {};
        if (world.findOfType<LevelPlay>()) {
            const content::District& d = content::districtFor(level);
            // From the street's first frame, though this may be the first frame drawn of it.
            level_ = {content::streetName(level), std::string(d.name), world.sceneLoadedAt(), 3.0f};
        }
    }
    if (!world.findOfType<LevelPlay>() || !onlyTheHud(world)) {
        return;
    }
    const bool go = watchWaves(world, now);
    // The game's own banners go over the picture's; then a wave's, then the street's.
    const BannerBoard* board = world.find<BannerBoard>();
    if (const BannerBoard::Posted* p = board ? board->showing(now) : nullptr) {
        drawBanner({p->title, p->subtitle, p->at, p->seconds, {1.0f, 0.3f, 0.2f, 1.0f}}, now, out);
    } else if (wave_.showing(now)) {
        drawBanner(wave_, now, out);
    } else {
        drawBanner(level_, now, out);
    }
    if (go) {
        const WaveMechanics& waves = *world.findOfType<WaveMechanics>();
        drawGoCue(towardsWave(world, waves.EnemyWaves[static_cast<std::size_t>(waves.currentWave)]), now,
                  out);
    }
}

bool FightCues::watchWaves(const eng::World& world, double now) {
    const WaveMechanics* waves = world.findOfType<WaveMechanics>();
    if (!waves || waves->EnemyWaves.empty()) {
        return false;
    }
    const int started = startedWaves(*waves);
    const int total = static_cast<int>(waves->EnemyWaves.size());
    if (started > wavesStarted_) {
        // The first wave is the street's own banner; each later one gets its own.
        if (wavesStarted_ > 0) {
            wave_ = {"Wave " + std::to_string(started) + " of " + std::to_string(total),
                     started == total ? "The last of them" : "Here they come",
                     now,
                     1.6f,
                     {0.95f, 0.45f, 0.2f, 1.0f}};
        }
        wavesStarted_ = started;
    }
    // A wave is down and the next waits up the street until the fighter walks into it.
    const int next = waves->currentWave;
    return !waves->allWavesComplete() && next > 0 && next < total && !waves->waveStarted(next);
}

ReachMarks::ReachMarks(const eng::World& world) {
    const auto* fighter = world.findOfType<PlayerCombat>();
    if (!fighter || fighter->isDead) {
        return;
    }
    fighter_ = &fighter->object();
    for (const auto* combo : {&fighter->PunchCombo, &fighter->KickCombo}) {
        if (!combo->empty() && combo->front()) {
            Box b;
            fighter->hitBox(*combo->front(), fighter->facing(), b.center, b.half);
            reach_.push_back(b);
        }
    }
}

eng::UnitMark ReachMarks::markOf(const eng::Object& unit, bool enemy) const {
    if (!enemy) {
        return &unit == fighter_ ? eng::UnitMark::Fighter : eng::UnitMark::None;
    }
    if (const auto* hp = unit.get<HealthSystem>(); hp && hp->CurrentHp <= 0) {
        return eng::UnitMark::None; // down for good: no ring
    }
    const eng::Vec3 at = unit.position();
    float r = 0.0f;
    if (const auto* capsule = unit.get<eng::CapsuleCollider>()) {
        r = capsule->worldRadius();
    }
    for (const Box& b : reach_) {
        if (std::fabs(at.x - b.center.x) <= b.half.x + r && std::fabs(at.z - b.center.z) <= b.half.z + r) {
            return eng::UnitMark::InReach;
        }
    }
    return eng::UnitMark::Enemy;
}

} // namespace app
