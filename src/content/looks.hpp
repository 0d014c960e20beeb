#pragma once

#include "engine/body.hpp"

namespace eng {
class World;
}

namespace content {

struct EnemyKindRow;

// Colours are linear: a mid-tone sRGB value squared is near enough.
constexpr eng::Vec3 lin(float r, float g, float b) {
    return {r * r, g * g, b * b};
}

// A look from its build, palette, hair and gear, and stance (guard height, stance width).
eng::BodyLook make(float height, float bulk, float shoulders, eng::Vec3 skin, eng::Vec3 top, eng::Vec3 bottom,
                   eng::Vec3 shoes, eng::Vec3 hair, eng::Vec3 accent, eng::HairStyle hs, eng::Headgear hg,
                   eng::Outfit outfit, float guard, float stance);

// How each fighter looks, by fighter index: build, silhouette, palette and stance.
eng::BodyLook fighterLook(int fighter);
// How an enemy of a kind looks in level `level`: later streets send them better geared.
eng::BodyLook enemyLook(const EnemyKindRow& kind, int level);
// The same for a kind of the world's tables, or of the game's own, by index.
eng::BodyLook enemyLook(const eng::World& world, int kind, int level);
eng::BodyLook enemyLook(int kind, int level);
// The gear step of enemies met in a level (0 to 3), every five levels.
int enemyTier(int level);

} // namespace content
