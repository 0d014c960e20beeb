/*
 * Checks when a frame's draw list calls for a rumble, using lists filled by hand with no world
 * running. `heavyBlowSince` looks for a ring born after the given time, and `rumbleWanted` also
 * heeds the vibration setting.
 */
#include "engine/draw_list.hpp"
#include "engine/game_hooks.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

TEST(HeavyBlow, BuzzesOnceForEachKnockDownRing) {
    struct Case {
        std::string name;
        std::vector<eng::DrawEffect> effects;
        double now;
        double since;
        bool buzz;
    };
    const eng::Vec3 at{0.0f};
    // A ring's birth is `now` less its age: 10.0 - 0.01 = 9.99 comes after 9.98 and buzzes, while
    // a frame later 10.02 - 0.03 = 9.99 comes before 10.0 and does not. Birth exactly at `since`
    // does not count, so a redrawn frame stays quiet.
    const std::vector<Case> cases = {
        {"a ring born this frame", {{eng::EffectKind::Ring, at, 0.01f}}, 10.0, 9.98, true},
        {"the same ring a frame later", {{eng::EffectKind::Ring, at, 0.03f}}, 10.02, 10.0, false},
        {"a spark is no heavy blow", {{eng::EffectKind::Spark, at, 0.0f}}, 10.0, 9.98, false},
        {"an old ring beside a new spark",
         {{eng::EffectKind::Ring, at, 0.5f}, {eng::EffectKind::Spark, at, 0.0f}},
         10.0,
         9.98,
         false},
        {"a ring born during a long frame", {{eng::EffectKind::Ring, at, 0.2f}}, 10.0, 9.75, true},
        {"the frame drawn again", {{eng::EffectKind::Ring, at, 0.0f}}, 10.0, 10.0, false},
        {"nothing on the street", {}, 10.0, 9.98, false},
    };
    for (const Case& c : cases) {
        eng::DrawList list;
        list.effects = c.effects;
        list.realSeconds = c.now;
        EXPECT_EQ(eng::heavyBlowSince(list, c.since), c.buzz) << c.name;
    }
}

TEST(HeavyBlow, RumblesOnlyWithVibrationOn) {
    eng::DrawList list;
    list.effects = {{eng::EffectKind::Ring, eng::Vec3{0.0f}, 0.01f}};
    list.realSeconds = 10.0;
    // Vibration is on by default, which the first check relies on.
    eng::DisplaySettings settings;
    EXPECT_TRUE(eng::rumbleWanted(list, 9.98, settings));
    settings.vibration = false;
    EXPECT_FALSE(eng::rumbleWanted(list, 9.98, settings));
}

} // namespace
