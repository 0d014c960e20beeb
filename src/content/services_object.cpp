/*
 * Builds two objects: one carrying the ad, analytics and toast components, the other a click sound
 * with its audio source.
 */
#include "content/services_object.hpp"

#include "engine/audio.hpp"
#include "engine/object.hpp"
#include "engine/world.hpp"
#include "services/ad_placements.hpp"
#include "services/analytics_startup.hpp"
#include "services/click_sound.hpp"
#include "services/second_ad_network.hpp"
#include "services/toast_factory.hpp"

namespace content {

void buildRunServices(eng::World& w) {
    eng::Object& o = w.create("adsmanager");
    // Added before the manager because the manager is given its address; the click's source below
    // comes before ClickSound for the same reason.
    auto& second = o.add<SecondNetworkVideo>();
    auto& ads = o.add<AdsManager>();
    ads.rass = &second;
    o.add<AnalyticsInitializationProcess>();
    o.add<ToastFactory>();
    o.add<SecondNetworkRewards>();

    eng::Object& click = w.create("clicksound");
    auto& src = click.add<eng::AudioSource>();
    src.clip = "click";
    click.add<ClickSound>().clickSource = &src;
}

} // namespace content
