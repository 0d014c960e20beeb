/*
 * Plays named sound effects through one child object that carries the audio source. The static
 * calls look up a player in the world and hand over to playSFX, which finds the entry, applies its
 * repeat limit to positional plays and picks one of its clips at random.
 */
#include "brawler/sound_player.hpp"

#include "engine/audio.hpp"
#include "engine/object.hpp"
#include "engine/random.hpp"
#include "engine/world.hpp"

void SoundPlayer::onCreate() {
    voice_ = &world().create("sfx", &object());
    voice_->add<eng::AudioSource>();
}

bool SoundPlayer::playSFX(const std::string& name, eng::Vec3 position, bool positional) {
    if (name.empty() || muted) {
        return false;
    }
    for (AudioItem& item : AudioList) {
        // An entry without clips is passed over, so a later one of the same name can still play.
        if (item.name != name || item.clip.empty()) {
            continue;
        }
        // Only plays at a world position count against the entry's repeat limit, in game time: a
        // crowd's blows landing at once make one sound, while a paused game holds the limit too.
        if (positional) {
            const float now = static_cast<float>(clock().gameSeconds());
            // With a limit of 0.1, a sound last played at 2.0 is refused at 2.05 and plays at
            // 2.15.
            if (item.lastTimePlayed > 0.0f && now - item.lastTimePlayed < item.MinTimeBetweenCall) {
                return false;
            }
            // A time of 0 stands for not played yet, so a play at game time 0 is stored as a tiny
            // positive number.
            item.lastTimePlayed = std::max(now, 1e-6f);
        }
        const std::string& clip = item.clip[static_cast<std::size_t>(
            world().random().range(0, static_cast<int>(item.clip.size())))];
        if (voice_) {
            // A play without a position leaves the voice where the last positional one put it.
            if (positional) {
                voice_->setPosition(position);
            }
            if (auto* src = voice_->get<eng::AudioSource>()) {
                src->playOneShot(clip, item.volume * sfxVolume);
            }
        }
        return true;
    }
    return false;
}

bool SoundPlayer::PlaySFX(eng::World& world, const std::string& name) {
    if (name.empty()) {
        return false;
    }
    auto* p = world.findOfType<SoundPlayer>();
    // Without a player in the world the result is false.
    return p && p->playSFX(name, eng::Vec3{0.0f}, false);
}

bool SoundPlayer::PlaySFXAtPosition(eng::World& world, const std::string& name, eng::Vec3 position) {
    if (name.empty()) {
        return false;
    }
    auto* p = world.findOfType<SoundPlayer>();
    return p && p->playSFX(name, position, true);
}
