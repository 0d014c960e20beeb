/*
 * Redraws the text each frame from the wave system's lastStars and the stored difficulty. Without
 * a label or a wave system the text stays as it was.
 */
#include "level/stars_label.hpp"

#include "engine/object.hpp"
#include "engine/store.hpp"
#include "engine/ui.hpp"
#include "engine/world.hpp"
#include "level/level_wave_system.hpp"
#include "state/game_tables.hpp"
#include "state/level_result.hpp"

void StarsLabel::onFrame() {
    refresh();
}

void StarsLabel::refresh() {
    eng::Label* l = label.get();
    const EnemyWaveSystem* waves = world().findOfType<EnemyWaveSystem>();
    if (!l || !waves) {
        return;
    }
    l->text = stars::shown(waves->lastStars) + "  " +
              gameTables(world()).difficulty(difficulty::read(store())).name;
}
