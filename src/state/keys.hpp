#pragma once

#include "engine/operation.hpp"

#include <string_view>

// Every name that crosses a component boundary, declared once.

// Saved-progress keys.
namespace keys {
// Progress.
inline constexpr std::string_view cash = "score";
inline constexpr std::string_view levelsUnlocked = "levelunlock";
inline constexpr std::string_view chosenFighter = "players";
inline constexpr std::string_view ownsFighter1 = "purched1";
inline constexpr std::string_view ownsFighter2 = "purched2";
inline constexpr std::string_view ownsFighter3 = "purched3";
inline constexpr std::string_view ownsFighter4 = "purched4";
inline constexpr std::string_view chosenLevel = "fiif";
// Settings: 1 = off.
inline constexpr std::string_view musicOff = "on_mus_but";
inline constexpr std::string_view soundOff = "on_sou_but";
// Settings beside the two switches, absent until the player changes them (the defaults hold).
// Volumes and the touch controls' size and opacity in percent; switches 1 = on; bindings as key
// codes (eng::KeyCode).
inline constexpr std::string_view opt_musicvolume = "opt_musicvolume";
inline constexpr std::string_view opt_effectsvolume = "opt_effectsvolume";
inline constexpr std::string_view opt_touchsize = "opt_touchsize";
inline constexpr std::string_view opt_touchopacity = "opt_touchopacity";
inline constexpr std::string_view opt_fullscreen = "opt_fullscreen";
inline constexpr std::string_view opt_quality = "opt_quality";
inline constexpr std::string_view opt_framecap = "opt_framecap";
inline constexpr std::string_view opt_reduceflashing = "opt_reduceflashing";
inline constexpr std::string_view opt_reduceshake = "opt_reduceshake";
inline constexpr std::string_view opt_largehudtext = "opt_largehudtext";
inline constexpr std::string_view opt_vibration = "opt_vibration";
// Where the player put a touch button: this, then "s_" (sideways) or "u_" (upright), then the
// button's object name ("opt_touchplace_s_touchPunch"); see TouchPlaces.
inline constexpr std::string_view opt_touchplace = "opt_touchplace_";
inline constexpr std::string_view opt_key_Left = "opt_key_Left";
inline constexpr std::string_view opt_key_Right = "opt_key_Right";
inline constexpr std::string_view opt_key_Up = "opt_key_Up";
inline constexpr std::string_view opt_key_Down = "opt_key_Down";
inline constexpr std::string_view opt_key_Run = "opt_key_Run";
inline constexpr std::string_view opt_key_Punch = "opt_key_Punch";
inline constexpr std::string_view opt_key_Kick = "opt_key_Kick";
inline constexpr std::string_view opt_key_Defend = "opt_key_Defend";
inline constexpr std::string_view opt_key_Jump = "opt_key_Jump";
inline constexpr std::string_view opt_key_Special = "opt_key_Special";
inline constexpr std::string_view opt_key_Dodge = "opt_key_Dodge";
inline constexpr std::string_view opt_key_Pause = "opt_key_Pause";
inline constexpr std::string_view opt_pad_Left = "opt_pad_Left";
inline constexpr std::string_view opt_pad_Right = "opt_pad_Right";
inline constexpr std::string_view opt_pad_Up = "opt_pad_Up";
inline constexpr std::string_view opt_pad_Down = "opt_pad_Down";
inline constexpr std::string_view opt_pad_Run = "opt_pad_Run";
inline constexpr std::string_view opt_pad_Punch = "opt_pad_Punch";
inline constexpr std::string_view opt_pad_Kick = "opt_pad_Kick";
inline constexpr std::string_view opt_pad_Defend = "opt_pad_Defend";
inline constexpr std::string_view opt_pad_Jump = "opt_pad_Jump";
inline constexpr std::string_view opt_pad_Special = "opt_pad_Special";
inline constexpr std::string_view opt_pad_Dodge = "opt_pad_Dodge";
inline constexpr std::string_view opt_pad_Pause = "opt_pad_Pause";
// One-shot flags.
inline constexpr std::string_view openSettings = "setingopen";
inline constexpr std::string_view openStore = "storeopen";
inline constexpr std::string_view settingsReturnToFighters = "setingcloseandbacktocharter";
inline constexpr std::string_view returnToLevels = "backtolevels";
inline constexpr std::string_view returnToFighters = "backtocharacter";
inline constexpr std::string_view storeReturnToLevels = "fromstoretolevels";
inline constexpr std::string_view cashAdAsked = "getcash";
inline constexpr std::string_view cashAdEarned = "yesgotcash";
inline constexpr std::string_view doubleAdAsked = "doublerew";
inline constexpr std::string_view doubleAdEarned = "getttingdoublereward";
inline constexpr std::string_view reviveEarned = "reawrdofhealth";
inline constexpr std::string_view resumeCountdown = "resumecoroutine";
inline constexpr std::string_view reviveDeclined = "noreawrdofhealth";
inline constexpr std::string_view timeRanOut = "duetotime";
// The longest combo the player has landed in any level (only ever raised).
inline constexpr std::string_view bestCombo = "bestcombo";

inline constexpr std::string_view all[] = {
    cash,
    levelsUnlocked,
    chosenFighter,
    ownsFighter1,
    ownsFighter2,
    ownsFighter3,
    ownsFighter4,
    chosenLevel,
    musicOff,
    soundOff,
    openSettings,
    openStore,
    settingsReturnToFighters,
    returnToLevels,
    returnToFighters,
    storeReturnToLevels,
    cashAdAsked,
    cashAdEarned,
    doubleAdAsked,
    doubleAdEarned,
    reviveEarned,
    resumeCountdown,
    reviveDeclined,
    timeRanOut,
    bestCombo,
};

// The settings' own keys, beside the progress.
inline constexpr std::string_view settings[] = {
    opt_musicvolume, opt_effectsvolume,  opt_touchsize,   opt_touchopacity, opt_fullscreen, opt_quality,
    opt_framecap,    opt_reduceflashing, opt_reduceshake, opt_largehudtext, opt_key_Left,   opt_key_Right,
    opt_key_Up,      opt_key_Down,       opt_key_Run,     opt_key_Punch,    opt_key_Kick,   opt_key_Defend,
    opt_key_Jump,    opt_key_Pause,      opt_pad_Left,    opt_pad_Right,    opt_pad_Up,     opt_pad_Down,
    opt_pad_Run,     opt_pad_Punch,      opt_pad_Kick,    opt_pad_Defend,   opt_pad_Jump,   opt_pad_Pause,
    opt_vibration,   opt_key_Special,    opt_key_Dodge,   opt_pad_Special,  opt_pad_Dodge,
};
} // namespace keys

// Messages sent by method name.
namespace messages {
inline constexpr eng::Message Death{"Death"};
inline constexpr eng::Message Deathbytime{"Deathbytime"};
inline constexpr eng::Message Revive{"Revive"};
inline constexpr eng::Message ItemInRange{"ItemInRange"};
inline constexpr eng::Message ItemOutOfRange{"ItemOutOfRange"};
inline constexpr eng::Message showPunchHint{"fakepunchactive"};
inline constexpr eng::Message hidePunchHint{"fakepunchdeeeactive"};
inline constexpr eng::Message CheckForHit{"CheckForHit"};
inline constexpr eng::Message Ready{"Ready"};
// From a unit's clips to its animator, at a blow's hit frame and at the end of an action.
inline constexpr eng::Message AnimHit{"AnimHit"};
inline constexpr eng::Message AnimReady{"AnimReady"};
// To a weapon on the ground, from the fighter that picks it up.
inline constexpr eng::Message OnPickup{"OnPickup"};

} // namespace messages

// Screens of the screen manager.
namespace screens {
inline constexpr std::string_view HUD = "HUD";
inline constexpr std::string_view revivepanel = "revivepanel";
inline constexpr std::string_view GameOver = "GameOver";
inline constexpr std::string_view LevelComplete = "LevelComplete";
// The settings' touch layout: the street's touch buttons shown to be moved and sized.
inline constexpr std::string_view touchlayoutpanel = "touchlayoutpanel";
inline constexpr std::string_view touchlayoutpreview = "touchlayoutpreview";
} // namespace screens

// Scenes by name; the level scenes are named by their numbers. Their build indices come from
// the tables (state/game_tables.hpp).
namespace scenes {
inline constexpr std::string_view Splash = "Splash";
inline constexpr std::string_view MainMenu = "MainMenu";
inline constexpr std::string_view CharacterSelection = "CharacterSelection";
inline constexpr std::string_view LevelSelection = "LevelSelection";
inline constexpr std::string_view Survival = "Survival";
inline constexpr std::string_view Training = "Training";
} // namespace scenes

// Object tags and names that components look up.
namespace tags {
// Player and Enemy are also layer names further down. The texts are equal but the uses differ, so
// take the constant from the namespace that fits the lookup.
inline constexpr std::string_view Player = "Player";
inline constexpr std::string_view UI = "UI";
inline constexpr std::string_view gamesounds = "gamesounds";
inline constexpr std::string_view Enemy = "Enemy";
} // namespace tags

namespace names {
inline constexpr std::string_view music = "music";
} // namespace names

// Physics layers.
namespace layers {
// Separate from the tags of the same text, so a layer can be renamed without touching the tag.
inline constexpr std::string_view Enemy = "Enemy";
inline constexpr std::string_view DestroyableObject = "DestroyableObject";
inline constexpr std::string_view Environment = "Environment";
inline constexpr std::string_view Player = "Player";
} // namespace layers

// Animator switches (the clips themselves and their triggers are in state/clips.hpp).
namespace anim {
inline constexpr std::string_view StandUp = "StandUp";
inline constexpr std::string_view Defend = "Defend";
inline constexpr std::string_view Run = "Run";
inline constexpr std::string_view Walk = "Walk";
inline constexpr std::string_view Death = "Death";
inline constexpr std::string_view Holding = "Holding";
inline constexpr std::string_view JumpKickActive = "JumpKickActive";
inline constexpr std::string_view isGrounded = "isGrounded";
} // namespace anim

// Input actions.
namespace actions {
inline constexpr std::string_view Punch = "Punch";
inline constexpr std::string_view Kick = "Kick";
inline constexpr std::string_view Defend = "Defend";
inline constexpr std::string_view Jump = "Jump";
inline constexpr std::string_view Run = "Run";
inline constexpr std::string_view Left = "Left";
inline constexpr std::string_view Right = "Right";
inline constexpr std::string_view Up = "Up";
inline constexpr std::string_view Down = "Down";
inline constexpr std::string_view Special = "Special";
inline constexpr std::string_view Dodge = "Dodge";
// Every action the fighter takes from the player, as scripts and the dispatcher name them.
inline constexpr std::string_view fighter[] = {Punch, Kick, Defend, Jump,    Run,  Left,
                                               Right, Up,   Down,   Special, Dodge};
// Has no row among the bindable actions, so asking PlayerSettings for its key or pad button by
// name gives KeyCode::None.
inline constexpr std::string_view WeaponAttack = "WeaponAttack";
// Not a dispatcher action: the key that pauses a level, bound in the settings like the others.
inline constexpr std::string_view Pause = "Pause";
} // namespace actions
