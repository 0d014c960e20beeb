/*
 * Pins values by number: the integers behind the enumerations, the sign a direction gives along
 * world X, what a fresh record holds, and how many keys are declared. The tests only read and none
 * needs another to run first, so a renumbered enumerator or a changed default fails here.
 */
#include "state/keys.hpp"
#include "state/records.hpp"

#include <gtest/gtest.h>

TEST(Records, EnumerationValuesAreExact) {
    EXPECT_EQ(static_cast<int>(UNITSTATE::IDLE), 0);
    EXPECT_EQ(static_cast<int>(UNITSTATE::DEFEND), 9);
    EXPECT_EQ(static_cast<int>(UNITSTATE::KNOCKDOWNGROUNDED), 15);
    EXPECT_EQ(static_cast<int>(UNITSTATE::USEWEAPON), 20);
    // Opposite directions are negatives of each other, -1 and 1, 2 and -2, so a new number for one
    // needs its pair changed too.
    EXPECT_EQ(static_cast<int>(DIRECTION::Right), -1);
    EXPECT_EQ(static_cast<int>(DIRECTION::Left), 1);
    EXPECT_EQ(static_cast<int>(DIRECTION::Up), 2);
    EXPECT_EQ(static_cast<int>(DIRECTION::Down), -2);
    EXPECT_EQ(static_cast<int>(BUTTONSTATE::RELEASE), 5);
    EXPECT_EQ(static_cast<int>(BUTTONSTATE::HOLD), 10);
    EXPECT_EQ(static_cast<int>(INPUTTYPE::JOYPAD), 5);
    EXPECT_EQ(static_cast<int>(INPUTTYPE::TOUCHSCREEN), 10);
    EXPECT_EQ(static_cast<int>(DEGENERATETYPE::DEGENERATEONHIT), 1);
    EXPECT_STREQ(toString(UNITSTATE::KNOCKDOWN), "KNOCKDOWN");
}

TEST(Records, RightPointsTowardWorldMinusX) {
    EXPECT_LT(2.5f * sign(DIRECTION::Right), 0.0f);
    EXPECT_GT(2.5f * sign(DIRECTION::Left), 0.0f);
}

TEST(Records, NewRecordsCarryTheirDefaults) {
    const DamageObject d(10, {});
    EXPECT_EQ(d.damage, 10);
    EXPECT_FLOAT_EQ(d.duration, 1.0f);
    EXPECT_FLOAT_EQ(d.comboResetTime, 0.5f);
    EXPECT_FLOAT_EQ(d.animationSpeed, 1.0f);
    EXPECT_TRUE(d.animTrigger.empty());
    EXPECT_TRUE(d.hitSFX.empty());
    EXPECT_FALSE(d.knockDown || d.slowMotionEffect || d.DefenceOverride || d.isGroundAttack);
    // A sum of zeros is exactly zero, so no tolerance is needed.
    EXPECT_EQ(d.CollSize + d.collDistance + d.collHeight + d.forwardForce + d.knockBackForce + d.hitTime,
              0.0f);
    EXPECT_FALSE(d.inflictor);

    const GameSettings g;
    EXPECT_FLOAT_EQ(g.timeScale, 1.0f);
    EXPECT_EQ(g.framerate, 60);
    EXPECT_FALSE(g.showFPSCounter);
    EXPECT_FLOAT_EQ(g.MusicVolume, 0.7f);
    EXPECT_FLOAT_EQ(g.SFXVolume, 0.9f);

    // Shared by the whole process, unlike the locals around them: this holds only while nothing
    // run earlier has filled them.
    EXPECT_TRUE(GlobalGameSettings::LevelData.empty());
    EXPECT_EQ(GlobalGameSettings::currentLevelId, 0);
    EXPECT_EQ(GlobalGameSettings::Player1Prefab, nullptr);

    const UnitState u;
    EXPECT_EQ(u.currentState, UNITSTATE::IDLE);
    const InputControl ic;
    EXPECT_EQ(ic.inputType, INPUTTYPE::KEYBOARD);
    const AudioItem a;
    EXPECT_FLOAT_EQ(a.volume, 1.0f);
    EXPECT_FALSE(a.loop);
    const UI_Screen s;
    EXPECT_FALSE(s.showTouchControls);
}

TEST(Keys, EveryKeyIsDeclaredOnce) {
    // The set compares text and drops repeats: one key listed twice among 25 would leave 24 and
    // fail the size check.
    std::set<std::string_view> seen(std::begin(keys::all), std::end(keys::all));
    EXPECT_EQ(seen.size(), std::size(keys::all));
    EXPECT_EQ(seen.size(), 25u);
}
