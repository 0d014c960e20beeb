#pragma once

#include "engine/component.hpp"
#include "engine/math.hpp"
#include "engine/object.hpp"
#include "state/clips.hpp"
#include "state/records.hpp"

#include <string_view>

class EnemyAI;

// What an enemy sees when it is free to act: the time, where it and the fighter stand, and
// whether it holds an attack token.
struct EnemyView {
    double now = 0.0;
    eng::Vec3 me{0.0f};
    eng::Vec3 fighter{0.0f};
    bool token = false;
};

// How a kind fights, beyond what every enemy does (walk up, take turns, guard now and then):
// one component a kind, on the enemy's object beside its EnemyAI. This plain one swings the
// kind's blows; the others answer the same calls their own way.
class EnemyBehaviour : public eng::Component {
public:
    // Free to act, before it walks: true when it took the turn (a boss calling for help).
    virtual bool act(EnemyAI& /*ai*/, const EnemyView& /*view*/) { return false; }
    // At its spot, holding a token, its wait over: its attack.
    virtual void attack(EnemyAI& ai);
    // A blow about to land on it: true when the kind's own rules stop it (a shield's front guard).
    virtual bool stops(EnemyAI& /*ai*/, const DamageObject& /*blow*/) { return false; }
    // How far from the fighter it waits its turn, at the least (0: where the crowd waits).
    virtual float keepAway() const { return 0.0f; }
    // Seconds the fighter must stand behind it before it turns round (0: at once).
    virtual double turnDelay() const { return 0.0; }
    // Its turn was cut short (a blow, a knockdown, its death): whatever it holds lets go.
    virtual void interrupted(EnemyAI& /*ai*/) {}
    // It was thrown or fell from the air and got up: a guard it keeps is down for a while.
    virtual void guardBroken() {}
};

// Adds behaviour B to an enemy's object: what a kind's row names.
template <class B>
void addBehaviour(eng::Object& enemy) {
    enemy.add<B>();
}
