#include "content/units.hpp"

#include "brawler/enemy_boss.hpp"
#include "brawler/enemy_thrower.hpp"
#include "brawler/health_system.hpp"
#include "brawler/unit_animator.hpp"
#include "brawler/unit_movement.hpp"
#include "combat/fighter_controller.hpp"
#include "content/game_tables.hpp"
#include "content/model.hpp"
#include "engine/object.hpp"
#include "engine/physics.hpp"
#include "engine/store.hpp"
#include "engine/world.hpp"
#include "state/keys.hpp"
#include "state/level_result.hpp"

#include <algorithm>
#include <map>
#include <string_view>

namespace content {

namespace {

// A graph names its states and triggers by the clips' own names.
std::string named(Clip clip) {
    return std::string(clip.name());
}

DamageObjectPtr attack(Clip trigger, std::int32_t damage, float duration, float hitTime, float size,
                       float distance, float forward = 0.0f, bool knockDown = false) {
    auto d = std::make_shared<DamageObject>(damage, eng::ObjectRef{});
    d->animTrigger = trigger;
    d->duration = duration;
    d->hitTime = hitTime;
    d->CollSize = size;
    d->collDistance = distance;
    d->collHeight = 1.0f;
    d->forwardForce = forward;
    d->knockDown = knockDown;
    d->knockBackForce = knockDown ? 3.0f : 0.0f;
    d->hitSFX = knockDown ? "hit_heavy" : "hit";
    return d;
}

// A part of the fighter's announced damage, at least 1.
std::int32_t part(std::int32_t damage, float share) {
    // Adding 0.5 before the cut rounds to the nearest: 7 at a share of 1.6 is 11.2 and gives 11.
    // The lower bound keeps a weak fighter's blow from doing nothing.
    return std::max<std::int32_t>(1, static_cast<std::int32_t>(static_cast<float>(damage) * share + 0.5f));
}

void addCapsule(eng::Object& o) {
    auto& c = o.add<eng::CapsuleCollider>();
    c.radius = 0.35f;
    c.height = 1.8f;
    // Half the height, so the capsule stands on the object's origin and a unit's position is where
    // its feet are.
    c.center = {0.0f, 0.9f, 0.0f};
    o.add<eng::Body>();
}

// What flies from a thrower's hand: a bottle, green glass.
eng::PrefabRef thrownPrefab() {
    static const eng::PrefabRef p =
        std::make_shared<const eng::Prefab>(eng::Prefab{"bottle", [](eng::World& w) -> eng::Object& {
                                                            eng::Object& o = w.create("bottle");
                                                            auto& m = o.add<Model>();
                                                            m.kind = Model::Kind::Weapon;
                                                            m.size = {0.3f, 0.1f, 0.1f};
                                                            m.color = {0.2f, 0.55f, 0.25f, 1.0f};
                                                            return o;
                                                        }});
    return p;
}

// The game's side of a kind's behaviour: what a thrower throws, whom a boss calls in.
void equipBehaviour(eng::Object& e, const EnemyKindRow& row, int level) {
    if (auto* t = e.get<ThrowerBehaviour>()) {
        t->thrownLook = thrownPrefab();
    }
    if (auto* b = e.get<BossBehaviour>(); b && !row.helper.empty()) {
        b->callHelper = [helper = row.helper, level](eng::World& w, eng::Vec3 at) -> eng::Object* {
            const int kind = tablesOf(w).enemyKindIndex(helper);
            return kind < 0 ? nullptr : &makeEnemy(w, kind, at, level);
        };
    }
}

// A unit's clips, and an enemy's wind-ups and holds, each held until the next.
std::shared_ptr<eng::AnimGraph> enemyGraph(const std::vector<DamageObjectPtr>& attacks) {
    auto g = unitGraph(attacks);
    for (Clip c : clips::enemyHolds) {
        eng::AnimState s;
        s.name = named(c);
        s.duration = 1.0f;
        s.loop = true;
        g->states.push_back(std::move(s));
        g->transitions.push_back({"", named(c), named(c), "", true});
    }
    g->transitions.push_back({"", named(clips::Idle), named(clips::Idle), "", true});
    return g;
}

} // namespace

std::shared_ptr<eng::AnimGraph> unitGraph(const std::vector<DamageObjectPtr>& attacks) {
    using namespace clips;
    auto g = std::make_shared<eng::AnimGraph>();
    g->entry = named(Idle);
    auto state = [&](Clip clip, float duration, bool loop, Clip next = Idle) {
        eng::AnimState s;
        s.name = named(clip);
        s.duration = duration;
        s.loop = loop;
        s.next = loop ? "" : named(next);
        g->states.push_back(std::move(s));
    };
    state(Idle, 1.0f, true);
    state(Walk, 0.8f, true);
    state(Run, 0.5f, true);
    state(Defend, 1.0f, true);
    state(Jump, 0.6f, false, Clip{});
    state(Hit1, 0.35f, false);
    state(Hit2, 0.35f, false);
    state(KnockDown_Up, 0.4f, false, Clip{});
    state(KnockDown_Down, 0.4f, false, Clip{});
    state(KnockDown_End, 0.5f, false, Lying);
    state(Lying, 1.0f, true);
    state(StandUp, 0.8f, false);
    state(Pickup, 0.3f, false);
    state(GroundHit, 0.3f, false, Lying);
    state(Death, 1.0f, false, Clip{});
    for (const DamageObjectPtr& a : attacks) {
        if (!a || a->animTrigger.empty() || g->find(named(a->animTrigger))) {
            continue;
        }
        eng::AnimState s;
        s.name = named(a->animTrigger);
        s.duration = a->duration;
        s.next = named(Idle);
        // The clip's hit frame: the unit's hit check.
        s.events.push_back({a->hitTime, messages::AnimHit});
        g->states.push_back(std::move(s));
        g->transitions.push_back({"", named(a->animTrigger), named(a->animTrigger), "", true});
    }
    for (Clip t :
         {Hit1, Hit2, KnockDown_Up, KnockDown_Down, KnockDown_End, StandUp, Pickup, Jump, GroundHit}) {
        g->transitions.push_back({"", named(t), named(t), "", true});
    }
    // Dying and getting up again are the Death switch's, not triggers.
    g->transitions.push_back({"", named(Death), "", std::string(anim::Death), true});
    g->transitions.push_back({named(Death), named(StandUp), "", std::string(anim::Death), false});
    for (Clip from : {Idle, Walk, Run, Defend}) {
        g->transitions.push_back({named(from), named(Defend), "", std::string(anim::Defend), true});
        g->transitions.push_back({named(from), named(Run), "", std::string(anim::Run), true});
        g->transitions.push_back({named(from), named(Walk), "", std::string(anim::Walk), true});
    }
    g->transitions.push_back({named(Defend), named(Idle), "", std::string(anim::Defend), false});
    g->transitions.push_back({named(Run), named(Idle), "", std::string(anim::Run), false});
    g->transitions.push_back({named(Walk), named(Idle), "", std::string(anim::Walk), false});
    return g;
}

int fighterCount(const eng::World& world) {
    return static_cast<int>(tablesOf(world).fighters.size());
}

const std::string& fighterName(const eng::World& world, int index) {
    // Static because a reference is returned, and an index outside the table still needs a string
    // that outlives the call.
    static const std::string none;
    if (index < 0 || index >= fighterCount(world)) {
        return none;
    }
    return tablesOf(world).fighter(index).facts.name;
}

// The fighter's clips beside its blows: the dodge's side-step, as long as the dodge, and the
// clinch, held while the Holding switch is on and taken again after each knee.
static void fighterMoves(eng::AnimGraph& g, const PlayerCombat& pc) {
    eng::AnimState dodge;
    dodge.name = named(clips::Dodge);
    dodge.duration = pc.dodgeInvulnerableTime + pc.dodgeRecoveryTime;
    dodge.next = named(clips::Idle);
    g.states.push_back(std::move(dodge));
    g.transitions.push_back({"", named(clips::Dodge), named(clips::Dodge), "", true});
    eng::AnimState clinch;
    clinch.name = named(clips::Grab);
    clinch.duration = 1.0f;
    clinch.loop = true;
    g.states.push_back(std::move(clinch));
    g.transitions.push_back({"", named(clips::Grab), named(clips::Grab), "", true});
    g.transitions.push_back({named(clips::Idle), named(clips::Grab), "", std::string(anim::Holding), true});
    g.transitions.push_back({named(clips::Grab), named(clips::Idle), "", std::string(anim::Holding), false});
}

// The fighter's blows, each a row of attack data scaled by its damage and speed.
static void giveMoves(PlayerCombat& pc, const FighterRow& row) {
    const FighterFacts& facts = row.facts;
    const float t = 1.0f / row.speed;
    pc.PunchCombo = {
        attack(clips::Punch1, part(facts.damage, 1.0f), 0.35f * t, 0.15f * t, 1.2f, 0.9f),
        attack(clips::Punch2, part(facts.damage, 1.0f), 0.35f * t, 0.15f * t, 1.2f, 0.9f),
        attack(clips::Punch3, part(facts.damage, 1.6f), 0.5f * t, 0.25f * t, 1.4f, 1.0f, 0.5f, true)};
    pc.KickCombo = {
        attack(clips::Kick1, part(facts.damage, 1.2f), 0.45f * t, 0.2f * t, 1.4f, 1.1f),
        attack(clips::Kick2, part(facts.damage, 2.0f), 0.6f * t, 0.3f * t, 1.5f, 1.1f, 0.5f, true)};
    pc.JumpKickData = attack(clips::JumpKick, part(facts.damage, 1.4f), 0.6f, 0.1f, 1.4f, 0.9f);
    pc.JumpKickData->knockDown = true;
    pc.GroundPunchData = attack(clips::GroundPunch, part(facts.damage, 1.2f), 0.5f, 0.25f, 1.2f, 0.8f);
    pc.GroundPunchData->isGroundAttack = true;
    pc.GroundPunchData->collHeight = 0.3f;
    pc.GroundKickData = attack(clips::GroundKick, part(facts.damage, 1.4f), 0.5f, 0.25f, 1.3f, 0.8f);
    pc.GroundKickData->isGroundAttack = true;
    pc.GroundKickData->collHeight = 0.3f;
    pc.RunningPunch =
        attack(clips::RunningPunch, part(facts.damage, 1.6f), 0.5f, 0.2f, 1.4f, 1.0f, 1.0f, true);
    pc.RunningKick =
        attack(clips::RunningKick, part(facts.damage, 1.8f), 0.55f, 0.25f, 1.5f, 1.1f, 1.2f, true);
    // The ends of the combos lift a light enemy into the air rather than fell it.
    pc.PunchCombo.back()->launches = true;
    pc.KickCombo.back()->launches = true;
    // The spin strikes all round the fighter (no reach ahead), through a guard, and knocks down.
    pc.SpecialData = attack(clips::SpinKick, part(facts.damage, 1.5f), 0.6f, 0.3f, 3.2f, 0.0f, 0.0f, true);
    pc.SpecialData->launches = true;
    pc.SpecialData->DefenceOverride = true;
    pc.KneeData = attack(clips::KneeKick, part(facts.damage, 0.9f), 0.3f, 0.15f, 1.0f, 0.7f);
    pc.ThrowData = attack(clips::ThrowPunch, part(facts.damage, 2.0f), 0.45f, 0.2f, 1.0f, 0.7f, 0.0f, true);
    pc.ThrowData->DefenceOverride = true; // a body coming down is not stopped by a guard
}

eng::Object& makeFighter(eng::World& world, int index, eng::Vec3 at) {
    const int i = std::clamp(index, 0, std::max(0, fighterCount(world) - 1));
    const FighterRow& row = tablesOf(world).fighter(i);
    const FighterFacts& facts = row.facts;
    eng::Object& f = world.create("fighter" + std::to_string(i));
    f.setTag(std::string(tags::Player));
    f.setLayer(eng::Physics::layer(layers::Player));
    f.setPosition(at);
    addCapsule(f);
    f.add<UnitState>();
    auto& hp = f.add<HealthSystem>();
    hp.MaxHp = facts.health;
    hp.CurrentHp = facts.health;
    auto& move = f.add<UnitMovement>();
    move.walkSpeed = row.walk;
    move.runSpeed = row.run;
    auto& pc = f.add<PlayerCombat>();
    giveMoves(pc, row);
    pc.currentDirection = DIRECTION::Right;
    pc.hitVoiceSFX = "voice_hurt";
    pc.knockdownVoiceSFX = "voice_fall";
    pc.deathVoiceSFX = "voice_death";
    pc.defenceHitSFX = "block";
    pc.dropSFX = "drop";

    eng::Object& body = world.create("animator", &f);
    auto& look = body.add<Model>();
    look.kind = Model::Kind::Fighter;
    look.variant = i;
    look.color = row.color;
    look.size = {0.7f, 1.8f, 0.7f};
    auto& an = body.add<eng::Animator>();
    std::vector<DamageObjectPtr> all = pc.PunchCombo;
    all.insert(all.end(), pc.KickCombo.begin(), pc.KickCombo.end());
    for (const auto& d : {pc.JumpKickData, pc.GroundPunchData, pc.GroundKickData, pc.RunningPunch,
                          pc.RunningKick, pc.SpecialData, pc.KneeData, pc.ThrowData}) {
        all.push_back(d);
    }
    // Weapons swing with the "Swing" clip, whose hit frame falls halfway through.
    all.push_back(attack(clips::Swing, 0, 0.5f, 0.25f, 1.2f, 0.9f));
    auto graph = unitGraph(all);
    fighterMoves(*graph, pc);
    // The attack in the air strikes from its own routine, each unit once, and knees and throws
    // strike the one held: their clips have no hit frame that would run the ordinary hit check.
    for (eng::AnimState& s : graph->states) {
        if (s.name == pc.JumpKickData->animTrigger || s.name == pc.KneeData->animTrigger ||
            s.name == pc.ThrowData->animTrigger) {
            s.events.clear();
        }
    }
    an.graph = graph;
    body.add<UnitAnimator>();
    eng::Object& hand = world.create("weaponBone", &body);
    hand.setLocalPosition({0.0f, 1.1f, 0.4f});
    pc.weaponBone = hand.ref();
    pc.TurnToDir(pc.currentDirection);
    return f;
}

// Makes a fighter only to be looked at, with no collider, health or controls and no attack clips.
// Its name starts with "model:", so fighterIndexOf gives -1 for it.
eng::Object& makeFighterModel(eng::World& world, int index) {
    const int i = std::clamp(index, 0, std::max(0, fighterCount(world) - 1));
    eng::Object& o = world.create("model:fighter" + std::to_string(i));
    auto& m = o.add<Model>();
    m.kind = Model::Kind::Fighter;
    m.variant = i;
    m.color = tablesOf(world).fighter(i).color;
    m.size = {0.7f, 1.8f, 0.7f};
    o.add<eng::Animator>().graph = unitGraph({});
    return o;
}

eng::PrefabRef fighterPrefab(int index) {
    // One prefab a fighter for the process, so that a prefab compares equal across scenes; the
    // fighter it makes comes from the tables of the world it is made in.
    static std::map<int, eng::PrefabRef> prefabs;
    // Only the lower bound is checked, as there is no world here to give the count; makeFighter
    // limits the index when the prefab is used.
    const int i = std::max(0, index);
    auto& p = prefabs[i];
    if (!p) {
        p = std::make_shared<const eng::Prefab>(eng::Prefab{
            "fighter" + std::to_string(i), [i](eng::World& w) -> eng::Object& { return makeFighter(w, i); }});
    }
    return p;
}

int fighterIndexOf(const eng::Object& fighter) {
    constexpr std::string_view prefix = "fighter";
    const std::string& n = fighter.name();
    // One to four digits must follow the prefix, which also keeps the number built below far from
    // overflow.
    if (!n.starts_with(prefix) || n.size() == prefix.size() || n.size() > prefix.size() + 4) {
        return -1;
    }
    int index = 0;
    for (char c : std::string_view(n).substr(prefix.size())) {
        if (c < '0' || c > '9') {
            return -1;
        }
        // "fighter12" gives 1, then 1 * 10 + 2 = 12. A number beyond this world's table ends as -1
        // too.
        index = index * 10 + (c - '0');
    }
    return index < fighterCount(fighter.world()) ? index : -1;
}

void applyDifficulty(EnemyKind& k, const DifficultyFacts& d) {
    // Normal's row (100 %, +0) leaves the kind exactly as the tables made it.
    if (d.damagePercent != 100) {
        // Rounded away from Normal's, so that even a blow of 1 is harder on Hard.
        const std::int64_t product = static_cast<std::int64_t>(k.damage) * d.damagePercent;
        const std::int64_t scaled = d.damagePercent > 100 ? (product + 99) / 100 : (product + 50) / 100;
        k.damage = static_cast<std::int32_t>(std::clamp<std::int64_t>(scaled, 1, INT32_MAX));
    }
    if (d.aggression != 0.0f) {
        k.aggression = std::clamp(k.aggression + d.aggression, 0.0f, 1.0f);
    }
}

eng::Object& makeEnemy(eng::World& world, int kind, eng::Vec3 at, int level) {
    // Later streets send tougher, faster, more eager crowds.
    const Tables& tables = tablesOf(world);
    const EnemyKindRow& row = tables.enemyKind(kind);
    EnemyKind k = row.stats;
    const int levels = std::max(1, static_cast<int>(tables.levels.size()));
    const float step = static_cast<float>(std::clamp(level, 1, levels) - 1);
    k.health = static_cast<std::int32_t>(static_cast<float>(k.health) * (1.0f + 0.06f * step) + 0.5f);
    k.damage += static_cast<std::int32_t>(step) / 6;
    k.walkSpeed += 0.02f * step;
    k.aggression = std::min(1.0f, k.aggression + 0.02f * step);
    k.attackInterval = std::max(0.8f, k.attackInterval - 0.02f * step);
    if (const std::int32_t d = difficulty::read(world.store());
        d >= 0 && d < static_cast<std::int32_t>(tables.difficulties.size())) {
        applyDifficulty(k, tables.difficulties[static_cast<std::size_t>(d)]);
    }
    eng::Object& e = world.create("enemy:" + k.name);
    e.setTag(std::string(tags::Enemy));
    e.setLayer(eng::Physics::layer(layers::Enemy));
    e.setPosition(at);
    addCapsule(e);
    e.add<UnitState>();
    e.add<HealthSystem>();
    // The behaviour first: the enemy finds it when it is created.
    if (row.behaviour) {
        row.behaviour(e);
    } else {
        e.add<EnemyBehaviour>();
    }
    auto& ai = e.add<EnemyAI>();
    ai.kind = k;
    // The blows reach as far as the kind stands off: the box ends just past the fighter's middle.
    // Each lands soon after its wind-up (which the enemy holds first, the kind's own length).
    ai.attacks = {attack(clips::EnemyPunch, k.damage, 0.35f, 0.12f, 1.2f, k.reach - 0.3f),
                  attack(clips::EnemyKick, k.damage + 3, 0.45f, 0.15f, 1.3f, k.reach - 0.2f)};
    ai.attacks.back()->knockDown = row.kickKnocksDown;
    equipBehaviour(e, row, level);
    ai.hitVoiceSFX = "enemy_hurt";
    ai.deathSFX = "enemy_death";
    ai.defendSFX = "block";
    eng::Object& body = world.create("animator", &e);
    auto& look = body.add<Model>();
    look.kind = Model::Kind::Enemy;
    look.variant = kind;
    look.color = row.color;
    look.size = {0.7f * row.bulk, 1.8f * row.height, 0.7f * row.bulk};
    auto& an = body.add<eng::Animator>();
    an.graph = enemyGraph(ai.attacks);
    body.add<UnitAnimator>();
    return e;
}

} // namespace content
