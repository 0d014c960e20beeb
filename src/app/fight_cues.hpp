#pragma once

#include "app/banner.hpp"
#include "engine/draw_list.hpp"

#include <cstdint>
#include <vector>

namespace eng {
class World;
class Object;
} // namespace eng

namespace app {

// What the picture tells the player of the fight beyond the fight itself: the street's name and
// district as a level starts, a banner as each later wave comes in, "GO" with an arrow while a
// wave is down and the next waits ahead, the banners the game posts (a boss's name), and the
// rings on the ground under every unit, an enemy's marked when a blow of the fighter's would
// reach it now.
class FightCues {
public:
    // `now`: the real seconds the picture is drawn at, held while the world is paused.
    void add(const eng::World& world, int level, double now, eng::DrawList& out);

private:
    // Follows the waves for their banners; whether "GO" shows.
    bool watchWaves(const eng::World& world, double now);
    std::uint64_t sceneLoads_ = 0;
    int wavesStarted_ = 0;
    Banner level_;
    Banner wave_;
};

// Which ring a unit of a level's frame stands on: the fighter's own, an enemy's, or the mark of
// an enemy that the fighter's first punch or kick would reach as it faces now (the same box the
// blow itself checks). Made once a frame from the world's fighter.
class ReachMarks {
public:
    explicit ReachMarks(const eng::World& world);
    eng::UnitMark markOf(const eng::Object& unit, bool enemy) const;

private:
    struct Box {
        eng::Vec3 center, half;
    };
    std::vector<Box> reach_;
    const eng::Object* fighter_ = nullptr;
};

} // namespace app
