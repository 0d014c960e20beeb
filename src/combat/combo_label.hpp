#pragma once

#include "engine/component.hpp"
#include "engine/ref.hpp"
#include "engine/world.hpp"

// Shows the fighter's combo on the label of its object, every frame: the running count while a
// chain of two or more runs (empty otherwise, and its caption hidden), or with `best` the best
// combo of the level.
class ComboLabel final : public eng::Component {
public:
    bool best = false;
    eng::ObjectRef caption;

protected:
    void onFrame() override;

private:
    eng::KeptFind fighter_;
};
