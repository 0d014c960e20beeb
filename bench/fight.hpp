#pragma once

// The fight the level and physics benchmarks measure: level 20 as the bot plays it, with the
// crowd held at a given count of live enemies.

#include "app/bot.hpp"
#include "app/game.hpp"
#include "brawler/enemy_ai.hpp"
#include "brawler/enemy_roster.hpp"
#include "brawler/health_system.hpp"
#include "brawler/wave_mechanics.hpp"
#include "combat/fighter_controller.hpp"
#include "content/units.hpp"
#include "engine/object.hpp"
#include "engine/world.hpp"
#include "level/level_play_manager.hpp"
#include "state/keys.hpp"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace bench {

constexpr int kLevel = 20;

// Level 20 as the bot plays it, with the crowd held at `count` live enemies: every enemy the
// fighter kills is replaced by a fresh one stepping in beside it, so the fight never thins out.
// The fighter is kept on its feet and the clock topped up, so the measured frames are all fight.
class Fight {
public:
    explicit Fight(int count) : count_(count), bot_({kLevel, 0, false}) {
        dir_ = std::filesystem::temp_directory_path() / ("kestrune-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        app::GameConfig config;
        config.dataDir = dir_;
        game_ = std::make_unique<app::Game>(config);
        game_->store().write(keys::levelsUnlocked, kLevel - 1);
        game_->boot();
        game_->runFrame();
        eng::World& w = game_->world();
        w.loadScene(std::to_string(kLevel));
        game_->runFrame();
        // Every wave's enemies gathered into the first wave, around the fighter; the extras go.
        waves_ = w.findOfType<WaveMechanics>();
        fighter_ = w.findOfType<PlayerCombat>();
        if (!waves_ || !fighter_ || waves_->EnemyWaves.empty()) {
            return;
        }
        auto& first = waves_->EnemyWaves.front();
        for (std::size_t i = 1; i < waves_->EnemyWaves.size(); ++i) {
            auto& list = waves_->EnemyWaves[i].EnemyList;
            first.EnemyList.insert(first.EnemyList.end(), list.begin(), list.end());
            list.clear();
            waves_->EnemyWaves[i].started = true;
        }
        int kept = 0;
        for (eng::ObjectRef& r : first.EnemyList) {
            if (eng::Object* o = r.get()) {
                if (kept < count_) {
                    o->setPosition(spot(kept));
                    ++kept;
                } else {
                    w.destroy(o);
                }
            }
        }
        waves_->StartWave(0);
        game_->runFrame();
        // Into the thick of it before the clock starts.
        for (int i = 0; i < 240; ++i) {
            frame();
        }
    }
    ~Fight() {
        game_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    eng::World& world() { return game_->world(); }
    bool ready() const { return waves_ && fighter_; }
    // The bot's input, the game's frame, then the crowd topped up.
    void frame() {
        eng::World& w = game_->world();
        bot_.act(w);
        game_->runFrame();
        if (auto* hp = fighter_ ? fighter_->object().get<HealthSystem>() : nullptr) {
            hp->CurrentHp = hp->MaxHp;
        }
        if (auto* gm = w.findOfType<LevelPlay>()) {
            gm->levelTime = std::max(gm->levelTime, 100);
        }
        const int live = static_cast<int>(w.service<EnemyManager>().activeEnemies().size());
        live_ += live;
        ++frames_;
        for (int i = live; i < count_; ++i) {
            eng::Object& e = content::makeEnemy(w, spawned_ % 3, spot(spawned_), kLevel);
            waves_->EnemyWaves.front().EnemyList.push_back(e.ref());
            ++spawned_;
            ++replaced_;
        }
    }
    bool fighting() const {
        return game_->world().sceneIndex() == kLevel && bot_.outcome() == app::Bot::Outcome::Playing;
    }
    double killsPerMinute() const {
        return frames_ ? static_cast<double>(replaced_) * 3600.0 / static_cast<double>(frames_) : 0.0;
    }
    double averageLive() const {
        return frames_ ? static_cast<double>(live_) / static_cast<double>(frames_) : 0.0;
    }
    void resetCounts() {
        replaced_ = 0;
        live_ = 0;
        frames_ = 0;
    }

private:
    // Both sides of the fighter, a few steps off, spread over the street's depth.
    eng::Vec3 spot(int i) const {
        const eng::Vec3 at = fighter_ ? fighter_->object().position() : eng::Vec3{0.0f};
        const float side = i % 2 == 0 ? 1.0f : -1.0f;
        const float off = 2.5f + 0.45f * static_cast<float>((i / 2) % 12);
        return {at.x + side * off, 0.0f, static_cast<float>((i * 3) % 5) - 2.0f};
    }

    int count_;
    app::Bot bot_;
    std::filesystem::path dir_;
    std::unique_ptr<app::Game> game_;
    WaveMechanics* waves_ = nullptr;
    PlayerCombat* fighter_ = nullptr;
    int spawned_ = 1000;
    std::int64_t replaced_ = 0;
    std::int64_t live_ = 0;
    std::int64_t frames_ = 0;
};

} // namespace bench
