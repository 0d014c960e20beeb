#pragma once

#include "engine/component.hpp"
#include "engine/math.hpp"
#include "state/records.hpp"

#include <string>
#include <vector>

namespace eng {
class World;
}

// The library of sound effects by name, and where they are played from.
class SoundPlayer final : public eng::Component {
public:
    std::vector<AudioItem> AudioList;
    float sfxVolume = 0.9f;
    bool muted = false;

    // Plays the named effect; an empty or unknown name plays nothing. Returns whether it played.
    bool playSFX(const std::string& name, eng::Vec3 position, bool positional);

    // Through the scene's sound player, when there is one.
    static bool PlaySFX(eng::World& world, const std::string& name);
    static bool PlaySFXAtPosition(eng::World& world, const std::string& name, eng::Vec3 position);

protected:
    void onCreate() override;

private:
    eng::Object* voice_ = nullptr;
};
