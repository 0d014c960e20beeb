/*
 * Sets up the smallest world in which a fighter can be played: a floor, an input dispatcher and
 * the fighter itself, with helpers for buttons, targets and blows. Time moves only through frames,
 * so a test decides exactly how many steps lie between two actions. Pointers and references handed
 * out belong to the world and end with the Arena.
 */
#pragma once

#include "brawler/health_system.hpp"
#include "brawler/input_dispatcher.hpp"
#include "brawler/unit.hpp"
#include "brawler/unit_animator.hpp"
#include "combat/fighter_controller.hpp"
#include "content/units.hpp"
#include "engine/input.hpp"
#include "engine/object.hpp"
#include "engine/physics.hpp"
#include "engine/world.hpp"
#include "state/keys.hpp"

#include <functional>
#include <string>
#include <vector>

// Something on the enemy layer that only counts the blows it takes.
class Dummy : public eng::Component, public Damageable {
public:
    // Keeps the pointers as received, so a test can check which damage object arrived as well as
    // how many.
    std::vector<DamageObjectPtr> blows;
    void Hit(DamageObjectPtr d) override { blows.push_back(std::move(d)); }
};

// A street floor, an input dispatcher and fighter 0 standing at the origin facing Right (-X).
struct Arena {
    eng::World world;
    eng::Object* fighter = nullptr;
    PlayerCombat* pc = nullptr;

    // `configure` sets the fighter's configuration before its start step, as a scene editor would.
    explicit Arena(const std::function<void(PlayerCombat&)>& configure = {}) {
        eng::Object& g = world.create("ground");
        g.setLayer(eng::Physics::layer("Environment"));
        // Half of the height of 1 lies above the centre, so the top of the floor is at y = 0.
        g.setPosition({0, -0.5f, 0});
        g.add<eng::BoxCollider>().size = {200, 1, 20};
        world.create("input").add<InputManager>();
        fighter = &content::makeFighter(world, 0, {0, 0, 0});
        pc = fighter->get<PlayerCombat>();
        if (configure) {
            configure(*pc);
        }
        // Runs the start steps and lets the fighter settle for half a second, so configure has to
        // come first.
        frames(30);
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            world.runFrame();
        }
    }
    void hold(std::string_view action) { world.input().setButton(action, true); }
    void release(std::string_view action) { world.input().setButton(action, false); }
    // Two frames, so that press and release are each seen and a following tap counts as a new
    // press.
    void tap(std::string_view action) {
        hold(action);
        frames(1);
        release(action);
        frames(1);
    }
    UNITSTATE state() const { return pc->state(); }
    Dummy& dummy(eng::Vec3 at) {
        eng::Object& o = world.create("dummy");
        o.setLayer(eng::Physics::layer("Enemy"));
        o.setPosition(at);
        o.add<eng::BoxCollider>().size = {0.6f, 1.8f, 0.6f};
        o.get<eng::BoxCollider>()->center = {0, 0.9f, 0};
        return o.add<Dummy>();
    }
    DamageObjectPtr blow(std::int32_t damage, eng::Object* from, bool knockDown = false) const {
        auto d = std::make_shared<DamageObject>(damage, from ? from->ref() : eng::ObjectRef{});
        d->knockDown = knockDown;
        return d;
    }
};
