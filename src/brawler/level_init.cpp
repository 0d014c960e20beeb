/*
 * Publishes a level's settings for shared use and applies their time scale.
 */
#include "brawler/level_init.hpp"

#include "engine/world.hpp"

void LevelInit::onCreate() {
    current = settings;
    world().setTimeScale(settings.timeScale);
}
