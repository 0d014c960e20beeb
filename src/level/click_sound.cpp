/*
 * Keeps one click player registered in a static pointer across scenes, for static callers.
 */
#include "level/click_sound.hpp"

#include "engine/object.hpp"
#include "engine/world.hpp"

buttonssoundsclip::~buttonssoundsclip() {
    // A duplicate destroying itself must leave the first instance's registration in place.
    if (bb == this) {
        bb = nullptr;
    }
}

void buttonssoundsclip::onStart() {
    object().setPersistent(true);
    if (bb) {
        world().destroy(&object());
        return;
    }
    bb = this;
}

void buttonssoundsclip::onDestroy() {
    if (bb == this) {
        bb = nullptr;
    }
}

void buttonssoundsclip::click() {
    if (bb) {
        if (eng::AudioSource* s = bb->butonclipssouce.get()) {
            s->play();
        }
    }
}
