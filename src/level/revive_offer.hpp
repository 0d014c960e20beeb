/*
 * Turns the stored outcome of the revive panel into resumed play or the game-over screen, through
 * two timed routines.
 */
#pragma once

#include "engine/component.hpp"
#include "engine/ref.hpp"
#include "engine/routine.hpp"

// Carries out the choice made on the revive panel.
class ReviveOffer final : public eng::Component {
public:
    // May be left empty: onFrame then looks it up by the Player tag.
    eng::ObjectRef fighterObject;

    eng::Routine backToPlay();
    eng::Routine gameover();
    static constexpr eng::RoutineOp<ReviveOffer> kBackToPlay{"backtoplaymode", &ReviveOffer::backToPlay};
    static constexpr eng::RoutineOp<ReviveOffer> kGameOver{"gameover", &ReviveOffer::gameover};
    const eng::MethodTable* methods() const override;

protected:
    void onFrame() override;
};
