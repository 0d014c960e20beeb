#pragma once

#include "engine/sound_mixer.hpp"

#include <memory>

namespace content {

// Every sound of the game for the mixer: the effects made now (a few milliseconds), the music and
// the stings as scores that play as they go, so nothing long is made before the first frame.
// Without `effects`, only the music and the stings (well under a millisecond), for a start-up
// that makes the effects on another thread.
std::shared_ptr<const eng::SoundBank> makeSoundBank(bool effects = true);

} // namespace content
