#pragma once

#include "combat/fighter_role.hpp"
#include "state/records.hpp"

#include <cstdint>

namespace eng {
class Object;
}

// The fighter's combo: blows landed no further apart than comboGap, each unit struck one; a blow
// taken ends it. Keeps the best of the level, and the best ever in the store. Blows landed also
// win back the health the special made recoverable; a blow taken loses what is left of it.
class FighterCombo final : public FighterRole {
public:
    void landed(eng::Object& struck, const DamageObject& d);
    void blowTaken();
    // The running count, 0 once the chain has lapsed.
    std::int32_t count() const;
    std::int32_t best() const { return best_; }

private:
    std::int32_t count_ = 0;
    std::int32_t best_ = 0;
    double lastAt_ = -1e9;
};
