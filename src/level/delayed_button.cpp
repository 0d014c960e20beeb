#include "level/delayed_button.hpp"

#include "engine/object.hpp"
#include "engine/ui.hpp"
#include "engine/world.hpp"
#include "level/level_play_manager.hpp"

void ownbuttonactivtive::setInteractable(bool on) {
    if (eng::Button* b = ownbut.get()) {
        b->interactable = on;
    }
}

void ownbuttonactivtive::onCreate() {
    if (!ownbut) {
        ownbut = object().get<eng::Button>();
    }
    setInteractable(false);
}

void ownbuttonactivtive::onEnable() {
    ownbut = object().get<eng::Button>();
    setInteractable(false);
    startRoutine(kReveal);
}

void ownbuttonactivtive::onStart() {
    setInteractable(false);
}

eng::Routine ownbuttonactivtive::reveal() {
    co_await eng::waitSeconds(2.0);
    setInteractable(true);
    revealed();
}

void forjustpausebutton::revealed() {
    // The freeze belongs to the pause that showed the panel: not to one that home, restart or
    // next has left since, nor to a level that ended meanwhile.
    if (const gameMangerScript* gm = world().findOfType<gameMangerScript>(); gm && !gm->freezeWanted()) {
        return;
    }
    world().setTimeScale(0.0f);
}
