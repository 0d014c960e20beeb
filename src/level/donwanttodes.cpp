#include "level/donwanttodes.hpp"

#include "engine/object.hpp"
#include "engine/world.hpp"
#include "state/game_tables.hpp"

namespace {
// The one registration of the run; a raw pointer that the instance clears as it goes, so that
// no handle outlives the world it points into.
donwanttodes* g_registered = nullptr;
} // namespace

donwanttodes::~donwanttodes() {
    if (g_registered == this) {
        g_registered = nullptr;
    }
}

donwanttodes* donwanttodes::registered() {
    if (g_registered && g_registered->object().destroying()) {
        return nullptr;
    }
    return g_registered;
}

void donwanttodes::onEnable() {
    if (donwanttodes* r = registered(); r && r != this) {
        world().destroy(&object());
        return;
    }
    g_registered = this;
}

void donwanttodes::onFrame() {
    scenenum = world().sceneIndex();
    if (!gameTables(world()).isMenuScene(scenenum)) {
        if (g_registered == this) {
            g_registered = nullptr;
        }
        world().destroy(&object());
    } else {
        object().setPersistent(true);
    }
}
