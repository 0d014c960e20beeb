/*
 * Decides whether an enemy's guard takes a blow, and keeps on the behaviour's own clock the moment
 * until which a broken guard stays down.
 */
#include "brawler/enemy_shield.hpp"

#include "brawler/enemy_ai.hpp"
#include "brawler/sound_player.hpp"
#include "brawler/unit_animator.hpp"
#include "engine/object.hpp"
#include "engine/world.hpp"

bool ShieldBehaviour::broken() const {
    return ownSeconds() < brokenUntil_;
}

void ShieldBehaviour::guardBroken() {
    brokenUntil_ = ownSeconds() + brokenFor;
}

bool ShieldBehaviour::stops(EnemyAI& ai, const DamageObject& blow) {
    const eng::Object* from = blow.inflictor.get();
    // A guard already down lets the blow through before the test below, so a second guard-breaking
    // blow does not lengthen the time here.
    if (!ai.kind.blocksFromFront || !from || !ai.facesObject(*from) || broken()) {
        return false;
    }
    if (blow.DefenceOverride) {
        guardBroken();
        return false;
    }
    if (UnitAnimator* a = ai.anim()) {
        a->ShowDefendEffect();
        a->AddForce(-0.4f);
    }
    SoundPlayer::PlaySFXAtPosition(world(), ai.defendSFX,
                                   ai.object().position() + eng::Vec3{0.0f, 1.0f, 0.0f});
    return true;
}
