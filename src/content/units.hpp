#pragma once

#include "brawler/enemy_ai.hpp"
#include "engine/animator.hpp"
#include "engine/math.hpp"
#include "engine/prefab.hpp"
#include "state/game_tables.hpp"

#include <memory>
#include <string>

namespace eng {
class Object;
class World;
} // namespace eng

namespace content {

// The fighters of this world's tables (content/game_tables.hpp).
int fighterCount(const eng::World& world);

// The fighter made from row `index` of the fighters table, standing at `at`; its name tells the
// row.
eng::Object& makeFighter(eng::World& world, int index, eng::Vec3 at = eng::Vec3{0.0f});
eng::PrefabRef fighterPrefab(int index);
// A fighter for show only (menus): its look and idle animation, no fighting parts.
eng::Object& makeFighterModel(eng::World& world, int index);
// Which fighter template made this object, or -1.
int fighterIndexOf(const eng::Object& fighter);
const std::string& fighterName(const eng::World& world, int index);

// An enemy of a kind of the enemy-kinds table (kThug, kBrawler, kBruiser, kBoss), made as tough as
// level `level` of the tables asks.
eng::Object& makeEnemy(eng::World& world, int kind, eng::Vec3 at, int level = 1);
// A difficulty's row applied to a kind: its blows' damage and its aggression.
void applyDifficulty(EnemyKind& k, const DifficultyFacts& d);

// The animation set of a unit with these attacks.
std::shared_ptr<eng::AnimGraph> unitGraph(const std::vector<DamageObjectPtr>& attacks);

} // namespace content
