/*
 * Connects the run's test ad networks to the world and sets how they answer. The constructor names
 * the placement of each configured unit, ties full-screen ads to the game clock and drives the
 * networks from the end of each frame.
 */
#include "services/ad_services.hpp"

#include "engine/world.hpp"
#include "services/service_config.hpp"

AdServices::AdServices(eng::World& world) : world_(world) {
    ads_.setPlacement(std::string(config::generalInterstitialUnit), "general");
    ads_.setPlacement(std::string(config::menuInterstitialUnit), "menu");
    ads_.setPlacement(std::string(config::splashInterstitialUnit), "splash");
    ads_.setPlacement(std::string(config::rewardedUnit), "rewarded");
    ads_.setPlacement(std::string(config::bannerUnit), "banner");
    ads_.setPlacement(std::string(config::rectangleUnit), "rectangle");
    // This callback and the frame hook capture this, so the object must stay at one address for as
    // long as either can run.
    ads_.onCover = [this](bool covered) { world_.clock().setSuspended(covered); };
    // Real seconds keep running while an ad suspends game time, so an ad that ends by itself can
    // still reach its end.
    world_.addHook(eng::Hook::FrameEnd, [this] { ads_.frame(world_.clock().realSeconds()); });
}

sdk::AdNetworks& AdServices::networksOf(eng::World& world) {
    // Shared by all worlds without ad services, and static so that the returned reference stays
    // valid.
    static sdk::NullAdNetworks none;
    AdServices* s = world.find<AdServices>();
    return s ? s->networks() : none;
}

void AdServices::configure(Mode mode) {
    switch (mode) {
    case Mode::Scripted:
        // Each case replaces all the settings together, so nothing of an earlier mode is left
        // over.
        ads_.settings = {0.0, sdk::Fill::Pending, 0.0};
        break;
    case Mode::Play:
        ads_.settings = {1.0, sdk::Fill::Ready, 0.0};
        break;
    case Mode::Demo:
        ads_.settings = {0.5, sdk::Fill::Ready, 3.0};
        break;
    }
}
