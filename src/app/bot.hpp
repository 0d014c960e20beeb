#pragma once

#include "engine/math.hpp"

#include <cstdint>
#include <string>

namespace eng {
class World;
class Button;
} // namespace eng

class EnemyAI;
class PlayerCombat;

namespace app {

// A player made of code: it reads the screen and plays through the same input as a person,
// touches on buttons and held actions in the street.
class Bot {
public:
    struct Goal {
        int level = 1;
        int fighter = 0;
        bool watchReviveAds = true;
        // Holds, knees, the special and the dodge besides the combos.
        bool newMoves = true;
    };
    enum class Outcome { Playing, Won, Lost };

    explicit Bot(Goal goal) : goal_(goal) {}

    // Sets this frame's input; call before each frame.
    void act(eng::World& world);
    Outcome outcome() const { return outcome_; }
    // A line on how the fight goes ("wave 2/3 kills 5 time 110 health 17").
    std::string progress(eng::World& world) const;
    void reset() {
        outcome_ = Outcome::Playing;
        revives_ = 0;
        wasDead_ = false;
    }
    // Revive offers taken in this run.
    int revives() const { return revives_; }

private:
    void menus(eng::World& world);
    void fight(eng::World& world);
    // The steps of a fight frame.
    bool answerScreens(eng::World& world);
    bool unstick(eng::World& world, PlayerCombat& me, const eng::Vec3& p);
    static EnemyAI* nearestEnemy(eng::World& world, const eng::Vec3& p);
    void engage(eng::World& world, PlayerCombat& me, EnemyAI& target, const eng::Vec3& p);
    // The moves beyond the combos (bot_moves.cpp); whether one took the frame.
    bool newMove(eng::World& world, PlayerCombat& me, EnemyAI& target, float ax, bool facing);
    int crowdNear(eng::World& world, const eng::Vec3& p, float radius) const;
    // Touches the front-most button with this operation: down this frame, up the next.
    bool touch(eng::World& world, const std::string& operation, const std::string& argument = {});
    void hold(eng::World& world, const char* action, bool down);
    void releaseAll(eng::World& world);

    Goal goal_;
    Outcome outcome_ = Outcome::Playing;
    std::string scene_;
    std::uint64_t sceneFrames_ = 0;
    std::uint64_t frame_ = 0;
    bool touching_ = false;
    std::uint64_t lastTouch_ = 0;
    int punchPhase_ = 0;
    std::uint64_t lastPress_ = 0;
    std::uint64_t lastMove_ = 0;
    bool declined_ = false;
    int revives_ = 0;
    bool wasDead_ = false;
    eng::Vec3 lastPos_{0.0f};
    std::uint64_t stillSince_ = 0;
};

} // namespace app
