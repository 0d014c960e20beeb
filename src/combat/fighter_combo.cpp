/*
 * Counts the blows landed in a chain and lets them win back lost health. PlayerCombat passes each
 * blow to landed; blowTaken ends the chain and forfeits the recoverable health.
 */
#include "combat/fighter_combo.hpp"

#include "brawler/health_system.hpp"
#include "combat/fighter_controller.hpp"
#include "engine/object.hpp"
#include "engine/store.hpp"
#include "engine/world.hpp"
#include "state/attempt_tally.hpp"
#include "state/keys.hpp"

#include <algorithm>
#include <climits>

void FighterCombo::landed(eng::Object& struck, const DamageObject& d) {
    PlayerCombat& pc = core();
    if (&struck == &object() || pc.isDead) {
        return;
    }
    const double now = ownSeconds();
    // A blow exactly comboGap after the last still continues the chain.
    if (now - lastAt_ > static_cast<double>(pc.comboGap)) {
        count_ = 0;
    }
    // Stops at the maximum instead of overflowing.
    count_ = count_ < INT32_MAX ? count_ + 1 : count_;
    lastAt_ = now;
    // The attempt's longest chain decides its third star, a survival run's score and the record.
    AttemptTally::of(world()).combo(count_);
    if (count_ > best_) {
        best_ = count_;
        eng::Store& s = store();
        if (best_ > s.read(keys::bestCombo)) {
            s.write(keys::bestCombo, best_);
        }
    }
    // The special's own blows win nothing back: it would pay for itself.
    HealthSystem* hs = object().get<HealthSystem>();
    if (hs && hs->recoverable > 0 && &d != pc.SpecialData.get()) {
        const float share = std::clamp(pc.recoverShare, 0.0f, 1.0f);
        // Rounded to the nearest point, and at least 1: damage 10 at a share of 0.25 gives 3. With
        // only 2 recoverable, 2 come back.
        const auto gain = std::max<std::int32_t>(
            1, static_cast<std::int32_t>(static_cast<float>(std::max(0, d.damage)) * share + 0.5f));
        const std::int32_t back = std::min(gain, hs->recoverable);
        hs->recoverable -= back;
        hs->AddHealth(back);
    }
}

void FighterCombo::blowTaken() {
    count_ = 0;
    // Far enough in the past that the gap counts as expired.
    lastAt_ = -1e9;
    if (HealthSystem* hs = object().get<HealthSystem>()) {
        hs->recoverable = 0;
    }
}

// An expired chain reads as 0 here, while count_ itself is reset only by the next blow landed or
// taken.
std::int32_t FighterCombo::count() const {
    return ownSeconds() - lastAt_ > static_cast<double>(core().comboGap) ? 0 : count_;
}

// ---- the controller's operations of this role ----

std::int32_t PlayerCombat::combo() const {
    return combo_ ? combo_->count() : 0;
}
std::int32_t PlayerCombat::bestCombo() const {
    return combo_ ? combo_->best() : 0;
}
void PlayerCombat::BlowLanded(eng::Object& struck, const DamageObject& d) {
    if (combo_) {
        combo_->landed(struck, d);
    }
}
