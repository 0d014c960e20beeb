/*
 * Plays a survival run: wave after wave built from one seed, then a single saved result. The start
 * picks the seed, resets the shared round, roster and tally, and opens wave 1. From then on
 * onFrame drives the run: it counts played time, notes beaten bosses, limits the revive offers and
 * starts the next wave after a pause once the crowd is down. When the run is decided, finish()
 * writes pay, table and record together, and saved_ stops all further frame work.
 */
#include "level/survival_run.hpp"

#include "brawler/enemy_ai.hpp"
#include "brawler/enemy_roster.hpp"
#include "brawler/screen_manager.hpp"
#include "combat/fighter_controller.hpp"
#include "combat/fighter_events.hpp"
#include "engine/audio.hpp"
#include "engine/object.hpp"
#include "engine/store.hpp"
#include "engine/ui.hpp"
#include "engine/world.hpp"
#include "services/analytics_events.hpp"
#include "services/analytics_log.hpp"
#include "state/attempt_tally.hpp"
#include "state/calendar.hpp"
#include "state/cash.hpp"
#include "state/game_tables.hpp"
#include "state/keys.hpp"
#include "state/level_round.hpp"
#include "state/mode_keys.hpp"
#include "state/survival_rules.hpp"

#include <algorithm>
#include <string>

namespace {
// A label that is not set is skipped, so a scene may leave some of them out.
void setText(const eng::Ref<eng::Label>& l, const std::string& text) {
    if (eng::Label* label = l.get()) {
        label->text = text;
    }
}

// An empty reference, an object without EnemyAI and a dead enemy all count as not alive.
bool alive(const eng::ObjectRef& r) {
    const eng::Object* o = r.get();
    const EnemyAI* e = o ? o->get<EnemyAI>() : nullptr;
    return e && !e->dead();
}
} // namespace

void SurvivalRun::onStart() {
    eng::Store& s = store();
    // Every stored value other than 2 means the weekly run.
    weekly_ = s.read(keys::survivalKind) != 2;
    if (weekly_) {
        // Seeded by the ISO week, so weekly runs within the same week share a seed.
        seed_ = survival::weeklySeed(isoWeek(calendarOf(world()).today()));
    } else {
        seed_ = survival::freeSeed(world().random().next());
    }
    LevelRound& round = world().service<LevelRound>();
    round.over = false;
    round.gameComplete = false;
    round.level = 0;
    round.kills = 0;
    world().service<FighterEvents>().diedOfHealth = [w = &world()] { w->service<LevelRound>().over = true; };
    world().service<EnemyManager>().reset();
    AttemptTally::of(world()).begin();
    Analytics::log(world(), events::Survival_loaded);
    // Comes last: the wave is built from seed_, and its labels read the kills and the tally reset
    // above.
    startWave(1);
}

void SurvivalRun::startWave(int number) {
    const GameTables& tables = gameTables(world());
    const survival::Wave w = survival::wave(tables.survival, seed_, number, tables.levelCount());
    wave_ = w.number;
    district_ = w.district;
    playDistrictsTrack();
    waiting_ = false;
    crowd_.clear();
    const eng::Object* fighter = world().findByTag(tags::Player);
    // With no fighter in the scene the wave gathers around the middle of the street.
    const float fx = fighter ? fighter->position().x : 0.5f * (streetStart + streetEnd);
    for (std::size_t i = 0; i < w.rolls.size() && spawn; ++i) {
        // Half come from ahead, half from behind, a little apart, kept on the street.
        const float side = i % 2 == 0 ? -1.0f : 1.0f;
        // With the fighter at x = 10 the first four stand at 4, 16, 3.2 and 16.8, before clamping.
        // The limits require streetStart to be the larger x, at least 3 units above streetEnd,
        // since std::clamp needs its low bound not to exceed the high one.
        const float x = std::clamp(fx + side * (6.0f + 0.8f * static_cast<float>(i / 2)), streetEnd + 1.5f,
                                   streetStart - 1.5f);
        // The depth runs through -2, 1, -1, 2, 0 and then repeats, so neighbours in the list do
        // not share a line.
        const eng::Vec3 at{x, 0.0f, static_cast<float>(static_cast<int>(i * 3) % 5) - 2.0f};
        // Only the first roll of a boss wave becomes the boss.
        const bool boss = w.boss && i == 0;
        eng::Object& e = spawn(world(), {boss, w.rolls[i], static_cast<int>(i), w.district, w.mix}, at);
        crowd_.emplace_back(&e);
        if (boss) {
            boss_ = eng::ObjectRef(&e);
        }
    }
    // The roster is told of a dead fighter after the spawning, when the newcomers already exist.
    if (fighter) {
        if (const auto* pc = fighter->get<PlayerCombat>(); pc && pc->isDead) {
            world().service<EnemyManager>().PlayerHasDied();
        }
    }
    showLabels();
}

int SurvivalRun::left() const {
    return static_cast<int>(std::count_if(crowd_.begin(), crowd_.end(), alive));
}

// Worked out afresh from the same four measures that finish() uses, so the HUD shows the running
// score.
std::int32_t SurvivalRun::score() const {
    const SurvivalFacts& rules = gameTables(world()).survival;
    return survival::score(rules, {world().service<LevelRound>().kills, wavesCleared_, seconds(),
                                   AttemptTally::of(world()).bestCombo()});
}

eng::Routine SurvivalRun::nextWave() {
    co_await eng::waitSeconds(pauseBetweenWaves);
    if (!saved_ && !world().service<LevelRound>().over) {
        startWave(wave_ + 1);
    }
}

void SurvivalRun::onFrame() {
    if (saved_) {
        return;
    }
    const eng::Object* fighter = world().findByTag(tags::Player);
    const auto* pc = fighter ? fighter->get<PlayerCombat>() : nullptr;
    const bool down = world().service<LevelRound>().over || (pc && pc->isDead);
    // Time spent down, including the wait on the revive panel, is not counted as played.
    if (!down) {
        playedTicks_ += clock().gameDelta();
    }
    // Emptying boss_ makes each fall count once. The entry is 100 plus the district, so district 3
    // gives 103, while EnemyWaveSystem::saveClear records plain level numbers. This runs before
    // finish() below, so a boss beaten in the deciding frame is still recorded.
    if (boss_ && !alive(boss_)) {
        boss_ = {};
        const GameTables& tables = gameTables(world());
        bosses_.push_back(100 + survival::wave(tables.survival, seed_, wave_, tables.levelCount()).district);
    }
    ScreenManager* sm = world().findOfType<ScreenManager>();
    const std::vector<std::string> shown = sm ? sm->shown() : std::vector<std::string>{};
    const auto showing = [&shown](std::string_view n) {
        return std::find(shown.begin(), shown.end(), n) != shown.end();
    };
    // One revive offer a run: the panel that comes up again after a revive declines for the player
    // at once.
    const bool panelUp = showing(screens::revivepanel);
    // Counts the panel's appearances, not the frames it stays up: the first makes offers_ 1, and a
    // second one after a revive makes it 2 and declines.
    if (panelUp && !panelWasUp_) {
        ++offers_;
        if (offers_ > 1) {
            store().write(keys::reviveDeclined, 1);
        }
    }
    panelWasUp_ = panelUp;
    // The run is decided once the revive is declined (by the player, or as the one offer is
    // spent): the result is kept before the result screen comes up.
    if ((pc && pc->isDead && store().read(keys::reviveDeclined) == 1) || showing(screens::GameOver)) {
        // ReviveOffer clears reviveDeclined in its own onFrame and may do so first; the GameOver
        // screen is the second sign that the run has ended.
        finish();
        return;
    }
    // waiting_ keeps an empty street from being counted again each frame until startWave lowers
    // it.
    if (!down && !waiting_ && left() == 0) {
        ++wavesCleared_;
        waiting_ = true;
        startRoutine(kNextWave);
    }
    showLabels();
}

void SurvivalRun::showLabels() {
    setText(waveLabel, "Wave " + std::to_string(wave_));
    setText(scoreLabel, std::to_string(score()));
    const std::int32_t t = seconds();
    // Minutes and two-digit seconds: 65 gives 1:05 and 75 gives 1:15.
    setText(timeLabel, std::to_string(t / 60) + ":" + (t % 60 < 10 ? "0" : "") + std::to_string(t % 60));
    setText(leftLabel, std::to_string(left()));
    setText(districtLabel, districtName ? districtName(district_) : "District " + std::to_string(district_));
}

// The street wears the district's look from its first wave, so its music comes with it; the
// track starts again only when it changes.
void SurvivalRun::playDistrictsTrack() {
    const std::string track = districtTrack ? districtTrack(district_) : std::string();
    eng::Object* sounds = world().findByTag(tags::gamesounds);
    eng::AudioSource* music = sounds ? sounds->get<eng::AudioSource>() : nullptr;
    if (track.empty() || !music || music->clip == track) {
        return;
    }
    // The new clip is set even on a silent source, but only one that was already playing is
    // started again.
    music->clip = track;
    if (music->playing()) {
        music->play();
    }
}

void SurvivalRun::finish() {
    // Raised first, so onFrame returns early from now on and the run is paid only once.
    saved_ = true;
    eng::Store& s = store();
    const GameTables& tables = gameTables(world());
    const survival::Score sc{world().service<LevelRound>().kills, wavesCleared_, seconds(),
                             AttemptTally::of(world()).bestCombo()};
    const std::int32_t points = survival::score(tables.survival, sc);
    const std::int32_t paid = survival::pay(tables.survival, sc);
    std::vector<survival::Result> table = survival::board(s, weekly_);
    const survival::Result mine{points, s.read(keys::chosenFighter), dateNumber(calendarOf(world()).today()),
                                seed_};
    const int place = survival::place(table, mine);
    // The result, its table row, its pay and the record: one transaction.
    StoreWrites writes;
    writes.emplace_back(std::string(keys::cash), cash::add(s.read(keys::cash), paid));
    // place is zero-based and negative when the result misses the table: 0 is shown as #1 below,
    // and a miss leaves the stored table unwritten.
    if (place >= 0) {
        survival::add(table, weekly_, writes);
    }
    RecordEntry entry;
    entry.seconds = sc.seconds;
    entry.kills = sc.kills;
    entry.bestCombo = sc.bestCombo;
    // Each district's boss counts once in the record, however many runs beat it again.
    entry.bosses = bosses_;
    record::add(s, entry, writes);
    s.write(writes);
    Analytics::log(world(), weekly_ ? events::Survival_weekly_result : events::Survival_free_result);
    setText(resultTitle, weekly_ ? "Weekly run over" : "Free run over");
    setText(resultScore, std::to_string(points));
    setText(resultWave, "Wave " + std::to_string(wave_));
    setText(resultSeed, "Seed " + std::to_string(seed_));
    setText(resultPaid, "Paid $" + std::to_string(paid));
    setText(resultPlace, place >= 0 ? "Best results: #" + std::to_string(place + 1) : "Not in the best ten");
}

const eng::MethodTable* SurvivalRun::methods() const {
    static const eng::MethodTable t = eng::Methods<SurvivalRun>().routine(kNextWave).build();
    return &t;
}
