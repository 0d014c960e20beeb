#include "content/build_list.hpp"

#include "content/level_scene.hpp"
#include "content/menu_scenes.hpp"
#include "state/keys.hpp"

#include <string>

namespace content {

std::vector<eng::SceneDef> buildList() {
    std::vector<eng::SceneDef> list;
    list.push_back({std::string(scenes::Splash), buildSplash});
    for (int level = 1; level <= scenes::kLevelCount; ++level) {
        list.push_back({std::to_string(level), [level](eng::World& w) { buildLevel(w, level); }});
    }
    list.push_back({std::string(scenes::MainMenu), buildMainMenu});
    list.push_back({std::string(scenes::CharacterSelection), buildCharacterSelection});
    list.push_back({std::string(scenes::LevelSelection), buildLevelSelection});
    return list;
}

} // namespace content
