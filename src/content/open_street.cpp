/*
 * Sets up a level without waves of its own: street, camera, input, sounds and spawn, built from
 * the first level's row or a default row if there are none. One trigger box then spans the street
 * and serves both the camera and the FightArea service.
 */
#include "brawler/fight_area.hpp"
#include "brawler/input_dispatcher.hpp"
#include "brawler/level_init.hpp"
#include "combat/camera_follow.hpp"
#include "content/game_tables.hpp"
#include "content/street_parts.hpp"
#include "engine/object.hpp"
#include "engine/physics.hpp"
#include "engine/world.hpp"

namespace content {

void openStreet(eng::World& w, const char* area, float streetEnd) {
    const Tables& tables = tablesOf(w);
    static const LevelRow none;
    const LevelRow& first = tables.levels.empty() ? none : tables.levels.front();
    buildStreet(w, first, streetEnd);
    CameraFollow& follow = buildCamera(w, first.camera, streetEnd);
    w.create("input").add<InputManager>();
    w.create("levelinit").add<LevelInit>();
    buildSounds(w, 1);
    buildSpawn(w);

    eng::Object& zone = w.create(area);
    // The street runs towards negative x, so streetEnd must be negative for the width to be
    // positive. With -60 the centre is -26 and the box reaches from -56 to 4.
    zone.setPosition({0.5f * streetEnd + 4.0f, 1.0f, 0.0f});
    auto& box = zone.add<eng::BoxCollider>();
    box.size = {-streetEnd, 2.0f, 8.0f};
    box.isTrigger = true;
    follow.CurrentAreaCollider = &box;
    w.service<FightArea>().area = eng::Ref<eng::BoxCollider>(&box);
}

} // namespace content
