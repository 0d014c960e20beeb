/*
 * Presses the level's pause for the player on a frame without focus, if pausable agrees. The
 * answer is worked out afresh each time, so a pause refused now is tried again next frame.
 */
#include "level/focus_pause.hpp"

#include "engine/input.hpp"
#include "engine/object.hpp"
#include "engine/ui.hpp"
#include "engine/world.hpp"
#include "level/level_play_manager.hpp"
#include "level/level_wave_system.hpp"
#include "services/ad_services.hpp"

bool FocusPause::pausable(eng::World& world) {
    auto* gm = world.findOfType<LevelPlay>();
    if (!gm || EnemyWaveSystem::levelcom || !AdServices::networksOf(world).showing().empty()) {
        return false;
    }
    const eng::Object* panel = gm->pausePanel.get();
    // The panel comes up 2 s after the press; until then the running routine tells that a pause is
    // under way.
    return panel && !panel->activeSelf() && !gm->routineRunning(LevelPlay::kPauseTheGame) &&
           world.ui().findButton("gamepausebutton", std::nullopt) != nullptr;
}

void FocusPause::onFrame() {
    if (world().input().focused() || !pausable(world())) {
        return;
    }
    if (auto* gm = world().findOfType<LevelPlay>()) {
        gm->pausePressed();
    }
}
