#pragma once

#include "engine/component.hpp"
#include "engine/math.hpp"
#include "engine/ref.hpp"
#include "engine/routine.hpp"
#include "state/records.hpp"

#include <cstdint>
#include <vector>

class EnemyAI;

// How an enemy answers the fighter's holds, throws and launchers, beside its own behaviour: held
// in front of the fighter (GRABBED) until it breaks free, flying from a throw (THROWN) and
// felling those it lands on, kept up in the air by blows (AIR) until a cap lets it fall. Added
// to an enemy the first time one of these reaches it.
class EnemyReactions final : public eng::Component {
public:
    // Blows that keep a lifted enemy up before it falls whatever strikes it.
    std::int32_t juggleCap = 3;

    static EnemyReactions& of(EnemyAI& enemy);
    // Whether `holder` may take hold of the enemy now: standing, not striking, of a kind that
    // allows it from where the holder stands.
    static bool canHold(const EnemyAI& enemy, const eng::Object& holder);

    // The hold: taken, kept in place each frame, a knee (the last of a hold knocks down), let go,
    // thrown. Each does nothing unless the enemy is held.
    void grab(eng::Object& holder);
    void keepAt(eng::Vec3 at, DIRECTION facing);
    void knee(const DamageObjectPtr& d, bool last);
    void breakFree();
    void thrown(const DamageObjectPtr& blow, float worldX);

    // Called first by the enemy's Hit: whether this reaction took the blow (held, flying, in the
    // air, or lifted by it) so that the ordinary hit does not run.
    bool takes(const DamageObjectPtr& d);

private:
    EnemyAI& ai() const;
    void lift(const DamageObject& d);
    // Takes the blow's damage with the effects of a hit; whether health ran out.
    bool hurt(const DamageObject& d);
    eng::Routine flight();
    eng::Routine airborne();
    // On the ground after a flight: lying, standing up, free again (or dead).
    eng::Routine lieAndRise();

    EnemyAI* ai_ = nullptr;
    DamageObjectPtr throwBlow_;
    std::vector<eng::ObjectRef> felled_;
    std::int32_t juggles_ = 0;
};
