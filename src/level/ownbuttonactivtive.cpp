/*
 * Locks a button each time its object is enabled and unlocks it two seconds later, then calls a
 * hook with which one subclass stops game time.
 */
#include "level/ownbuttonactivtive.hpp"

#include "engine/object.hpp"
#include "engine/ui.hpp"
#include "engine/world.hpp"

void ownbuttonactivtive::setInteractable(bool on) {
    // With no button found this does nothing, so its callers need no check.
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
    startRoutine("reveal", reveal());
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
    world().setTimeScale(0.0f);
}
