/*
 * The first component to start becomes the shared click, and each later one destroys its own
 * object while that one is registered.
 */
#include "services/click_sound.hpp"

#include "engine/object.hpp"
#include "engine/world.hpp"

ClickSound::~ClickSound() {
    // A duplicate that goes away must leave the registered instance in place.
    if (instance == this) {
        instance = nullptr;
    }
}

void ClickSound::onStart() {
    object().setPersistent(true);
    if (instance) {
        world().destroy(&object());
        return;
    }
    instance = this;
}

void ClickSound::onDestroy() {
    if (instance == this) {
        instance = nullptr;
    }
}

void ClickSound::click() {
    if (instance) {
        if (eng::AudioSource* s = instance->clickSource.get()) {
            s->play();
        }
    }
}
