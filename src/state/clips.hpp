#pragma once

#include <span>
#include <string_view>

// A clip a unit's animator plays, and the trigger that starts it (the two share the name). Made
// only from the declared constants below, so a clip misspelt where it is played does not build,
// where a string would have played nothing, or drawn the wrong pose.
class Clip {
public:
    constexpr Clip() = default;
    constexpr explicit Clip(std::string_view name) : name_(name) {}

    constexpr std::string_view name() const { return name_; }
    constexpr bool empty() const { return name_.empty(); }

    friend constexpr bool operator==(Clip a, Clip b) { return a.name_ == b.name_; }
    // Against the name a drawn unit or an animator's state carries.
    friend constexpr bool operator==(Clip a, std::string_view drawn) { return a.name_ == drawn; }

private:
    std::string_view name_;
};

namespace clips {
// Standing, moving and guarding.
inline constexpr Clip Idle{"Idle"};
inline constexpr Clip Walk{"Walk"};
inline constexpr Clip Run{"Run"};
inline constexpr Clip Defend{"Defend"};
inline constexpr Clip Jump{"Jump"};
inline constexpr Clip Pickup{"Pickup"};
// Struck, down and up again.
inline constexpr Clip Hit1{"Hit1"}; // at the head
inline constexpr Clip Hit2{"Hit2"}; // into the body
inline constexpr Clip KnockDown_Up{"KnockDown_Up"};
inline constexpr Clip KnockDown_Down{"KnockDown_Down"};
inline constexpr Clip KnockDown_End{"KnockDown_End"};
inline constexpr Clip Lying{"Lying"};
inline constexpr Clip GroundHit{"GroundHit"};
inline constexpr Clip StandUp{"StandUp"};
inline constexpr Clip Death{"Death"};
// Drawn only, in place of a hurt clip: the reaction to a blow from behind.
inline constexpr Clip HitBehind{"HitBehind"};
// The hurt clips a struck unit plays, picked at random.
inline constexpr Clip hurt[] = {Hit1, Hit2};

// The fighter's blows.
inline constexpr Clip Punch1{"Punch1"};
inline constexpr Clip Punch2{"Punch2"};
inline constexpr Clip Punch3{"Punch3"};
inline constexpr Clip Kick1{"Kick1"};
inline constexpr Clip Kick2{"Kick2"};
inline constexpr Clip JumpKick{"JumpKick"};
inline constexpr Clip GroundPunch{"GroundPunch"};
inline constexpr Clip GroundKick{"GroundKick"};
inline constexpr Clip RunningPunch{"RunningPunch"};
inline constexpr Clip RunningKick{"RunningKick"};
inline constexpr Clip SpinKick{"SpinKick"};
inline constexpr Clip KneeKick{"KneeKick"};
inline constexpr Clip ThrowPunch{"ThrowPunch"};
// A weapon's blow, the fighter's or an enemy's.
inline constexpr Clip Swing{"Swing"};
// An enemy's plain blows.
inline constexpr Clip EnemyPunch{"EnemyPunch"};
inline constexpr Clip EnemyKick{"EnemyKick"};

// Blows by the limb that lands them (the picture's reaction and the blow's pose go by it).
inline constexpr Clip fists[] = {Punch1, Punch2, Punch3, GroundPunch, RunningPunch, ThrowPunch, EnemyPunch};
inline constexpr Clip kicks[] = {Kick1,       Kick2,    JumpKick, GroundKick,
                                 RunningKick, SpinKick, KneeKick, EnemyKick};
// Knocked off the feet, and every clip of a unit struck.
inline constexpr Clip knockedDown[] = {KnockDown_Up, KnockDown_Down, KnockDown_End};
inline constexpr Clip struck[] = {Hit1,         Hit2,           HitBehind,    GroundHit,
                                  KnockDown_Up, KnockDown_Down, KnockDown_End};

// What an enemy holds before and between its blows: what a player reads to answer them.
inline constexpr Clip WindUp{"WindUp"};
inline constexpr Clip HeavyWindUp{"HeavyWindUp"};
inline constexpr Clip BreakWindUp{"BreakWindUp"};
inline constexpr Clip ThrowWindUp{"ThrowWindUp"};
inline constexpr Clip ChargeWindUp{"ChargeWindUp"};
inline constexpr Clip Dash{"Dash"};
inline constexpr Clip GrabWindUp{"GrabWindUp"};
inline constexpr Clip Squeeze{"Squeeze"};
inline constexpr Clip Stunned{"Stunned"};
inline constexpr Clip enemyHolds[] = {WindUp, HeavyWindUp, BreakWindUp, ThrowWindUp, ChargeWindUp,
                                      Dash,   GrabWindUp,  Squeeze,     Stunned};

// The fighter's own moves beside its blows: a side-step out of the line, and the clinch it holds
// an enemy in (played while the Holding switch is on, between the knees).
inline constexpr Clip Dodge{"Dodge"};
inline constexpr Clip Grab{"Grab"};

// Drawn only: the pose at a level's end. No animator plays it; the picture picks it.
inline constexpr Clip Victory{"Victory"};
// Whether a unit's clip, by its name, is one of `set`.
constexpr bool oneOf(std::string_view name, std::span<const Clip> set) {
    for (Clip c : set) {
        if (c == name) {
            return true;
        }
    }
    return false;
}

// A blow of a hand, a foot or a weapon.
constexpr bool isBlow(std::string_view name) {
    return oneOf(name, fists) || oneOf(name, kicks) || Swing == name;
}
} // namespace clips
