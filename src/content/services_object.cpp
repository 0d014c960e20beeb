#include "content/services_object.hpp"

#include "engine/audio.hpp"
#include "engine/object.hpp"
#include "engine/world.hpp"
#include "level/buttonssoundsclip.hpp"
#include "services/AdsManager.hpp"
#include "services/AnalyticsInitializationProcess.hpp"
#include "services/RewardedAdsScript.hpp"
#include "services/ToastFactory.hpp"

namespace content {

void buildRunServices(eng::World& w) {
    eng::Object& o = w.create("adsmanager");
    auto& second = o.add<RewardedAdsScript>();
    auto& ads = o.add<AdsManager>();
    ads.rass = &second;
    o.add<AnalyticsInitializationProcess>();
    o.add<ToastFactory>();
    o.add<adskelto>();

    eng::Object& click = w.create("clicksound");
    auto& src = click.add<eng::AudioSource>();
    src.clip = "click";
    click.add<buttonssoundsclip>().butonclipssouce = &src;
}

} // namespace content
