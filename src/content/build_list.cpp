#include "content/build_list.hpp"

#include "content/level_scene.hpp"
#include "content/menu_scenes.hpp"
#include "state/keys.hpp"

#include <string>

namespace content {

namespace {
// A builder that installs the tables the build list was made from, when the world runs on none
// yet, before the scene is made: a world made only with the build list gets its facts too.
std::function<void(eng::World&)> withTables(std::shared_ptr<const Tables> tables,
                                            std::function<void(eng::World&)> build) {
    return [tables = std::move(tables), build = std::move(build)](eng::World& w) {
        if (w.find<GameTables>() == nullptr) {
            installTables(w, tables);
        }
        build(w);
    };
}
} // namespace

std::vector<eng::SceneDef> buildList(const std::shared_ptr<const Tables>& tables) {
    std::vector<eng::SceneDef> list;
    list.push_back({std::string(scenes::Splash), withTables(tables, buildSplash)});
    for (int level = 1; level <= static_cast<int>(tables->levels.size()); ++level) {
        list.push_back(
            {std::to_string(level), withTables(tables, [level](eng::World& w) { buildLevel(w, level); })});
    }
    for (const MenuSceneRow& menu : tables->menus) {
        list.push_back({menu.name, withTables(tables, menu.build)});
    }
    for (const MenuSceneRow& mode : tables->modes) {
        list.push_back({mode.name, withTables(tables, mode.build)});
    }
    return list;
}

std::vector<eng::SceneDef> buildList() {
    return buildList(gameTablesHandle());
}

} // namespace content
