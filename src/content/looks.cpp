#include "content/looks.hpp"

#include "content/game_tables.hpp"

#include <algorithm>

namespace content {

using eng::BodyLook;
using eng::HairStyle;
using eng::Headgear;
using eng::Outfit;
using eng::Vec3;

BodyLook make(float height, float bulk, float shoulders, Vec3 skin, Vec3 top, Vec3 bottom, Vec3 shoes,
              Vec3 hair, Vec3 accent, HairStyle hs, Headgear hg, Outfit outfit, float guard, float stance) {
    BodyLook l;
    l.height = height;
    l.bulk = bulk;
    l.shoulders = shoulders;
    l.skin = skin;
    l.top = top;
    l.bottom = bottom;
    l.shoes = shoes;
    l.hair = hair;
    l.accent = accent;
    l.hairStyle = hs;
    l.headgear = hg;
    l.outfit = outfit;
    l.guard = guard;
    l.stanceWidth = stance;
    return l;
}

BodyLook fighterLook(int fighter) {
    return gameTables().fighter(fighter).look;
}

BodyLook fighterLook(const eng::World& world, int fighter) {
    return tablesOf(world).fighter(fighter).look;
}

int enemyTier(int level) {
    return std::clamp((level - 1) / 5, 0, 3);
}

BodyLook enemyLook(const eng::World& world, int kind, int level) {
    return enemyLook(tablesOf(world).enemyKind(kind), level);
}

BodyLook enemyLook(int kind, int level) {
    return enemyLook(gameTables().enemyKind(kind), level);
}

BodyLook enemyLook(const EnemyKindRow& row, int level) {
    BodyLook l = row.look;
    // Later streets: gloves, then shoulder pads, then a darker, gold-trimmed outfit.
    const int tier = enemyTier(level);
    l.gloves = tier >= 1;
    l.shoulderPads = tier >= 2;
    // A boss keeps its own colours.
    if (tier >= 1 && row.bossOf == 0) {
        l.accent = tier >= 3 ? lin(0.95f, 0.75f, 0.2f) : lin(0.85f, 0.15f, 0.15f);
    }
    if (tier >= 3) {
        l.top = l.top * 0.55f;
        l.bulk *= 1.06f;
        if (l.headgear == Headgear::None) {
            l.headgear = Headgear::Headband;
        }
    }
    return l;
}

} // namespace content
