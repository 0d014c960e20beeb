/*
 * Drives the animator on a unit's model, spawns short-lived effect objects around the unit and
 * pushes the unit along its facing. Game code sets parameters and triggers here, and clip events
 * come back as messages that are passed up to the parent object. A push is a routine that sets one
 * velocity per physics step through the parent's UnitControl, while flashes are just a deadline in
 * real time that flashing() compares with the clock.
 */
#include "brawler/unit_animator.hpp"

#include "brawler/camera_shake.hpp"
#include "brawler/unit.hpp"
#include "engine/object.hpp"
#include "engine/physics.hpp"
#include "engine/world.hpp"
#include "state/keys.hpp"

#include <algorithm>

eng::Animator* UnitAnimator::animator() const {
    return object().get<eng::Animator>();
}

// The id is looked up at the first call and kept, so setting the parameter every frame needs no
// lookup by name.
int UnitAnimator::walkParam() {
    static const int id = eng::Animator::parameterId(anim::Walk);
    return id;
}

int UnitAnimator::runParam() {
    static const int id = eng::Animator::parameterId(anim::Run);
    return id;
}

int UnitAnimator::defendParam() {
    static const int id = eng::Animator::parameterId(anim::Defend);
    return id;
}

int UnitAnimator::groundedParam() {
    static const int id = eng::Animator::parameterId(anim::isGrounded);
    return id;
}

// The kept animator is checked against the unit at each call, so a model that was switched off,
// moved elsewhere or destroyed leads to a new search. A search that finds nothing stores null, and
// the next call searches again.
UnitAnimator* KeptAnimator::of(const eng::Object& unit) {
    if (UnitAnimator* a = found_.get()) {
        const eng::Object& o = a->object();
        if (&o == &unit || (o.parent() == &unit && o.activeSelf())) {
            return a;
        }
    }
    UnitAnimator* a = unit.getInChildren<UnitAnimator>();
    found_ = a;
    return a;
}

void UnitAnimator::SetAnimatorBool(const std::string& name, bool value) {
    if (auto* a = animator()) {
        a->setBool(name, value);
    }
}

void UnitAnimator::SetAnimatorBool(int id, bool value) {
    if (auto* a = animator()) {
        a->setBool(id, value);
    }
}

bool UnitAnimator::GetAnimatorBool(const std::string& name) const {
    auto* a = animator();
    return a && a->getBool(name);
}

void UnitAnimator::SetAnimatorTrigger(Clip clip) {
    if (auto* a = animator(); a && !clip.empty()) {
        a->setTrigger(eng::Animator::parameterId(clip.name()));
    }
}

// The effect is placed at the parent's position, or at this object's own when it has no parent,
// and is scheduled for destruction after 0.4 seconds, so callers must not keep the reference.
eng::Object& UnitAnimator::effect(const std::string& kind, float height) {
    eng::Object* unit = object().parent() ? object().parent() : &object();
    eng::Object& fx = world().create("effect:" + kind);
    fx.setTag("Effect");
    fx.setPosition(unit->position() + eng::Vec3{0.0f, height, 0.0f});
    world().destroy(&fx, 0.4);
    return fx;
}

void UnitAnimator::flash(double seconds) {
    // The later deadline wins: a heavy flash of 0.18 begun at 10.00 ends at 10.18, and a plain one
    // of 0.1 begun at 10.05 does not cut it to 10.15.
    flashUntil_ = std::max(flashUntil_, clock().realSeconds() + seconds);
}

bool UnitAnimator::flashing() const {
    return clock().realSeconds() < flashUntil_;
}

void UnitAnimator::ShowHitEffect() {
    effect("hit", 1.2f);
    flash(flashTime);
}

void UnitAnimator::ShowHeavyHitEffect() {
    effect("hit_heavy", 1.1f).setLocalScale(eng::Vec3{1.8f});
    flash(heavyFlashTime);
    CameraShake::ShakeMainCamera(world(), 0.2f);
}
void UnitAnimator::ShowDefendEffect() {
    effect("defend", 1.2f);
}
void UnitAnimator::ShowDustEffect() {
    effect("dust", 0.1f);
}

void UnitAnimator::AddForce(float strength) {
    startRoutine(std::string(kAddForce), push(strength));
}

eng::Routine UnitAnimator::push(float strength) {
    eng::Object* unit = object().parent();
    if (!unit) {
        co_return;
    }
    // The routine waits between steps and the unit may be destroyed meanwhile, so it keeps a
    // reference and resolves it anew after each wait.
    const eng::ObjectRef unitRef = unit->ref();
    // The lower limit keeps the divisions by duration below away from zero.
    const float duration = std::max(0.05f, pushDuration);
    // Linear fall-off from v0 to 0 covers v0 * duration / 2: pick v0 so that it covers `strength`.
    const float v0 = 2.0f * strength / duration;
    float t = 0.0f;
    while (t < duration) {
        eng::Object* u = unitRef.get();
        if (!u) {
            co_return;
        }
        UnitControl* control = unitControlOf(*u);
        auto* body = u->get<eng::Body>();
        if (!control || !body) {
            co_return;
        }
        // With strength 1.5 and duration 0.3, v0 is 10 and the speed halfway, at t = 0.15, is 5.
        const float v = v0 * (1.0f - t / duration);
        const eng::Vec3 f = forwardOf(control->facing()) * v;
        // Only x belongs to the push; y and z are taken from the pending velocity so that a jump
        // or fall goes on.
        const eng::Vec3 now = control->velocityTarget();
        control->SetVelocity({f.x, now.y, now.z});
        co_await eng::nextPhysicsStep();
        t += static_cast<float>(eng::ticksToSeconds(eng::kPhysicsStep));
    }
    // Ends the push at a standstill on the ground plane but keeps y, so a unit pushed in the air
    // still falls.
    if (eng::Object* u = unitRef.get()) {
        if (UnitControl* control = unitControlOf(*u)) {
            control->SetVelocity({0.0f, control->velocityTarget().y, 0.0f});
        }
    }
}

void UnitAnimator::AnimHit() {
    if (object().parent()) {
        world().send(object().parent(), messages::CheckForHit);
    }
}

void UnitAnimator::AnimReady() {
    if (object().parent()) {
        world().send(object().parent(), messages::Ready);
    }
}

const eng::MethodTable* UnitAnimator::methods() const {
    static const eng::MethodTable t = eng::Methods<UnitAnimator>()
                                          .handle(messages::AnimHit, &UnitAnimator::AnimHit)
                                          .handle(messages::AnimReady, &UnitAnimator::AnimReady)
                                          .build();
    return &t;
}
