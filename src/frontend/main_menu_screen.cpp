/*
 * Runs the main menu by polling the store. Each frame it redraws the cash labels, the music and
 * sound buttons and the audio state from stored keys, so a handler only has to write a key and the
 * next frame shows the result. The same polling pays out the rewarded-ad cash and opens the
 * settings or store panel when a request key is set. Closing either panel checks further keys that
 * name a screen to return to, and if one is set the menu fades out towards it instead of staying.
 * Both ways out share one fade and load their scene two seconds after it starts.
 */
#include "frontend/main_menu_screen.hpp"

#include "brawler/screen_fader.hpp"
#include "engine/audio.hpp"
#include "engine/object.hpp"
#include "engine/store.hpp"
#include "engine/ui.hpp"
#include "engine/world.hpp"
#include "frontend/toast.hpp"
#include "services/ad_placements.hpp"
#include "services/analytics_events.hpp"
#include "services/analytics_log.hpp"
#include "services/click_sound.hpp"
#include "services/platform_bridge.hpp"
#include "state/cash.hpp"
#include "state/keys.hpp"

// An empty reference is skipped, so a scene may leave out any of the buttons and panels passed
// here.
void MainMenuScreen::show(const eng::ObjectRef& o, bool on) {
    if (eng::Object* obj = o.get()) {
        obj->setActive(on);
    }
}

void MainMenuScreen::onStart() {
    // Sets normal speed whatever the scale was before, so the menu does not depend on how the
    // previous scene left it.
    world().setTimeScale(1.0f);
    // A page cannot close itself: where the platform says so, no Quit that would do nothing.
    if (!Bridge::of(world()).canClose) {
        if (eng::Object* quit = world().findByName("quitbutton")) {
            quit->setActive(false);
        }
    }
    // The ads manager can be null, so each use of it on this screen sits behind such a check and
    // the rest of the handler runs without it.
    if (AdsManager* ads = AdsManager::get(world())) {
        ads->RequestBannerAd();
        ads->DestroyBanner1Ad();
        ads->DestroyInterstitialAd();
    }
    Analytics::log(world(), events::MainMenuSceneLoaded);
}

void MainMenuScreen::onFrame() {
    // The lookup is repeated each frame while the reference is empty, so the music object may turn
    // up after this screen has started. Until then the mute steps below are skipped.
    if (!musicSource) {
        if (eng::Object* m = world().findByName(names::music)) {
            musicSource = m->get<eng::AudioSource>();
        }
    }
    eng::Store& s = store();
    // Read before the reward further down is added, so cash paid in this frame appears in the
    // labels only on the next one.
    const std::string cash = "$" + std::to_string(s.read(keys::cash));
    if (eng::Label* l = cashLabel.get()) {
        l->text = cash;
    }
    if (eng::Label* l = storeCashLabel.get()) {
        l->text = cash;
    }
    // The key stores the off state: 1 mutes, and any other value lets the music be heard.
    // musicOnButton is the one visible while music is on, and musicOffButton while it is off.
    if (s.read(keys::musicOff) == 1) {
        show(musicOnButton, false);
        show(musicOffButton, true);
        if (eng::AudioSource* m = musicSource.get()) {
            m->setMute(true);
        }
    } else {
        if (eng::AudioSource* m = musicSource.get()) {
            m->setMute(false);
        }
        show(musicOnButton, true);
        show(musicOffButton, false);
    }
    // Same inverted flag as for music, but the effect is wider: this pauses the world's audio as a
    // whole, while the music key only mutes one source.
    if (s.read(keys::soundOff) == 1) {
        show(soundOnButton, false);
        show(soundOffButton, true);
        world().audio().setPaused(true);
    } else {
        world().audio().setPaused(false);
        show(soundOnButton, true);
        show(soundOffButton, false);
    }
    // The new cash and both cleared flags go into one write. If cashAdEarned stayed at 1, the 50
    // would be added again on the next frame.
    if (s.read(keys::cashAdEarned) == 1) {
        const std::int32_t cashNow = cash::add(s.read(keys::cash), 50);
        s.write({{keys::cash, cashNow}, {keys::cashAdAsked, 0}, {keys::cashAdEarned, 0}});
    }
    // The request is cleared once the panel is open. Left at 1, it would repeat the click, the ad
    // requests and the log entry on each frame.
    if (s.read(keys::openSettings) == 1) {
        settingsOpenPressed();
        s.write(keys::openSettings, 0);
    }
    if (s.read(keys::openStore) == 1) {
        storeOpenPressed();
        s.write(keys::openStore, 0);
    }
    // settingsOpenPressed leaves the fighters button alone, so this check is what hides it behind
    // that panel. Nothing here shows it again; that is up to the close handlers.
    const auto activeObj = [](const eng::ObjectRef& r) { return r && r->activeInHierarchy(); };
    if (activeObj(settingsPanel) || activeObj(storePanel)) {
        show(fightersButton, false);
    }
}

void MainMenuScreen::settingsOpenPressed() {
    ClickSound::click();
    if (AdsManager* ads = AdsManager::get(world())) {
        ads->RequestBannerAdside();
        ads->RequestRectangleBannerAd();
    }
    Analytics::log(world(), events::Setting);
    show(settingsPanel, true);
}

void MainMenuScreen::settingsClosePressed() {
    ClickSound::click();
    if (AdsManager* ads = AdsManager::get(world())) {
        ads->RequestBannerAd();
        ads->DestroyBanner1Ad();
    }
    show(settingsPanel, false);
    eng::Store& s = store();
    // The return key is cleared before leaving, so that a later close stays in the menu. The
    // fighters key is tested first: with both set, only that one is cleared and followed, and the
    // levels key waits for the next close.
    if (s.read(keys::settingsReturnToFighters) == 1) {
        s.write(keys::settingsReturnToFighters, 0);
        show(fightersButton, false);
        playPressed();
    } else if (s.read(keys::returnToLevels) == 1) {
        s.write(keys::returnToLevels, 0);
        show(fightersButton, false);
        startRoutine(kToLevels);
    } else {
        show(fightersButton, true);
    }
}

void MainMenuScreen::storeOpenPressed() {
    ClickSound::click();
    Analytics::log(world(), events::StoreVisit);
    show(fightersButton, false);
    show(storePanel, true);
}

// Only a plain close hides the store panel. When a return key is set, the panel stays up while the
// screen fades towards the other scene, unlike the settings panel, which is hidden in either case.
void MainMenuScreen::storeClosePressed() {
    ClickSound::click();
    eng::Store& s = store();
    if (s.read(keys::returnToFighters) == 1) {
        s.write(keys::returnToFighters, 0);
        show(fightersButton, false);
        playPressed();
    } else if (s.read(keys::storeReturnToLevels) == 1) {
        s.write(keys::storeReturnToLevels, 0);
        show(fightersButton, false);
        startRoutine(kToLevels);
    } else {
        show(fightersButton, true);
        show(storePanel, false);
    }
}

// Pays nothing itself. It marks the request before the ad is shown, and onFrame adds the cash once
// cashAdEarned reads 1.
void MainMenuScreen::freeCashPressed() {
    ClickSound::click();
    Analytics::log(world(), events::FreeCoins);
    // A double-reward request that no ad consumed must not take this reward.
    store().write({{keys::doubleAdAsked, 0}, {keys::cashAdAsked, 1}});
    if (AdsManager* ads = AdsManager::get(world())) {
        ads->ShowRewardedAd();
    }
}

// The object is switched on before Fade is called on it, as it may have been inactive while the
// menu was in use. Both callers wait 2 seconds before loading their scene, so a longer fade here
// needs longer waits there.
void MainMenuScreen::leaveFade() {
    if (ScreenFader* f = fader.get()) {
        f->object().setActive(true);
    }
    show(fightersButton, false);
    if (ScreenFader* f = fader.get()) {
        f->Fade(FadeKind::Out, 1.3f, 0.0f);
    }
}

void MainMenuScreen::playPressed() {
    ClickSound::click();
    startRoutine(kToFighters);
}

// Differs from toLevels in asking for the menu interstitial first. The click belongs to
// playPressed, which also serves the returns from the settings and the store.
eng::Routine MainMenuScreen::toFighters() {
    if (AdsManager* ads = AdsManager::get(world())) {
        ads->showMenuInterstitial();
    }
    Analytics::log(world(), events::PlayBtn);
    leaveFade();
    // Suspends only this routine, so frames go on and the fade can play. Loading at once would
    // replace the scene before the fade was seen.
    co_await eng::waitSeconds(2.0);
    world().loadScene(scenes::CharacterSelection);
}

eng::Routine MainMenuScreen::toLevels() {
    Analytics::log(world(), events::PlayBtn);
    leaveFade();
    co_await eng::waitSeconds(2.0);
    world().loadScene(scenes::LevelSelection);
}

// Writes the key and no more; the next onFrame unmutes the source and swaps the two buttons. The
// three handlers after this one work the same way.
void MainMenuScreen::musicOnPressed() {
    ClickSound::click();
    store().write(keys::musicOff, 0);
}

void MainMenuScreen::musicOffPressed() {
    ClickSound::click();
    store().write(keys::musicOff, 1);
}

void MainMenuScreen::soundOnPressed() {
    ClickSound::click();
    store().write(keys::soundOff, 0);
}

void MainMenuScreen::soundOffPressed() {
    ClickSound::click();
    store().write(keys::soundOff, 1);
}

// Opens the question only. The game ends in quitConfirmed, and quitCancelled hides the panel and
// asks for the menu's banner again.
void MainMenuScreen::quitPressed() {
    ClickSound::click();
    if (AdsManager* ads = AdsManager::get(world())) {
        ads->RequestBannerAdside();
        ads->RequestRectangleBannerAd();
    }
    Analytics::log(world(), events::ExitBtn);
    show(quitPanel, true);
}

void MainMenuScreen::quitConfirmed() {
    world().quit();
}

void MainMenuScreen::quitCancelled() {
    ClickSound::click();
    if (AdsManager* ads = AdsManager::get(world())) {
        ads->RequestBannerAd();
        ads->DestroyBanner1Ad();
    }
    show(quitPanel, false);
}

// The address comes in as the call's argument, as for the other link buttons, so none is kept in
// this class. openPage then tells the player whether it opened.
void MainMenuScreen::ratePressed(std::string url) {
    ClickSound::click();
    Analytics::log(world(), events::RateUs);
    openPage(url);
}

void MainMenuScreen::openPage(const std::string& address) {
    // The page opens outside the game: say so, or say that it could not.
    toast(world(),
          world().openAddress(address) ? "Opening the page in your browser" : "The page could not be opened");
}

void MainMenuScreen::moreGamesPressed(std::string url) {
    ClickSound::click();
    openPage(url);
}

void MainMenuScreen::policyPressed(std::string url) {
    ClickSound::click();
    openPage(url);
}

void MainMenuScreen::firstPromoPressed(std::string url) {
    ClickSound::click();
    openPage(url);
}

void MainMenuScreen::secondPromoPressed(std::string url) {
    ClickSound::click();
    openPage(url);
}

void MainMenuScreen::sharebutton() {
    shareStoreLink(Bridge::of(world()).java());
}

const eng::MethodTable* MainMenuScreen::methods() const {
    // The strings are the names under which the handlers are reached, so they must match the
    // callers letter for letter, whatever the C++ methods are called. The table is static: it is
    // built on the first call and shared by all instances.
    static const eng::MethodTable t = eng::Methods<MainMenuScreen>()
                                          .on("loadcharacterscen", &MainMenuScreen::playPressed)
                                          .on("seetingsbutton", &MainMenuScreen::settingsOpenPressed)
                                          .on("applyetingsbutton", &MainMenuScreen::settingsClosePressed)
                                          .on("onmusicbutton", &MainMenuScreen::musicOnPressed)
                                          .on("offmusicbutton", &MainMenuScreen::musicOffPressed)
                                          .on("onsoundbutton", &MainMenuScreen::soundOnPressed)
                                          .on("offsoundbutton", &MainMenuScreen::soundOffPressed)
                                          .on("storebutton", &MainMenuScreen::storeOpenPressed)
                                          .on("closestorebutton", &MainMenuScreen::storeClosePressed)
                                          .on("rewadedcsh", &MainMenuScreen::freeCashPressed)
                                          .on("quitsbutton", &MainMenuScreen::quitPressed)
                                          .on("yesquitsbutton", &MainMenuScreen::quitConfirmed)
                                          .on("cancelsquitbutton", &MainMenuScreen::quitCancelled)
                                          .on("ratesu", &MainMenuScreen::ratePressed)
                                          .on("moregame", &MainMenuScreen::moreGamesPressed)
                                          .on("policygame", &MainMenuScreen::policyPressed)
                                          .on("ads1", &MainMenuScreen::firstPromoPressed)
                                          .on("ads2", &MainMenuScreen::secondPromoPressed)
                                          .on("sharebutton", &MainMenuScreen::sharebutton)
                                          .routine(kToFighters)
                                          .routine(kToLevels)
                                          .build();
    return &t;
}
