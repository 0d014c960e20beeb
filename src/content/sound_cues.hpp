#pragma once

#include "content/sounds.hpp"
#include "engine/audio.hpp"
#include "engine/component.hpp"
#include "engine/math.hpp"
#include "engine/ref.hpp"
#include "state/records.hpp"

#include <map>
#include <string>

class ScreenManager;

namespace content {

// The sounds that no game component asks for: the fighter's footsteps, landings and the air of
// its swings, the revive, and the stings of the level's end screens. It only listens to what the game shows,
// and plays through a source of its own, so that the game runs exactly as it would without it.
class SoundCues final : public eng::Component {
public:
    eng::Ref<eng::AudioSource> voice;
    float strideMetres = 0.9f;

protected:
    void onFrame() override;

private:
    void cue(const std::string& name);
    void watchFighter();
    void watchScreens();
    // A full-screen ad coming on: its jingle, as an ad is heard.
    void watchAds();
    eng::ObjectRef fighter_;
    eng::Ref<ScreenManager> screens_;
    int lookAgainIn_ = 0;
    int screensLookIn_ = 0;
    bool known_ = false;
    UNITSTATE state_ = UNITSTATE::IDLE;
    bool down_ = false;
    eng::Vec3 last_{0.0f};
    float stride_ = 0.0f;
    bool adShown_ = false;
    std::map<std::string, bool> shown_;
    std::map<std::string, double> lastCue_;
};

} // namespace content
