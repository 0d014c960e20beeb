#pragma once

#include "engine/audio.hpp"
#include "engine/component.hpp"
#include "engine/ref.hpp"

// The one shared button click sound of the run.
class buttonssoundsclip final : public eng::Component {
public:
    static inline buttonssoundsclip* bb = nullptr;
    eng::Ref<eng::AudioSource> butonclipssouce;

    ~buttonssoundsclip() override;
    // Plays the shared click; without a registered instance a press is silent.
    static void click();

protected:
    void onStart() override;
    void onDestroy() override;
};
