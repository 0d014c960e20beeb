#pragma once

#include "engine/math.hpp"
#include "engine/ref.hpp"

#include <cstdint>
#include <vector>

namespace eng {
class World;
}
class EnemyAI;

// The roster of the run: the active enemies in the order they became active, the switches that
// hold for every enemy, and the attack tokens that keep the crowd from striking all at once.
class EnemyManager {
public:
    explicit EnemyManager(eng::World& world) : world_(world) {}

    std::vector<EnemyAI*> activeEnemies() const;
    void add(EnemyAI* e);
    void remove(EnemyAI* e);

    // A new attempt: AI on, the player alive, no tokens out.
    void reset();
    void DisableAllEnemyAI();
    void EnableAllEnemyAI();
    void PlayerHasDied();
    void PlayerIsActive();
    bool aiEnabled() const { return aiEnabled_; }
    // Held still from outside the game (a test, a tool) until released, across levels too.
    void setHeld(bool held) { held_ = held; }
    bool held() const { return held_; }
    bool playerDead() const { return playerDead_; }

    // A grace for the fighter (after a revive): for `seconds` of game time from now, and again
    // from the moment the crowd is let loose, enemies keep their distance and hand out no tokens.
    void startGrace(float seconds);
    bool inGrace() const;

    int maxAttackers = 2;
    bool takeToken(EnemyAI* e);
    void giveBackToken(EnemyAI* e);
    int tokensOut() const;
    bool hasToken(const EnemyAI* e) const;
    // Whether another token holder has its attack spot on this side of the fighter.
    bool sideTaken(const EnemyAI* e, float side) const;

    // Where an enemy without a token waits: its own place on a ring around the fighter at
    // `fighter`, in the order the waiting enemies stand around it, the ring turning slowly so that
    // they circle. Wider during a grace.
    eng::Vec3 waitSpot(const EnemyAI* e, eng::Vec3 fighter) const;
    float waitRadiusX = 2.6f;
    float waitRadiusZ = 1.7f;
    // A push away from the other enemies standing too close, about 0..1.5 per axis.
    eng::Vec3 separation(const EnemyAI* e) const;
    float personalSpace = 1.0f;

    // Off: every query walks the whole roster, as the check that the crowd's index changes no
    // answer.
    void setIndexed(bool on) { indexed_ = on; }

private:
    // The active enemies in order, as activeEnemies() lists them, without making the list.
    template <class F>
    void forEachActive(F&& f) const;

    eng::World& world_;
    std::vector<eng::Ref<EnemyAI>> enemies_;
    std::vector<eng::Ref<EnemyAI>> attackers_;
    bool aiEnabled_ = true;
    bool held_ = false;
    bool playerDead_ = false;
    double graceUntil_ = -1.0;
    float graceLength_ = 0.0f;
    bool indexed_ = true;
    // Counts changes of the roster and of who holds a token.
    std::uint64_t changes_ = 1;

    // The ring of the last waitSpot: every waiting enemy asks within one frame with the same
    // crowd in the same places, so the angles and their order are worked out once for all of
    // them (the same sums in the same order, so the places are exactly those of a fresh count).
    struct RingInput {
        const EnemyAI* e;
        float x;
        float z;
        bool operator==(const RingInput&) const = default;
    };
    void makeRing(const std::vector<RingInput>& in, eng::Vec3 fighter, float rx, float rz) const;
    struct Waiting {
        const EnemyAI* e;
        float angle;
    };
    mutable std::vector<Waiting> ring_;
    mutable std::vector<Waiting> ringNext_;
    // Where each of the last ring's or taking's places went, while the next is put in order.
    mutable std::vector<std::uint32_t> seed_;
    std::size_t ringPlace(const EnemyAI* e) const;
    mutable std::vector<RingInput> ringIn_;
    mutable eng::Vec3 ringFighter_{0.0f};
    mutable float ringRx_ = 0.0f;
    mutable float ringRz_ = 0.0f;
    mutable std::vector<const EnemyAI*> ringOrder_;
    // Which ring this is, as the enemies on it are stamped with it.
    mutable std::uint64_t ringStamp_ = 0;
    mutable float ringBase_ = 0.0f;
    mutable std::vector<RingInput> scratch_;

    // The crowd as it stands, taken once and kept while neither the world's change count nor the
    // roster's moves: the active enemies in roster order with their places and tokens, the same
    // by their x (for the neighbours of separation); the waiting ones as the ring takes them.
    // Usable when every one is a root object standing at a finite x and z (a child's place is not
    // counted by the world; a NaN breaks the order on x and passes the walk's tests): else every
    // query walks.
    struct Member {
        EnemyAI* e;
        eng::Vec3 p;
        bool token;
    };
    struct Standing {
        bool built = false;
        bool usable = false;
        std::uint64_t worldChanges = 0;
        std::uint64_t rosterChanges = 0;
        std::vector<Member> members;
        std::uint64_t stamp = 0; // as its members are stamped with it
        std::vector<std::uint32_t> byX;
        std::vector<float> xs; // their x and z in that order, packed for the search
        std::vector<float> zs;
        std::vector<RingInput> waiting;
        // Whether ringIn_ holds exactly `waiting`, so that the ring needs no comparing.
        bool ringIsWaiting = false;
    };
    const Standing* standing() const;
    const Member* memberOf(const Standing& s, const EnemyAI* e) const;
    mutable Standing standing_;
    mutable std::vector<std::uint64_t> near_; // separation's marks, a bit for each in the crowd
    eng::Vec3 waitSpotWalk(const EnemyAI* e, eng::Vec3 fighter, float rx, float rz) const;
    eng::Vec3 separationWalk(const EnemyAI* e) const;
};
