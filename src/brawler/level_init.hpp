#pragma once

#include "engine/component.hpp"
#include "state/records.hpp"

// Loads the "GameSettings" record when a level starts and applies its time scale; the desktop
// reads `current` for the frame rate, the frame counter and the volumes.
class LevelInit final : public eng::Component {
public:
    GameSettings settings;
    static inline GameSettings current;

protected:
    void onCreate() override;
};
