#pragma once

#include "brawler/EnemyAI.hpp"
#include "engine/animator.hpp"
#include "engine/math.hpp"
#include "engine/prefab.hpp"

#include <memory>
#include <string>

namespace eng {
class Object;
class World;
} // namespace eng

namespace content {

inline constexpr int kFighterCount = 5;

// The fighter made from template `index` (0 to 4), standing at `at`; its name tells the template.
eng::Object& makeFighter(eng::World& world, int index, eng::Vec3 at = eng::Vec3{0.0f});
eng::PrefabRef fighterPrefab(int index);
// A fighter for show only (menus): its look and idle animation, no fighting parts.
eng::Object& makeFighterModel(eng::World& world, int index);
eng::Vec4 fighterColor(int index);
// Which fighter template made this object, or -1.
int fighterIndexOf(const eng::Object& fighter);
const std::string& fighterName(int index);

// Enemy kinds: 0 thug, 1 brawler, 2 bruiser, 3 boss.
const EnemyKind& enemyKind(int kind);
// An enemy of a kind, made as tough as level `level` (1 to 20) asks.
eng::Object& makeEnemy(eng::World& world, int kind, eng::Vec3 at, int level = 1);

// The animation set of a unit with these attacks.
std::shared_ptr<eng::AnimGraph> unitGraph(const std::vector<DamageObjectPtr>& attacks);

} // namespace content
