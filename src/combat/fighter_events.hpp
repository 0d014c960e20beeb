#pragma once

#include <functional>

namespace eng {
class World;
}

// What the fighter tells the level, through a seam that combat declares and the level fills in
// when it starts: combat never includes level code. One per run.
class FighterEvents {
public:
    explicit FighterEvents(eng::World&) {}

    // Health ran out (before anything else of the fighter's death happens).
    std::function<void()> diedOfHealth;

    void raiseDiedOfHealth() const {
        if (diedOfHealth) {
            diedOfHealth();
        }
    }
};
