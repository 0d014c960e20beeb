#pragma once

#include "engine/audio.hpp"
#include "engine/component.hpp"
#include "engine/ref.hpp"

// The one shared button click sound of the run.
class ClickSound final : public eng::Component {
public:
    static inline ClickSound* instance = nullptr;
    eng::Ref<eng::AudioSource> clickSource;

    ~ClickSound() override;
    // Plays the shared click; without a registered instance a press is silent.
    static void click();

protected:
    void onStart() override;
    void onDestroy() override;
};
