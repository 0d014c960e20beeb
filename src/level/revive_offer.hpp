/*
 * Declares the component that watches for the revive answer in onFrame and runs one of two named
 * routines, which methods() also lists.
 */
#pragma once

#include "engine/component.hpp"
#include "engine/ref.hpp"
#include "engine/routine.hpp"

// Carries out the choice made on the revive panel.
class reviveofplayer final : public eng::Component {
public:
    // May start empty: onFrame then looks for the fighter by its tag.
    eng::ObjectRef playerofmine;

    eng::Routine backtoplaymode();
    eng::Routine gameover();
    static constexpr eng::RoutineOp<reviveofplayer> kBacktoplaymode{"backtoplaymode",
                                                                    &reviveofplayer::backtoplaymode};
    static constexpr eng::RoutineOp<reviveofplayer> kGameover{"gameover", &reviveofplayer::gameover};
    const eng::MethodTable* methods() const override;

protected:
    void onFrame() override;
};
