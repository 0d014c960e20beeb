#include "content/build_list.hpp"

#include "content/level_scene.hpp"
#include "content/services_object.hpp"
#include "state/keys.hpp"

#include <string>

namespace content {

namespace {
// Until a scene has its own builder it holds a marker object, so that a run can tell it apart.
eng::SceneDef placeholder(std::string name) {
    return {name, [name](eng::World& w) { w.create("scene:" + name); }};
}
} // namespace

std::vector<eng::SceneDef> buildList() {
    std::vector<eng::SceneDef> list;
    list.push_back({std::string(scenes::Splash), [](eng::World& w) {
                        w.create("scene:Splash");
                        buildRunServices(w);
                    }});
    for (int level = 1; level <= scenes::kLevelCount; ++level) {
        list.push_back({std::to_string(level), [level](eng::World& w) { buildLevel(w, level); }});
    }
    list.push_back(placeholder(std::string(scenes::MainMenu)));
    list.push_back(placeholder(std::string(scenes::CharacterSelection)));
    list.push_back(placeholder(std::string(scenes::LevelSelection)));
    return list;
}

} // namespace content
