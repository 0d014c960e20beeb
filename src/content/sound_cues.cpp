/*
 * Adds sounds by comparing what the game shows now with what it showed a frame earlier. Each frame
 * onFrame runs three watchers, for the fighter, the end screens and the ads, and a change they
 * care about goes to cue, which applies the sound switch, the volume and the repeat gap before
 * playing through the component's own source.
 */
#include "content/sound_cues.hpp"

#include "brawler/health_system.hpp"
#include "brawler/screen_manager.hpp"
#include "brawler/sound_player.hpp"
#include "engine/object.hpp"
#include "engine/physics.hpp"
#include "engine/store.hpp"
#include "engine/world.hpp"
#include "services/ad_services.hpp"
#include "state/keys.hpp"
#include "state/records.hpp"

#include <cmath>

namespace content {

namespace {
// How often a missing fighter or screen manager is looked for again, in frames.
constexpr int kLookEvery = 30;
} // namespace

void SoundCues::cue(const std::string& name) {
    eng::AudioSource* src = voice.get();
    if (!src) {
        return;
    }
    // The library's record for the sound: its volume and how soon it may repeat. The sound
    // player's own bookkeeping is left alone: it belongs to the fight.
    float volume = 0.9f;
    float gap = 0.05f;
    if (store().read(keys::soundOff) == 1) {
        return; // the sound switch: the menus have no sound player to say so
    }
    if (auto* sp = world().findOfType<SoundPlayer>()) {
        if (sp->muted) {
            return;
        }
        volume = sp->sfxVolume;
        for (const AudioItem& item : sp->AudioList) {
            if (item.name == name) {
                volume *= item.volume;
                gap = std::max(gap, item.MinTimeBetweenCall);
            }
        }
    }
    // The gap is kept per name, and a refused cue does not move the stored time. With a gap of
    // 0.05, a play at 1.00 refuses one at 1.03 but lets one at 1.06 through.
    const double now = clock().realSeconds();
    auto it = lastCue_.find(name);
    if (it != lastCue_.end() && now - it->second < gap) {
        return;
    }
    lastCue_[name] = now;
    src->playOneShot(name, volume);
}

void SoundCues::watchFighter() {
    eng::Object* f = fighter_.get();
    if (!f || !f->activeInHierarchy()) {
        // Forgetting the last state means the next fighter found is only recorded on its first
        // frame, so its arrival is not taken for a revive, a landing or a long stride.
        known_ = false;
        // The counter starts at 0, so the first look happens at once; after that a search of the
        // world is made only every 30th frame.
        if (--lookAgainIn_ > 0) {
            return;
        }
        lookAgainIn_ = kLookEvery;
        f = world().findByTag(tags::Player);
        fighter_ = f;
        if (!f) {
            return;
        }
    }
    auto* body = f->get<eng::Body>();
    auto* hp = f->get<HealthSystem>();
    auto* us = f->get<UnitState>();
    const eng::Vec3 p = f->position();
    const bool grounded = body && body->grounded();
    const bool down = hp && hp->CurrentHp <= 0;
    const UNITSTATE state = us ? us->currentState : UNITSTATE::IDLE;
    if (known_) {
        if (down_ && !down) {
            cue("revive");
        }
        if (state != state_) {
            if (state == UNITSTATE::LAND) {
                cue("land");
            }
            // The swing's air; the blow's impact, when it lands, is the fight's own sound.
            if (state == UNITSTATE::PUNCH || state == UNITSTATE::KICK || state == UNITSTATE::JUMPKICK ||
                state == UNITSTATE::GROUNDPUNCH || state == UNITSTATE::GROUNDKICK ||
                state == UNITSTATE::ATTACK) {
                cue("whoosh");
            }
        }
        if (grounded && (state == UNITSTATE::WALK || state == UNITSTATE::RUN)) {
            const float dx = p.x - last_.x;
            const float dz = p.z - last_.z;
            // Only ground distance counts, not height. At 0.25 a frame the fourth frame reaches
            // 1.0, passes 0.9 and sounds a step; the extra 0.1 is dropped. Standing still keeps
            // the distance gathered so far.
            stride_ += std::sqrt(dx * dx + dz * dz);
            if (stride_ >= strideMetres) {
                stride_ = 0.0f;
                cue("footstep");
            }
        }
    }
    // Saved last, since the checks above compare against the previous frame.
    known_ = true;
    state_ = state;
    down_ = down;
    last_ = p;
}

void SoundCues::watchScreens() {
    if (!screens_) {
        if (--screensLookIn_ > 0) {
            return;
        }
        screensLookIn_ = kLookEvery;
        screens_ = world().findOfType<ScreenManager>();
    }
    ScreenManager* sm = screens_.get();
    if (!sm) {
        return;
    }
    for (std::string_view screen : {screens::LevelComplete, screens::GameOver}) {
        const std::string name(screen);
        const bool now = sm->showing(name);
        // A screen not seen before starts as false, so one that is already up when the manager is
        // found still gets its sting, once for each time it appears.
        bool& was = shown_[name];
        if (now && !was) {
            cue(screen == screens::LevelComplete ? "level_complete" : "game_over");
        }
        was = now;
    }
}

void SoundCues::watchAds() {
    // Only the change from no ad to some ad sounds the jingle; a second ad that follows without a
    // frame between them stays silent.
    const bool shown = !AdServices::networksOf(world()).showing().empty();
    if (shown && !adShown_) {
        cue("ad_jingle");
    }
    adShown_ = shown;
}

void SoundCues::onFrame() {
    watchFighter();
    watchScreens();
    watchAds();
}

void addSoundCues(eng::Object& music) {
    // The source is added first so that the cues can be given it. Without a voice, cue returns
    // without playing.
    auto& src = music.add<eng::AudioSource>();
    auto& cues = music.add<SoundCues>();
    cues.voice = &src;
}

void addSplashSting(eng::Object& splash) {
    auto& src = splash.add<eng::AudioSource>();
    src.clip = "splash_sting";
    src.playOnStart = true;
}

} // namespace content
