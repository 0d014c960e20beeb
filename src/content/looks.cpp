#include "content/looks.hpp"

#include "content/game_tables.hpp"

#include <algorithm>
#include <array>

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
    static const std::array<BodyLook, 5> looks = [] {
        std::array<BodyLook, 5> a{};
        // Rook: the all-rounder, a boxer's high guard in a blue jacket.
        a[0] = make(1.8f, 1.0f, 1.0f, lin(0.85f, 0.66f, 0.52f), lin(0.18f, 0.42f, 0.88f),
                    lin(0.2f, 0.24f, 0.36f), lin(0.9f, 0.9f, 0.9f), lin(0.2f, 0.13f, 0.08f),
                    lin(0.95f, 0.95f, 0.95f), HairStyle::Short, Headgear::None, Outfit::Jacket, 0.85f, 1.0f);
        // Vesna: slim and tall, a kicker's bouncing stance, pink top, blond ponytail.
        a[1] = make(1.84f, 0.82f, 0.86f, lin(0.93f, 0.76f, 0.66f), lin(0.9f, 0.22f, 0.56f),
                    lin(0.16f, 0.14f, 0.2f), lin(0.95f, 0.3f, 0.6f), lin(0.95f, 0.82f, 0.42f),
                    lin(1.0f, 1.0f, 1.0f), HairStyle::Ponytail, Headgear::None, Outfit::Tank, 0.6f, 0.8f);
        // Tarrow: the heavy, bald and bearded, green vest, a wide low stance.
        a[2] = make(1.9f, 1.45f, 1.3f, lin(0.62f, 0.43f, 0.3f), lin(0.22f, 0.62f, 0.3f),
                    lin(0.3f, 0.26f, 0.2f), lin(0.3f, 0.2f, 0.12f), lin(0.16f, 0.1f, 0.06f),
                    lin(0.85f, 0.7f, 0.2f), HairStyle::Bald, Headgear::None, Outfit::Tank, 0.5f, 1.4f);
        a[2].beard = true;
        // Mika: small and quick, spiky red hair under a headband, orange tee, karate stance.
        a[3] = make(1.62f, 0.9f, 0.95f, lin(0.96f, 0.8f, 0.68f), lin(0.98f, 0.6f, 0.12f),
                    lin(0.95f, 0.95f, 0.92f), lin(0.2f, 0.2f, 0.22f), lin(0.85f, 0.25f, 0.12f),
                    lin(0.9f, 0.1f, 0.12f), HairStyle::Spiky, Headgear::Headband, Outfit::Tee, 0.55f, 1.25f);
        // Dray: long and lanky in a purple coat and a cap, hands low.
        a[4] = make(1.95f, 0.92f, 1.05f, lin(0.45f, 0.3f, 0.22f), lin(0.5f, 0.28f, 0.82f),
                    lin(0.12f, 0.12f, 0.14f), lin(0.85f, 0.75f, 0.2f), lin(0.08f, 0.06f, 0.05f),
                    lin(0.95f, 0.8f, 0.2f), HairStyle::Short, Headgear::Cap, Outfit::Coat, 0.3f, 1.05f);
        return a;
    }();
    return looks[static_cast<std::size_t>(std::clamp(fighter, 0, 4))];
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
