#include "level/menu_scene_keeper.hpp"

#include "engine/audio.hpp"
#include "engine/object.hpp"
#include "engine/world.hpp"
#include "state/game_tables.hpp"

namespace {
// The one registration of the run; a raw pointer that the instance clears as it goes, so that
// no handle outlives the world it points into.
MenuSceneKeeper* g_registered = nullptr;
} // namespace

MenuSceneKeeper::~MenuSceneKeeper() {
    if (g_registered == this) {
        g_registered = nullptr;
    }
}

MenuSceneKeeper* MenuSceneKeeper::registered() {
    if (g_registered && g_registered->object().destroying()) {
        return nullptr;
    }
    return g_registered;
}

void MenuSceneKeeper::onEnable() {
    if (MenuSceneKeeper* r = registered(); r && r != this) {
        // Switched off at once, not only at the end of the frame: what the copy holds (the menu
        // music) must not start a second time over the one that lives on.
        object().setActive(false);
        world().destroy(&object());
        return;
    }
    g_registered = this;
}

void MenuSceneKeeper::leaveMenus() {
    MenuSceneKeeper* r = registered();
    if (!r) {
        return;
    }
    g_registered = nullptr;
    eng::Object& o = r->object();
    // While a scene is being built the engine runs no disable steps: the sound stops by hand.
    if (eng::AudioSource* a = o.get<eng::AudioSource>()) {
        a->stop();
    }
    o.setActive(false);
    o.world().destroy(&o);
}

void MenuSceneKeeper::onFrame() {
    menuScene = world().sceneIndex();
    if (!gameTables(world()).isMenuScene(menuScene)) {
        if (g_registered == this) {
            g_registered = nullptr;
        }
        world().destroy(&object());
    } else {
        object().setPersistent(true);
    }
}
