#include "app/bot.hpp"

#include "brawler/enemy_ai.hpp"
#include "brawler/enemy_roster.hpp"
#include "brawler/health_system.hpp"
#include "brawler/screen_manager.hpp"
#include "brawler/wave_mechanics.hpp"
#include "combat/fighter_controller.hpp"
#include "engine/input.hpp"
#include "engine/object.hpp"
#include "engine/ui.hpp"
#include "engine/world.hpp"
#include "level/level_play_manager.hpp"
#include "state/game_tables.hpp"
#include "state/keys.hpp"
#include "state/level_round.hpp"

#include <cmath>

namespace app {

namespace {
const char* kMoves[] = {"Left",   "Right", "Up",   "Down",    "Punch", "Kick",
                        "Defend", "Run",   "Jump", "Special", "Dodge"};
}

void Bot::hold(eng::World& world, const char* action, bool down) {
    world.input().setButton(action, down);
}

void Bot::releaseAll(eng::World& world) {
    for (const char* a : kMoves) {
        hold(world, a, false);
    }
}

bool Bot::touch(eng::World& world, const std::string& operation, const std::string& argument) {
    std::optional<std::string> arg;
    if (!argument.empty()) {
        arg = argument;
    }
    eng::Button* b = world.ui().findButton(operation, arg);
    auto* w = b ? b->object().get<eng::Widget>() : nullptr;
    if (!w) {
        return false;
    }
    const eng::Vec2 at = w->rect().center();
    world.input().touchBegin(99, at);
    touching_ = true;
    lastTouch_ = frame_;
    return true;
}

void Bot::act(eng::World& world) {
    ++frame_;
    if (touching_) {
        world.input().touchEnd(99);
        touching_ = false;
        return;
    }
    if (world.sceneName() != scene_) {
        scene_ = world.sceneName();
        sceneFrames_ = 0;
        declined_ = false;
        releaseAll(world);
    }
    ++sceneFrames_;
    if (gameTables(world).levelAt(world.sceneIndex()) != 0) {
        fight(world);
    } else {
        menus(world);
    }
}

void Bot::menus(eng::World& world) {
    // Give each screen a moment, as a person would, and do not press twice in a row.
    if (sceneFrames_ < 45 || frame_ - lastTouch_ < 40) {
        return;
    }
    const std::string& s = world.sceneName();
    if (s == scenes::MainMenu) {
        touch(world, "loadcharacterscen");
    } else if (s == scenes::CharacterSelection) {
        // Browse to the fighter wanted, then take it.
        eng::Object* want = world.findAnyByName("characters" + std::to_string(goal_.fighter));
        if (want && want->activeSelf()) {
            touch(world, "selectcharbut");
        } else {
            int shown = 0;
            for (int i = 0; i < gameTables(world).fighterCount(); ++i) {
                if (eng::Object* c = world.findAnyByName("characters" + std::to_string(i));
                    c && c->activeSelf()) {
                    shown = i;
                }
            }
            touch(world, shown < goal_.fighter ? "nextcharacter" : "beckcharacter");
        }
    } else if (s == scenes::LevelSelection) {
        touch(world, "levelbuttonscen", std::to_string(goal_.level));
    }
}

void Bot::fight(eng::World& world) {
    if (answerScreens(world)) {
        return;
    }
    PlayerCombat* me = world.findOfType<PlayerCombat>();
    if (!me) {
        releaseAll(world);
        return;
    }
    if (wasDead_ && !me->isDead) {
        ++revives_;
    }
    wasDead_ = me->isDead;
    releaseAll(world);
    if (me->state() == UNITSTATE::GRABBED) {
        // Held: every other frame a fresh press, to break free.
        hold(world, "Punch", frame_ % 2 == 0);
        return;
    }
    const eng::Vec3 p = me->object().position();
    if (unstick(world, *me, p)) {
        return;
    }
    EnemyAI* target = nearestEnemy(world, p);
    if (!target) {
        // Nobody here: on to the next wave's area, towards screen right, down the middle.
        hold(world, "Right", true);
        if (std::fabs(p.z) > 1.0f) {
            hold(world, p.z < 0.0f ? "Down" : "Up", true);
        }
        return;
    }
    engage(world, *me, *target, p);
}

// The end of the fight and the revive offer; whether a screen took the frame.
bool Bot::answerScreens(eng::World& world) {
    auto* sm = world.findOfType<ScreenManager>();
    if (sm && sm->showing(std::string(screens::LevelComplete))) {
        releaseAll(world);
        outcome_ = Outcome::Won;
        return true;
    }
    if (sm && sm->showing(std::string(screens::GameOver))) {
        releaseAll(world);
        outcome_ = Outcome::Lost;
        return true;
    }
    if (sm && sm->showing(std::string(screens::revivepanel))) {
        releaseAll(world);
        // Once revived, the panel fades out on its own: asking again would only start another ad.
        const PlayerCombat* fallen = world.findOfType<PlayerCombat>();
        if (fallen && !fallen->isDead) {
            return true;
        }
        if (frame_ - lastTouch_ > 60) {
            if (goal_.watchReviveAds && !declined_) {
                touch(world, "yeswantreward");
            } else {
                declined_ = true;
                touch(world, "nodntwantreawd");
            }
        }
        return true;
    }
    return false;
}

// Off the street or stuck against something: whether getting back took the frame.
bool Bot::unstick(eng::World& world, PlayerCombat& me, const eng::Vec3& p) {
    // Thrown over the kerb or past the near wall, out of the crowd's reach: back to the street,
    // jumping over what is in the way.
    if (std::fabs(p.z) > 3.9f) {
        hold(world, p.z < 0.0f ? "Down" : "Up", true);
        if (frame_ % 20 == 0 && me.isGrounded) {
            hold(world, "Jump", true);
        }
        return true;
    }
    // Stuck against something (a crate, a wall)? Punch it and step aside.
    if (glm::distance(p, lastPos_) > 0.02f) {
        lastPos_ = p;
        stillSince_ = frame_;
    }
    if (frame_ - stillSince_ > 45 && me.state() != UNITSTATE::DEFEND) {
        hold(world, p.z < 0.0f ? "Down" : "Up", true);
        if (frame_ % 10 == 0) {
            hold(world, "Punch", true);
        }
        if (frame_ - stillSince_ > 90) {
            stillSince_ = frame_;
        }
        return true;
    }
    return false;
}

EnemyAI* Bot::nearestEnemy(eng::World& world, const eng::Vec3& p) {
    EnemyAI* target = nullptr;
    float best = 1e9f;
    for (EnemyAI* e : world.service<EnemyManager>().activeEnemies()) {
        const eng::Vec3 q = e->object().position();
        // Standing ones first: a lying enemy takes only ground attacks.
        const float d = std::fabs(q.x - p.x) + 2.0f * std::fabs(q.z - p.z) +
                        (e->state() == UNITSTATE::KNOCKDOWNGROUNDED ? 1.5f : 0.0f);
        if (d < best) {
            best = d;
            target = e;
        }
    }
    return target;
}

// Towards the target, into reach and facing it, then the combination; a guard when hurt.
void Bot::engage(eng::World& world, PlayerCombat& me, EnemyAI& target, const eng::Vec3& p) {
    const eng::Vec3 q = target.object().position();
    const float dx = q.x - p.x; // world +X is screen left
    const float dz = q.z - p.z;
    const bool wantLeft = dx > 0.0f;
    const bool facing = me.currentDirection == (wantLeft ? DIRECTION::Left : DIRECTION::Right);
    const float ax = std::fabs(dx);
    // Guard when a nearby enemy in front swings and we are hurt.
    const auto* hp = me.object().get<HealthSystem>();
    const bool hurt = hp && hp->CurrentHp * 2 < hp->MaxHp;
    if (hurt && ax < 1.8f && target.state() == UNITSTATE::PUNCH && facing && frame_ % 3 != 0) {
        hold(world, "Defend", true);
        return;
    }
    if (target.kind.blocksFromFront && target.facesObject(me.object()) && ax < 3.0f) {
        // Round its guard to its back: a step aside in depth, then past it.
        const float gz = q.z + (q.z > 0.0f ? -1.3f : 1.3f) - p.z;
        hold(world, gz < 0.0f ? "Up" : "Down", std::fabs(gz) > 0.2f);
        hold(world, wantLeft ? "Left" : "Right", std::fabs(gz) < 0.6f);
        return;
    }
    if (goal_.newMoves && newMove(world, me, target, ax, facing)) {
        return;
    }
    if (std::fabs(dz) > 0.3f) {
        hold(world, dz < 0.0f ? "Up" : "Down", true);
    }
    // A standing enemy with another beyond it is walked into (a hold, then a throw onto that one)
    // by a bot that uses the new moves; a lone one is cheaper to beat with the combos.
    const bool standing = target.state() == UNITSTATE::IDLE || target.state() == UNITSTATE::WALK;
    const bool throwable = goal_.newMoves && standing && std::fabs(dz) < 0.4f &&
                           crowdNear(world, q + eng::Vec3{wantLeft ? 1.5f : -1.5f, 0.0f, 0.0f}, 1.2f) >= 1;
    if (ax > (throwable ? 0.9f : 1.25f)) {
        hold(world, wantLeft ? "Left" : "Right", true);
        return;
    }
    if (ax < 0.45f) {
        hold(world, wantLeft ? "Right" : "Left", true); // step back into reach
        return;
    }
    if (!facing) {
        hold(world, wantLeft ? "Left" : "Right", true);
        return;
    }
    if (std::fabs(dz) > 0.45f) {
        return;
    }
    // Punch, punch, kick, with a beat between presses so that each lands before the next.
    if (frame_ - lastPress_ >= 9) {
        lastPress_ = frame_;
        punchPhase_ = (punchPhase_ + 1) % 4;
        hold(world, punchPhase_ == 3 ? "Kick" : "Punch", true);
    }
}

std::string Bot::progress(eng::World& world) const {
    std::string s = "scene " + world.sceneName();
    if (auto* waves = world.findOfType<WaveMechanics>()) {
        s += "  wave " + std::to_string(waves->currentWave + 1) + "/" +
             std::to_string(waves->EnemyWaves.size());
    }
    if (auto* gm = world.findOfType<LevelPlay>()) {
        s += "  kills " + std::to_string(world.service<LevelRound>().kills) + "  time " +
             std::to_string(gm->levelTime);
    }
    if (auto* me = world.findOfType<PlayerCombat>()) {
        if (auto* hp = me->object().get<HealthSystem>()) {
            s += "  health " + std::to_string(hp->CurrentHp) + "/" + std::to_string(hp->MaxHp);
        }
    }
    s += "  revives " + std::to_string(revives_);
    return s;
}

} // namespace app
