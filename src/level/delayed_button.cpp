#include "level/delayed_button.hpp"

#include "engine/object.hpp"
#include "engine/ui.hpp"
#include "engine/world.hpp"
#include "level/level_play_manager.hpp"

void DelayedButton::setInteractable(bool on) {
    if (eng::Button* b = ownButton.get()) {
        b->interactable = on;
    }
}

void DelayedButton::onCreate() {
    if (!ownButton) {
        ownButton = object().get<eng::Button>();
    }
    setInteractable(false);
}

void DelayedButton::onEnable() {
    ownButton = object().get<eng::Button>();
    setInteractable(false);
    startRoutine(kReveal);
}

void DelayedButton::onStart() {
    setInteractable(false);
}

eng::Routine DelayedButton::reveal() {
    co_await eng::waitSeconds(2.0);
    setInteractable(true);
    revealed();
}

void ResumeButton::revealed() {
    // The freeze belongs to the pause that showed the panel: not to one that home, restart or
    // next has left since, nor to a level that ended meanwhile.
    if (const LevelPlay* gm = world().findOfType<LevelPlay>(); gm && !gm->freezeWanted()) {
        return;
    }
    world().setTimeScale(0.0f);
}
