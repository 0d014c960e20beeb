/*
 * Lets a script play the fight and look at it from outside: it presses buttons, beats waves, hurts
 * the fighter, checks screens and events, and adds the fight's state to the dump. Handlers find
 * their objects in the world at each call, since a frame may change the scene, and keep nothing
 * between calls. Misuse gives an Error, which ends the run, while an expectation that does not
 * hold gives a Fail. Only some commands run frames themselves; after the others the script must
 * let time pass before the game moves on.
 */
#include "app/draw_list_builder.hpp"
#include "app/framing.hpp"
#include "app/game.hpp"
#include "app/scenario.hpp"
#include "brawler/enemy_ai.hpp"
#include "brawler/enemy_roster.hpp"
#include "brawler/health_system.hpp"
#include "brawler/screen_manager.hpp"
#include "brawler/wave_mechanics.hpp"
#include "combat/fighter_controller.hpp"
#include "content/units.hpp"
#include "engine/audio.hpp"
#include "engine/input.hpp"
#include "engine/object.hpp"
#include "services/analytics_log.hpp"
#include "state/keys.hpp"

#include <algorithm>
#include <cmath>

namespace app {

namespace {

using Outcome = ScenarioRunner::Outcome;
using Args = std::vector<std::string>;

// The name must match exactly, case included; a misspelt one is reported as an error instead of
// setting a button under an unknown name.
bool knownAction(const std::string& a) {
    for (std::string_view k : actions::fighter) {
        if (a == k) {
            return true;
        }
    }
    return false;
}

Outcome badAction(const std::string& a) {
    return ScenarioRunner::error(
        "'" + a + "' is not an action (Punch Kick Defend Jump Run Left Right Up Down Special Dodge)");
}

// The tag alone is not enough: the first tagged object that also has a PlayerCombat is taken. Null
// when there is none, so callers must check.
PlayerCombat* fighterOf(eng::World& w) {
    for (eng::Object* o : w.findAllByTag(tags::Player)) {
        if (auto* pc = o->get<PlayerCombat>()) {
            return pc;
        }
    }
    return nullptr;
}

// Kills every enemy of the current wave through its death step and runs frames until the
// wave mechanics have moved past it. False, with a reason, when it does not happen.
bool defeatCurrentWave(ScenarioRunner& s, WaveMechanics& waves, std::string& why) {
    // The wave's number is kept from the start, both to notice that the mechanics have moved on
    // and to index the same enemy list throughout. It counts from 0, while the message counts from
    // 1.
    const int wave = waves.currentWave;
    // A wave the fighter has not reached yet is started here.
    if (!waves.waveStarted(wave)) {
        waves.StartWave(wave);
    }
    // Gives each wave at most 1800 frames, 30 seconds at 60 a second.
    for (int frame = 0; frame < 60 * 30; ++frame) {
        // Tested before any enemy is touched, so the kills stop as soon as the wave has been
        // passed.
        if (waves.allWavesComplete() || waves.currentWave != wave) {
            return true;
        }
        for (const eng::ObjectRef& r : waves.EnemyWaves[static_cast<std::size_t>(wave)].EnemyList) {
            if (eng::Object* o = r.get()) {
                // The list is gone through again every frame, and references that no longer lead
                // to an object are skipped. The test for dead keeps Death() from being called
                // again on an enemy that is still in the list.
                if (auto* ai = o->get<EnemyAI>(); ai && !ai->dead()) {
                    // Enemies of the wave that are still inactive are made active first, so the
                    // whole list is beaten and not only those already in the street.
                    if (!o->activeInHierarchy()) {
                        o->setActive(true);
                    }
                    ai->Death();
                }
            }
        }
        s.frame();
    }
    why = "wave " + std::to_string(wave + 1) + " was not cleared within 30 s";
    return false;
}

// Buttons held, let go and tapped, as the player would.
void addInputCommands(ScenarioRunner& r) {
    // Runs no frame, so several buttons can be held at once by `hold` lines in a row before the
    // next frame.
    r.add("hold", 1, 1, [](ScenarioRunner& s, const Args& a) {
        if (!knownAction(a[0])) {
            return badAction(a[0]);
        }
        s.game().world().input().setButton(a[0], true);
        return ScenarioRunner::done();
    });
    r.add("release", 1, 1, [](ScenarioRunner& s, const Args& a) {
        if (!knownAction(a[0])) {
            return badAction(a[0]);
        }
        s.game().world().input().setButton(a[0], false);
        return ScenarioRunner::done();
    });
    r.add("tap", 1, 1, [](ScenarioRunner& s, const Args& a) {
        if (!knownAction(a[0])) {
            return badAction(a[0]);
        }
        s.game().world().input().setButton(a[0], true);
        // One frame with the button down and one with it up, so a tap costs two frames. Without
        // the second, two taps in a row would look like one long press to code that reads the
        // button once a frame.
        s.frame();
        s.game().world().input().setButton(a[0], false);
        s.frame();
        return ScenarioRunner::done();
    });
    // The window loses or gets back the focus, as a player switching away and back makes it.
    r.add("focus", 1, 1, [](ScenarioRunner& s, const Args& a) {
        if (a[0] != "lost" && a[0] != "gained") {
            return ScenarioRunner::error("focus takes lost or gained, not '" + a[0] + "'");
        }
        eng::Input& in = s.game().world().input();
        // Input is cleared only when the focus is lost, and before the focus flag changes; getting
        // it back just sets the flag.
        if (a[0] == "lost") {
            in.clear();
        }
        in.setFocused(a[0] == "gained");
        return ScenarioRunner::done();
    });
}

// The fight made short: waves defeated, the fighter hurt, the enemies stopped.
void addFightCommands(ScenarioRunner& r) {
    r.add("defeat", 1, 1, [](ScenarioRunner& s, const Args& a) {
        if (a[0] != "all" && a[0] != "wave") {
            return ScenarioRunner::error("'defeat' takes all or wave, not '" + a[0] + "'");
        }
        auto* waves = s.game().world().findOfType<WaveMechanics>();
        // Without wave mechanics the scene may still hold a survival run, which defeatSurvival
        // handles; its empty result means there is neither.
        if (!waves) {
            if (auto survival = defeatSurvival(s, a[0])) {
                return *survival;
            }
            return ScenarioRunner::error("this scene has no enemy waves");
        }
        if (waves->allWavesComplete()) {
            return ScenarioRunner::error("every wave is already cleared");
        }
        std::string why;
        // `defeat wave` goes through once; `defeat all` goes on until no wave is left, each wave
        // with its own 30 seconds. The check above has made sure that there is at least one to
        // beat.
        do {
            if (!defeatCurrentWave(s, *waves, why)) {
                return ScenarioRunner::error(why);
            }
        } while (a[0] == "all" && !waves->allWavesComplete());
        return ScenarioRunner::done();
    });

    r.add("damage player", 1, 2, [](ScenarioRunner& s, const Args& a) {
        const auto n = parseInteger(a[0]);
        // The upper bound lets the number be cast to 32 bits below without loss. Zero is allowed
        // and still makes a blow.
        if (!n || *n < 0 || *n > INT32_MAX) {
            return ScenarioRunner::error("'damage player' takes a whole number of damage, not '" + a[0] +
                                         "'");
        }
        if (a.size() > 1 && a[1] != "knockdown") {
            return ScenarioRunner::error("'damage player' takes knockdown after the damage, not '" + a[1] +
                                         "'");
        }
        eng::World& w = s.game().world();
        PlayerCombat* pc = fighterOf(w);
        if (!pc) {
            return ScenarioRunner::error("there is no fighter in this scene");
        }
        const eng::Vec3 at = pc->object().position();
        // The blow comes from the nearest active enemy. The first is taken whatever its distance,
        // because `best` starts at 0: with distances 3, 1.5 and 2 the choice goes to 3, then 1.5,
        // and stays there.
        eng::Object* from = nullptr;
        float best = 0.0f;
        for (EnemyAI* e : w.service<EnemyManager>().activeEnemies()) {
            const float d = glm::distance(e->object().position(), at);
            if (!from || d < best) {
                from = &e->object();
                best = d;
            }
        }
        if (!from) {
            // An unseen attacker just in front of the fighter, gone at the end of the frame.
            eng::Object& ghost = w.create("attacker");
            // A direction of 0 would put the attacker on the fighter's own spot, so -1 is used
            // instead.
            const float facing = sign(pc->currentDirection) == 0.0f ? -1.0f : sign(pc->currentDirection);
            ghost.setPosition(at + eng::Vec3{facing, 0.0f, 0.0f});
            // Destroying is asked for before the blow is struck; the object lasts until the frame
            // ends, so the reference in the blow still leads to it during Hit().
            w.destroy(&ghost);
            from = &ghost;
        }
        auto blow = std::make_shared<DamageObject>(static_cast<std::int32_t>(*n), from->ref());
        blow->knockDown = a.size() > 1;
        // The blow is dealt at once, and no frame is run after it.
        pc->Hit(blow);
        return ScenarioRunner::done();
    });

    r.add("enemies", 1, 1, [](ScenarioRunner& s, const Args& a) {
        auto& roster = s.game().world().service<EnemyManager>();
        // Held across scene loads until "enemies on", so that a script's quiet street stays quiet.
        if (a[0] == "off") {
            // The flag is what lasts across scene loads; the call after it deals with the enemies
            // there now. Both are needed each way.
            roster.setHeld(true);
            roster.DisableAllEnemyAI();
        } else if (a[0] == "on") {
            roster.setHeld(false);
            roster.EnableAllEnemyAI();
        } else {
            return ScenarioRunner::error("'enemies' takes off or on, not '" + a[0] + "'");
        }
        return ScenarioRunner::done();
    });
}

// Which screen shows and which fighter plays.
void addScreenCommands(ScenarioRunner& r) {
    r.add("expect screen", 1, 1, [](ScenarioRunner& s, const Args& a) {
        auto* sm = s.game().world().findOfType<ScreenManager>();
        // A scene without a screen manager is a failed expectation and not an error, so the script
        // goes on.
        if (!sm) {
            return ScenarioRunner::fail("expected screen " + a[0] + ", got no screen manager");
        }
        if (sm->showing(a[0])) {
            return ScenarioRunner::pass();
        }
        // Several screens may show at once, so the message lists them all, separated by commas.
        std::string shown;
        for (const auto& n : sm->shown()) {
            shown += (shown.empty() ? "" : ", ") + n;
        }
        return ScenarioRunner::fail("expected screen " + a[0] + ", got " + (shown.empty() ? "none" : shown));
    });

    r.add("until screen", 1, 2, [](ScenarioRunner& s, const Args& a) {
        // Sixty seconds unless the script says otherwise. The default is within range, so the
        // error below is reached only when a[1] exists.
        const auto limit = parseDecimal(a.size() > 1 ? a[1] : "60");
        if (!limit || *limit < 0 || *limit > 24 * 3600) {
            return ScenarioRunner::error("'until screen' takes a time limit in seconds, not '" + a[1] + "'");
        }
        // Rounded to whole frames at 60 a second: 0.5 s is 30 frames.
        const long long frames = std::llround(*limit * 60.0);
        // Looks before each frame and once after the last, so a limit of 0 checks the present
        // screen without running a frame. The turns are counted here, so the wait also ends when
        // frame() no longer runs anything.
        for (long long i = 0;; ++i) {
            // Looked up on each turn, since a frame may load another scene.
            auto* sm = s.game().world().findOfType<ScreenManager>();
            if (sm && sm->showing(a[0])) {
                return ScenarioRunner::done();
            }
            if (i >= frames) {
                return ScenarioRunner::error("screen " + a[0] + " was not shown within " +
                                             (a.size() > 1 ? a[1] : "60") + " s");
            }
            s.frame();
        }
    });

    // Compared as text, so `expect fighter none` passes in a scene without a fighter.
    r.add("expect fighter", 1, 1, [](ScenarioRunner& s, const Args& a) {
        PlayerCombat* pc = fighterOf(s.game().world());
        const std::string got = pc ? std::to_string(content::fighterIndexOf(pc->object())) : "none";
        return ScenarioRunner::expectEqual(a[0], got);
    });
}

// The analytics events sent so far.
void addEventCommands(ScenarioRunner& r) {
    r.add("expect event", 1, 2, [](ScenarioRunner& s, const Args& a) {
        const std::size_t n = s.game().analytics().count(a[0]);
        // With a count the number must match exactly: 2 wanted and 3 sent is a failure. Without
        // one, a single event is enough.
        if (a.size() > 1) {
            const auto want = parseInteger(a[1]);
            if (!want || *want < 0) {
                return ScenarioRunner::error("'expect event' takes a count, not '" + a[1] + "'");
            }
            return ScenarioRunner::expectEqual(a[1] + " times", std::to_string(n) + " times");
        }
        if (n > 0) {
            return ScenarioRunner::pass();
        }
        return ScenarioRunner::fail("expected event " + a[0] + ", got none");
    });

    r.add("expect noevent", 1, 1, [](ScenarioRunner& s, const Args& a) {
        const std::size_t n = s.game().analytics().count(a[0]);
        return ScenarioRunner::expectEqual("0 times", std::to_string(n) + " times");
    });
}

// Where the fighter is drawn in a wide picture of this frame, as fractions of the picture.
nlohmann::json fighterOnScreen(eng::World& world) {
    // Builds a draw list of its own from the world as it stands, so the bounds belong to the
    // moment of the dump.
    DrawListBuilder builder;
    eng::DrawList list;
    builder.build(world, list);
    const eng::DrawUnit* fighter = playedFighter(list);
    const auto r = fighter ? screenBounds(list.camera, *fighter, kWidePicture) : std::nullopt;
    // Null when the list holds no played fighter or no bounds come back for it.
    if (!r) {
        return nullptr;
    }
    return {{"x0", r->min.x}, {"y0", r->min.y}, {"x1", r->max.x}, {"y1", r->max.y}};
}

// The dump's screens, events, fighter, enemies and music.
void addPlayDumps(ScenarioRunner& r) {
    r.addDumpSection("screens", [&r] {
        // Stays an empty array when the scene has no screen manager.
        nlohmann::json j = nlohmann::json::array();
        if (auto* sm = r.game().world().findOfType<ScreenManager>()) {
            for (const auto& n : sm->shown()) {
                j.push_back(n);
            }
        }
        return j;
    });
    r.addDumpSection("events", [&r] { return nlohmann::json(r.game().analytics().events()); });

    // The fight as one sees it from outside: where the fighter and the live enemies stand, in
    // which state and with how much health, and what the music does.
    r.addDumpSection("fighter", [&r]() -> nlohmann::json {
        PlayerCombat* pc = fighterOf(r.game().world());
        // Null without a fighter, so a reader can tell that from a fighter with no health.
        if (!pc) {
            return nullptr;
        }
        const eng::Vec3 p = pc->object().position();
        const auto* hp = pc->object().get<HealthSystem>();
        // A fighter without a HealthSystem is still listed, with its health figures at 0.
        return {{"x", p.x},
                {"y", p.y},
                {"z", p.z},
                // Its death leaves the state as it was: a fighter that is down reads as dead.
                {"state", toString(pc->isDead ? UNITSTATE::DEATH : pc->state())},
                {"health", hp ? hp->CurrentHp : 0},
                {"maxhealth", hp ? hp->MaxHp : 0},
                {"grounded", pc->IsGrounded()},
                {"combo", pc->combo()},
                {"recoverable", hp ? hp->recoverable : 0},
                {"screen", fighterOnScreen(r.game().world())}};
    });
    r.addDumpSection("enemies", [&r] {
        nlohmann::json list = nlohmann::json::array();
        // Goes by the roster's active enemies, so an empty street gives an empty array, not null.
        for (EnemyAI* e : r.game().world().service<EnemyManager>().activeEnemies()) {
            const eng::Vec3 p = e->object().position();
            const auto* hp = e->object().get<HealthSystem>();
            list.push_back({{"x", p.x},
                            {"z", p.z},
                            {"state", toString(e->state())},
                            {"health", hp ? hp->CurrentHp : 0},
                            {"kind", e->kind.name}});
        }
        return list;
    });
    r.addDumpSection("music", [&r]() -> nlohmann::json {
        eng::World& w = r.game().world();
        eng::Object* o = w.findByTag(tags::gamesounds);
        // The tagged object comes first; the one found by name is used only when nothing carries
        // the tag.
        if (!o) {
            o = w.findAnyByName(names::music);
        }
        const auto* src = o ? o->get<eng::AudioSource>() : nullptr;
        // Without a source the same three keys are given, so a reader of the dump needs no special
        // case.
        if (!src) {
            return {{"playing", false}, {"muted", false}, {"clip", ""}};
        }
        return {{"playing", src->playing()}, {"muted", src->mute()}, {"clip", src->clip}};
    });
}

} // namespace

// The groups can be added in any order, because no two of them share a command or section name; a
// command name used twice would silently replace the earlier one.
void addPlayCommands(ScenarioRunner& r) {
    addInputCommands(r);
    addFightCommands(r);
    addScreenCommands(r);
    addEventCommands(r);
    addPlayDumps(r);
    addModeCommands(r);
    addEnemyCommands(r);
}

} // namespace app
