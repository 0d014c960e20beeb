#pragma once

#include "engine/component.hpp"
#include "engine/keycode.hpp"
#include "engine/prefab.hpp"
#include "engine/ref.hpp"
#include "state/clips.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The records that the fighting code shares with the template's units, input, sound and
// screens. The enumeration values are stored and compared as integers: keep them exact.

enum class UNITSTATE : std::int32_t {
    IDLE = 0,
    WALK = 1,
    RUN = 2,
    JUMPING = 3,
    LAND = 4,
    JUMPKICK = 5,
    PUNCH = 6,
    KICK = 7,
    ATTACK = 8,
    DEFEND = 9,
    HIT = 10,
    DEATH = 11,
    THROW = 12,
    PICKUPITEM = 13,
    KNOCKDOWN = 14,
    KNOCKDOWNGROUNDED = 15,
    GROUNDPUNCH = 16,
    GROUNDKICK = 17,
    GROUNDHIT = 18,
    STANDUP = 19,
    USEWEAPON = 20,
    // The fighter holds an enemy, spins its special, or steps aside.
    GRAB = 21,
    SPECIAL = 22,
    DODGE = 23,
    // An enemy held by the fighter, flying from a throw, or kept up in the air by blows.
    GRABBED = 24,
    THROWN = 25,
    AIR = 26,
    // Dazed after a missed charge or a broken hold: open to anything for a moment.
    STUNNED = 27,
};

const char* toString(UNITSTATE state);

// The sign of the world X direction a unit faces: screen right is world -X, so Right is -1.
enum class DIRECTION : std::int32_t {
    Right = -1,
    Left = 1,
    Up = 2,
    Down = -2,
};

// Multiplies a facing into a distance or a push.
constexpr float sign(DIRECTION d) {
    return static_cast<float>(static_cast<std::int32_t>(d));
}

enum class BUTTONSTATE : std::int32_t {
    PRESS = 0,
    RELEASE = 5,
    HOLD = 10,
};

enum class INPUTTYPE : std::int32_t {
    KEYBOARD = 0,
    JOYPAD = 5,
    TOUCHSCREEN = 10,
};

enum class DEGENERATETYPE : std::int32_t {
    DEGENERATEONUSE = 0,
    DEGENERATEONHIT = 1,
};

// The fighter's current state, shared by its controllers.
class UnitState : public eng::Component {
public:
    UNITSTATE currentState = UNITSTATE::IDLE;

    void SetState(UNITSTATE state) {
        // Who is dead decides who counts in a crowd: the world's caches of it hear of the change.
        if ((state == UNITSTATE::DEATH) != (currentState == UNITSTATE::DEATH)) {
            noteChange();
        }
        currentState = state;
    }
};

// One attack. Shared by reference between whoever delivers it and everyone it strikes.
class DamageObject {
public:
    DamageObject(std::int32_t damage_, eng::ObjectRef inflictor_) : damage(damage_), inflictor(inflictor_) {}

    Clip animTrigger;
    std::int32_t damage;
    float duration = 1.0f;
    float comboResetTime = 0.5f;
    float forwardForce = 0.0f;
    float knockBackForce = 0.0f;
    std::string hitSFX;
    bool knockDown = false;
    bool slowMotionEffect = false;
    bool DefenceOverride = false;
    bool isGroundAttack = false;
    // Lifts a light enemy into the air instead of knocking it down (the end of a combo, the special).
    bool launches = false;
    // Physics steps (1/50 s) the striker and the struck stand still for when it lands; 0 leaves
    // it to the blow's weight (hitStopSteps).
    std::int32_t hitStop = 0;
    std::string animationClip;
    float animationSpeed = 1.0f;
    float CollSize = 0.0f;
    float collDistance = 0.0f;
    float collHeight = 0.0f;
    float hitTime = 0.0f;
    eng::ObjectRef inflictor;
};

using DamageObjectPtr = std::shared_ptr<DamageObject>;

// One key binding of the input dispatcher.
struct InputControl {
    std::string Action;
    INPUTTYPE inputType = INPUTTYPE::KEYBOARD;
    eng::KeyCode key = eng::KeyCode::None;
};

// The settings asset applied when a level starts.
struct GameSettings {
    float timeScale = 1.0f;
    std::int32_t framerate = 60;
    bool showFPSCounter = false;
    float MusicVolume = 0.7f;
    float SFXVolume = 0.9f;
};

struct LevelData {
    std::string levelTitle;
    std::string levelSprite;
    std::string sceneToLoad;
    std::int32_t levelId = 0;
};

// Values that live for the whole run. Main thread only.
struct GlobalGameSettings {
    static inline eng::PrefabRef Player1Prefab;
    static inline std::vector<::LevelData> LevelData;
};

// One named entry of the sound player's library.
struct AudioItem {
    std::string name;
    float volume = 1.0f;
    float MinTimeBetweenCall = 0.0f;
    bool loop = false;
    std::vector<std::string> clip;
    float lastTimePlayed = 0.0f;
};

// One named screen of the screen manager.
struct UI_Screen {
    std::string UI_Name;
    eng::ObjectRef UI_Gameobject;
    bool showTouchControls = false;
};

// Marks the point from which the unit animator launches projectiles.
class ProjectileSpawnPos : public eng::Component {};

// Editor help text on a configuration field; no run-time behaviour.
struct HelpAttribute {
    explicit HelpAttribute(std::string text_) : text(std::move(text_)) {}
    std::string text;
};
