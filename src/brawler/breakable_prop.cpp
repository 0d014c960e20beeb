/*
 * Counts blows down until the prop breaks, then swaps it for its pieces; with hitsToBreak at 2,
 * the first blow only sounds and the second breaks it.
 */
#include "brawler/breakable_prop.hpp"

#include "brawler/sound_player.hpp"
#include "engine/object.hpp"
#include "engine/world.hpp"

void Breakable::Hit(DamageObjectPtr d) {
    if (broken_ || !d) {
        return;
    }
    hitsToBreak -= 1;
    if (hitsToBreak > 0) {
        SoundPlayer::PlaySFXAtPosition(world(), hitSFX, object().position());
        return;
    }
    // Set before the removal, so a later blow cannot break it twice.
    broken_ = true;
    SoundPlayer::PlaySFXAtPosition(world(), breakSFX, object().position());
    if (pieces && pieces->make) {
        eng::Object& p = pieces->make(world());
        p.setPosition(object().position());
        world().destroy(&p, 3.0);
    }
    world().destroy(&object());
}
