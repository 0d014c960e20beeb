#include "content/game_tables.hpp"
#include "content/looks.hpp"

namespace content {

namespace {

using eng::HairStyle;
using eng::Headgear;
using eng::Outfit;

// One kind's numbers: name, health, damage, walk speed, seconds between attacks, aggression,
// guard, reach, guard break; then its rules (light, grabbable from the front, from behind, blocks
// from the front, super armour) and its wind-up.
EnemyKind stats(const char* name, std::int32_t health, std::int32_t damage, float walk, float interval,
                float aggression, float guard, float reach, float guardBreak, bool light, bool front,
                bool behind, bool blocks, bool armour, float windUp) {
    EnemyKind k;
    k.name = name;
    k.health = health;
    k.damage = damage;
    k.walkSpeed = walk;
    k.attackInterval = interval;
    k.aggression = aggression;
    k.defendChance = guard;
    k.reach = reach;
    k.guardBreakChance = guardBreak;
    k.light = light;
    k.grabbableFromFront = front;
    k.grabbableFromBehind = behind;
    k.blocksFromFront = blocks;
    k.superArmour = armour;
    k.windUp = windUp;
    return k;
}

// A boss: the kind "boss" under a name of its own, and the level whose last wave it leads.
EnemyKindRow boss(const char* title, int level, std::int32_t health, float walk, eng::BodyLook look,
                  eng::Vec4 color, const char* helper) {
    EnemyKindRow r;
    r.stats = stats("boss", health, 4, walk, 1.2f, 0.8f, 0.35f, 1.55f, 0.35f, false, false, false, false,
                    true, 0.45f);
    r.stats.title = title;
    r.kickKnocksDown = true;
    r.color = color;
    r.bulk = 1.35f;
    r.height = 1.1f;
    r.look = look;
    r.bossOf = level;
    r.helper = helper;
    return r;
}

} // namespace

// The kinds. A thug is slow to strike and never guards and fills what the other kinds leave of a
// crowd; a brawler is quick and eager; a bruiser slow, with a long reach, a ready guard and now
// and then a blow no guard stops. Every kind breaks a guard that blocked it a few times in a
// row. A boss leads the last wave of the last level of each district.
std::vector<EnemyKindRow> enemyKindRows() {
    std::vector<EnemyKindRow> rows;
    {
        EnemyKindRow r; // thug: a grey hoodie and a beanie
        r.stats =
            stats("thug", 12, 1, 1.8f, 1.8f, 0.4f, 0.0f, 1.2f, 0.0f, true, true, true, false, false, 0.3f);
        r.color = {0.55f, 0.5f, 0.45f, 1.0f};
        r.look =
            make(1.76f, 0.95f, 0.95f, lin(0.8f, 0.6f, 0.48f), lin(0.55f, 0.55f, 0.55f),
                 lin(0.25f, 0.28f, 0.35f), lin(0.3f, 0.3f, 0.3f), lin(0.15f, 0.1f, 0.06f),
                 lin(0.3f, 0.3f, 0.32f), HairStyle::Short, Headgear::Beanie, Outfit::Jacket, 0.45f, 1.0f);
        rows.push_back(r);
    }
    {
        EnemyKindRow r; // brawler: a red jacket and a mohawk
        r.stats = stats("brawler", 18, 2, 2.4f, 1.3f, 0.65f, 0.15f, 1.25f, 0.0f, true, true, true, false,
                        false, 0.3f);
        r.color = {0.7f, 0.25f, 0.2f, 1.0f};
        r.look = make(1.82f, 1.05f, 1.05f, lin(0.7f, 0.5f, 0.38f), lin(0.75f, 0.16f, 0.12f),
                      lin(0.15f, 0.15f, 0.15f), lin(0.12f, 0.1f, 0.1f), lin(0.2f, 0.85f, 0.3f),
                      lin(0.8f, 0.8f, 0.8f), HairStyle::Mohawk, Headgear::None, Outfit::Jacket, 0.6f, 1.1f);
        r.shares = {{3, 6}, {8, 3}};
        rows.push_back(r);
    }
    {
        EnemyKindRow r; // bruiser: big, bald, a dark vest over bare arms
        r.stats = stats("bruiser", 32, 3, 1.4f, 2.0f, 0.45f, 0.35f, 1.5f, 0.25f, false, true, true, false,
                        false, 0.3f);
        r.kickKnocksDown = true;
        r.color = {0.35f, 0.35f, 0.4f, 1.0f};
        r.bulk = 1.25f;
        r.look = make(1.92f, 1.5f, 1.35f, lin(0.55f, 0.38f, 0.28f), lin(0.22f, 0.22f, 0.26f),
                      lin(0.35f, 0.3f, 0.25f), lin(0.2f, 0.15f, 0.1f), lin(0.1f, 0.08f, 0.06f),
                      lin(0.6f, 0.55f, 0.5f), HairStyle::Bald, Headgear::None, Outfit::Tank, 0.4f, 1.35f);
        r.look.beard = true;
        r.shares = {{8, 3}};
        rows.push_back(r);
    }
    // The bosses, one a district: each its own build and colours.
    eng::BodyLook cask =
        make(1.95f, 1.45f, 1.4f, lin(0.78f, 0.58f, 0.45f), lin(0.45f, 0.28f, 0.12f), lin(0.2f, 0.16f, 0.12f),
             lin(0.1f, 0.08f, 0.06f), lin(0.35f, 0.2f, 0.1f), lin(0.9f, 0.7f, 0.3f), HairStyle::Short,
             Headgear::Cap, Outfit::Coat, 0.5f, 1.3f);
    cask.beard = true;
    rows.push_back(boss("Cask", 4, 80, 1.8f, cask, {0.45f, 0.28f, 0.12f, 1.0f}, "thug"));
    rows.push_back(
        boss("Vexa", 8, 80, 2.1f,
             make(1.9f, 1.1f, 1.15f, lin(0.9f, 0.72f, 0.6f), lin(0.6f, 0.1f, 0.45f), lin(0.1f, 0.1f, 0.12f),
                  lin(0.6f, 0.1f, 0.45f), lin(0.95f, 0.95f, 0.95f), lin(0.2f, 0.9f, 0.9f),
                  HairStyle::Ponytail, Headgear::Shades, Outfit::Suit, 0.7f, 1.1f),
             {0.6f, 0.1f, 0.45f, 1.0f}, "brawler"));
    rows.push_back(
        boss("Hammerjaw", 12, 80, 1.7f,
             make(2.05f, 1.65f, 1.55f, lin(0.5f, 0.35f, 0.25f), lin(0.3f, 0.32f, 0.35f),
                  lin(0.25f, 0.2f, 0.15f), lin(0.15f, 0.12f, 0.1f), lin(0.05f, 0.05f, 0.05f),
                  lin(0.95f, 0.5f, 0.1f), HairStyle::Bald, Headgear::Helmet, Outfit::Tank, 0.6f, 1.45f),
             {0.3f, 0.32f, 0.35f, 1.0f}, "bruiser"));
    rows.push_back(
        boss("Marrow", 16, 80, 2.0f,
             make(2.0f, 1.2f, 1.3f, lin(0.92f, 0.9f, 0.85f), lin(0.92f, 0.9f, 0.85f), lin(0.08f, 0.08f, 0.1f),
                  lin(0.9f, 0.9f, 0.9f), lin(0.85f, 0.1f, 0.1f), lin(0.85f, 0.1f, 0.1f), HairStyle::Spiky,
                  Headgear::None, Outfit::Jacket, 0.55f, 1.2f),
             {0.92f, 0.9f, 0.85f, 1.0f}, "brawler"));
    rows.push_back(
        boss("Baron Ashgrave", 20, 80, 1.9f,
             make(2.0f, 1.4f, 1.4f, lin(0.78f, 0.58f, 0.45f), lin(0.1f, 0.1f, 0.11f), lin(0.1f, 0.1f, 0.11f),
                  lin(0.05f, 0.05f, 0.05f), lin(0.05f, 0.05f, 0.05f), lin(0.8f, 0.1f, 0.1f), HairStyle::Slick,
                  Headgear::Shades, Outfit::Suit, 0.5f, 1.2f),
             {0.15f, 0.12f, 0.12f, 1.0f}, "bruiser"));
    return rows;
}

} // namespace content
