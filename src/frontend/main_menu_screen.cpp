#include "frontend/main_menu_screen.hpp"

#include "brawler/screen_fader.hpp"
#include "engine/audio.hpp"
#include "engine/object.hpp"
#include "engine/store.hpp"
#include "engine/ui.hpp"
#include "engine/world.hpp"
#include "frontend/toast.hpp"
#include "level/click_sound.hpp"
#include "services/ad_placements.hpp"
#include "services/analytics_events.hpp"
#include "services/analytics_log.hpp"
#include "services/platform_bridge.hpp"
#include "state/cash.hpp"
#include "state/keys.hpp"

void mainmenumanager::show(const eng::ObjectRef& o, bool on) {
    if (eng::Object* obj = o.get()) {
        obj->setActive(on);
    }
}

void mainmenumanager::onStart() {
    world().setTimeScale(1.0f);
    // A page cannot close itself: where the platform says so, no Quit that would do nothing.
    if (!Bridge::of(world()).canClose) {
        if (eng::Object* quit = world().findByName("quitbutton")) {
            quit->setActive(false);
        }
    }
    if (AdsManager* ads = AdsManager::get(world())) {
        ads->RequestBannerAd();
        ads->DestroyBanner1Ad();
        ads->DestroyInterstitialAd();
    }
    Analytics::log(world(), events::MainMenuSceneLoaded);
}

void mainmenumanager::onFrame() {
    if (!musicbg) {
        if (eng::Object* m = world().findByName(names::music)) {
            musicbg = m->get<eng::AudioSource>();
        }
    }
    eng::Store& s = store();
    const std::string cash = "$" + std::to_string(s.read(keys::score));
    if (eng::Label* l = scoretext.get()) {
        l->text = cash;
    }
    if (eng::Label* l = insidestorescoretext.get()) {
        l->text = cash;
    }
    if (s.read(keys::on_mus_but) == 1) {
        show(onobjectmusicbutton, false);
        show(offobjectmusicbutton, true);
        if (eng::AudioSource* m = musicbg.get()) {
            m->setMute(true);
        }
    } else {
        if (eng::AudioSource* m = musicbg.get()) {
            m->setMute(false);
        }
        show(onobjectmusicbutton, true);
        show(offobjectmusicbutton, false);
    }
    if (s.read(keys::on_sou_but) == 1) {
        show(onobjectsoundbutton, false);
        show(offobjectsoundbutton, true);
        world().audio().setPaused(true);
    } else {
        world().audio().setPaused(false);
        show(onobjectsoundbutton, true);
        show(offobjectsoundbutton, false);
    }
    if (s.read(keys::yesgotcash) == 1) {
        const std::int32_t cashNow = cash::add(s.read(keys::score), 50);
        s.write({{keys::score, cashNow}, {keys::getcash, 0}, {keys::yesgotcash, 0}});
    }
    if (s.read(keys::setingopen) == 1) {
        seetingsbutton();
        s.write(keys::setingopen, 0);
    }
    if (s.read(keys::storeopen) == 1) {
        storebutton();
        s.write(keys::storeopen, 0);
    }
    const auto activeObj = [](const eng::ObjectRef& r) { return r && r->activeInHierarchy(); };
    if (activeObj(setttingpanel) || activeObj(storepanel)) {
        show(char_tovan, false);
    }
}

void mainmenumanager::seetingsbutton() {
    buttonssoundsclip::click();
    if (AdsManager* ads = AdsManager::get(world())) {
        ads->RequestBannerAdside();
        ads->RequestRectangleBannerAd();
    }
    Analytics::log(world(), events::Setting);
    show(setttingpanel, true);
}

void mainmenumanager::applyetingsbutton() {
    buttonssoundsclip::click();
    if (AdsManager* ads = AdsManager::get(world())) {
        ads->RequestBannerAd();
        ads->DestroyBanner1Ad();
    }
    show(setttingpanel, false);
    eng::Store& s = store();
    if (s.read(keys::setingcloseandbacktocharter) == 1) {
        s.write(keys::setingcloseandbacktocharter, 0);
        show(char_tovan, false);
        loadcharacterscen();
    } else if (s.read(keys::backtolevels) == 1) {
        s.write(keys::backtolevels, 0);
        show(char_tovan, false);
        startRoutine(kLevelsload);
    } else {
        show(char_tovan, true);
    }
}

void mainmenumanager::storebutton() {
    buttonssoundsclip::click();
    Analytics::log(world(), events::StoreVisit);
    show(char_tovan, false);
    show(storepanel, true);
}

void mainmenumanager::closestorebutton() {
    buttonssoundsclip::click();
    eng::Store& s = store();
    if (s.read(keys::backtocharacter) == 1) {
        s.write(keys::backtocharacter, 0);
        show(char_tovan, false);
        loadcharacterscen();
    } else if (s.read(keys::fromstoretolevels) == 1) {
        s.write(keys::fromstoretolevels, 0);
        show(char_tovan, false);
        startRoutine(kLevelsload);
    } else {
        show(char_tovan, true);
        show(storepanel, false);
    }
}

void mainmenumanager::rewadedcsh() {
    buttonssoundsclip::click();
    Analytics::log(world(), events::FreeCoins);
    // A double-reward request that no ad consumed must not take this reward.
    store().write({{keys::doublerew, 0}, {keys::getcash, 1}});
    if (AdsManager* ads = AdsManager::get(world())) {
        ads->ShowRewardedAd();
    }
}

void mainmenumanager::leaveFade() {
    if (ScreenFader* f = fader.get()) {
        f->object().setActive(true);
    }
    show(char_tovan, false);
    if (ScreenFader* f = fader.get()) {
        f->Fade(FadeKind::Out, 1.3f, 0.0f);
    }
}

void mainmenumanager::loadcharacterscen() {
    buttonssoundsclip::click();
    startRoutine(kCharslection);
}

eng::Routine mainmenumanager::charslection() {
    if (AdsManager* ads = AdsManager::get(world())) {
        ads->showmenuinter();
    }
    Analytics::log(world(), events::PlayBtn);
    leaveFade();
    co_await eng::waitSeconds(2.0);
    world().loadScene(scenes::CharacterSelection);
}

eng::Routine mainmenumanager::levelsload() {
    Analytics::log(world(), events::PlayBtn);
    leaveFade();
    co_await eng::waitSeconds(2.0);
    world().loadScene(scenes::LevelSelection);
}

void mainmenumanager::onmusicbutton() {
    buttonssoundsclip::click();
    store().write(keys::on_mus_but, 0);
}

void mainmenumanager::offmusicbutton() {
    buttonssoundsclip::click();
    store().write(keys::on_mus_but, 1);
}

void mainmenumanager::onsoundbutton() {
    buttonssoundsclip::click();
    store().write(keys::on_sou_but, 0);
}

void mainmenumanager::offsoundbutton() {
    buttonssoundsclip::click();
    store().write(keys::on_sou_but, 1);
}

void mainmenumanager::quitsbutton() {
    buttonssoundsclip::click();
    if (AdsManager* ads = AdsManager::get(world())) {
        ads->RequestBannerAdside();
        ads->RequestRectangleBannerAd();
    }
    Analytics::log(world(), events::ExitBtn);
    show(quitpanel, true);
}

void mainmenumanager::yesquitsbutton() {
    world().quit();
}

void mainmenumanager::cancelsquitbutton() {
    buttonssoundsclip::click();
    if (AdsManager* ads = AdsManager::get(world())) {
        ads->RequestBannerAd();
        ads->DestroyBanner1Ad();
    }
    show(quitpanel, false);
}

void mainmenumanager::ratesu(std::string hhh) {
    buttonssoundsclip::click();
    Analytics::log(world(), events::RateUs);
    openPage(hhh);
}

void mainmenumanager::openPage(const std::string& address) {
    // The page opens outside the game: say so, or say that it could not.
    toast(world(),
          world().openAddress(address) ? "Opening the page in your browser" : "The page could not be opened");
}

void mainmenumanager::moregame(std::string hhh) {
    buttonssoundsclip::click();
    openPage(hhh);
}

void mainmenumanager::policygame(std::string hhh) {
    buttonssoundsclip::click();
    openPage(hhh);
}

void mainmenumanager::ads1(std::string uuurl) {
    buttonssoundsclip::click();
    openPage(uuurl);
}

void mainmenumanager::ads2(std::string uuurl) {
    buttonssoundsclip::click();
    openPage(uuurl);
}

void mainmenumanager::sharebutton() {
    shareStoreLink(Bridge::of(world()).java());
}

const eng::MethodTable* mainmenumanager::methods() const {
    static const eng::MethodTable t = eng::Methods<mainmenumanager>()
                                          .on("loadcharacterscen", &mainmenumanager::loadcharacterscen)
                                          .on("seetingsbutton", &mainmenumanager::seetingsbutton)
                                          .on("applyetingsbutton", &mainmenumanager::applyetingsbutton)
                                          .on("onmusicbutton", &mainmenumanager::onmusicbutton)
                                          .on("offmusicbutton", &mainmenumanager::offmusicbutton)
                                          .on("onsoundbutton", &mainmenumanager::onsoundbutton)
                                          .on("offsoundbutton", &mainmenumanager::offsoundbutton)
                                          .on("storebutton", &mainmenumanager::storebutton)
                                          .on("closestorebutton", &mainmenumanager::closestorebutton)
                                          .on("rewadedcsh", &mainmenumanager::rewadedcsh)
                                          .on("quitsbutton", &mainmenumanager::quitsbutton)
                                          .on("yesquitsbutton", &mainmenumanager::yesquitsbutton)
                                          .on("cancelsquitbutton", &mainmenumanager::cancelsquitbutton)
                                          .on("ratesu", &mainmenumanager::ratesu)
                                          .on("moregame", &mainmenumanager::moregame)
                                          .on("policygame", &mainmenumanager::policygame)
                                          .on("ads1", &mainmenumanager::ads1)
                                          .on("ads2", &mainmenumanager::ads2)
                                          .on("sharebutton", &mainmenumanager::sharebutton)
                                          .routine(kCharslection)
                                          .routine(kLevelsload)
                                          .build();
    return &t;
}
