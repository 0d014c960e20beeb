/*
 * Builds the level list from two stored numbers, the last chosen level and the number unlocked,
 * and leaves for another scene on a press. onStart sets the page, highlight, buttons, focus and
 * lock hints once; after that, onFrame only keeps the music's mute in step with the store. Each
 * way out runs as a named routine through fadeAndLoad, and leaving() looks for those names so that
 * a second press cannot start another. Levels count from 1, the lists from 0.
 */
#include "frontend/level_select_screen.hpp"

#include "engine/audio.hpp"
#include "engine/object.hpp"
#include "engine/store.hpp"
#include "engine/ui.hpp"
#include "engine/world.hpp"
#include "frontend/menu_fader.hpp"
#include "frontend/toast.hpp"
#include "services/ad_placements.hpp"
#include "services/analytics_events.hpp"
#include "services/analytics_log.hpp"
#include "services/click_sound.hpp"
#include "state/keys.hpp"

#include <algorithm>
#include <charconv>
#include <optional>

namespace {
// A whole decimal number and nothing else.
std::optional<std::int32_t> decimal(std::string_view s) {
    std::int32_t v = 0;
    const char* b = s.data();
    const char* e = b + s.size();
    // Overflow sets ec, and leftover text leaves p short of e, so "12a" and "99999999999" both
    // give nothing. A leading minus is accepted: "-1" gives -1.
    auto [p, ec] = std::from_chars(b, e, v);
    if (s.empty() || ec != std::errc() || p != e) {
        return std::nullopt;
    }
    return v;
}
} // namespace

void LevelSelectScreen::onStart() {
    // performLoad does not reset the time scale, so a value set in the previous scene would carry
    // over.
    world().setTimeScale(1.0f);
    Analytics::log(world(), events::Levelselection_loaded);
    if (AdsManager* ads = AdsManager::get(world())) {
        ads->RequestBannerAd();
    }
    eng::Store& s = store();
    if (eng::Label* l = cashLabel.get()) {
        l->text = "$" + std::to_string(s.read(keys::cash));
    }
    log().info(std::to_string(s.read(keys::levelsUnlocked)));
    for (const eng::ObjectRef& m : levelLocks) {
        if (eng::Object* o = m.get()) {
            o->setActive(false);
        }
    }
    if (s.read(keys::chosenLevel) == 0) {
        s.write(keys::chosenLevel, 1);
    }
    // With 6 levels a page, level 7 gives (7 - 1) / 6 = page 1, and level 6 gives page 0.
    const std::int32_t last = s.read(keys::chosenLevel);
    // The page that holds the level played last.
    showPage(last >= 1 && levelsAPage > 0 ? static_cast<std::size_t>(last - 1) / levelsAPage : 0);
    if (last >= 1 && last <= static_cast<std::int32_t>(levelLocks.size())) {
        if (eng::Object* o = levelLocks[static_cast<std::size_t>(last - 1)].get()) {
            o->setActive(true);
        }
        if (static_cast<std::size_t>(last - 1) < levelImages.size()) {
            if (eng::Image* img = levelImages[static_cast<std::size_t>(last - 1)].get()) {
                img->sprite = highlightSprite;
            }
        }
    }
    // The bound is inclusive: 0 unlocked opens button 0, which is level 1, and 3 unlocked opens
    // levels 1 to 4. Buttons are only switched on here, so a shut one has to start out not
    // interactable.
    for (std::int32_t i = 0; i <= s.read(keys::levelsUnlocked); ++i) {
        if (i >= static_cast<std::int32_t>(levelButtons.size())) {
            break;
        }
        if (eng::Button* b = levelButtons[static_cast<std::size_t>(i)].get()) {
            b->interactable = true;
        }
    }
    // The keyboard's and the pad's focus starts on the newest street open: the one to play.
    const auto newest = static_cast<std::size_t>(std::max(0, s.read(keys::levelsUnlocked)));
    for (std::size_t i = 0; i < levelButtons.size(); ++i) {
        if (eng::Button* b = levelButtons[i].get()) {
            // Capped at the last button: 12 unlocked with 10 buttons focuses index 9. The body
            // runs only when there are buttons, so size() - 1 cannot wrap.
            b->preferredFocus = i == std::min(newest, levelButtons.size() - 1);
        }
    }
    // A lock shows on every button that stayed shut.
    for (std::size_t i = 0; i < lockHints.size(); ++i) {
        eng::Object* lock = lockHints[i].get();
        // Reads what the unlocking loop has set, so it must come after it. A hint without a button
        // is hidden.
        const eng::Button* b = i < levelButtons.size() ? levelButtons[i].get() : nullptr;
        if (lock) {
            lock->setActive(b && !b->interactable);
        }
    }
}

void LevelSelectScreen::showPage(std::size_t page) {
    // A page past the end becomes the last one, which lets nextPagePressed add 1 unchecked.
    page_ = pages.empty() ? 0 : std::min(page, pages.size() - 1);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        if (eng::Object* o = pages[i].get()) {
            o->setActive(i == page_);
        }
    }
    if (eng::Object* o = nextPageButton.get()) {
        o->setActive(page_ + 1 < pages.size());
    }
    if (eng::Object* o = previousPageButton.get()) {
        o->setActive(page_ > 0);
    }
}

void LevelSelectScreen::nextPagePressed() {
    ClickSound::click();
    showPage(page_ + 1);
}

void LevelSelectScreen::previousPagePressed() {
    ClickSound::click();
    // page_ is unsigned: 0 - 1 would wrap to a huge number and be cut to the last page.
    showPage(page_ == 0 ? 0 : page_ - 1);
}

void LevelSelectScreen::onFrame() {
    if (!musicSource) {
        if (eng::Object* m = world().findByName(names::music)) {
            musicSource = m->get<eng::AudioSource>();
        }
    }
    if (eng::AudioSource* m = musicSource.get()) {
        m->setMute(store().read(keys::musicOff) == 1);
    }
}

// Covers the three routines that leave the screen. A new one has to be added here, or presses
// during it would be let through.
bool LevelSelectScreen::leaving() const {
    return routineRunning(kEnterLevel) || routineRunning(kBackToFighters) || routineRunning(kBackToMainMenu);
}

void LevelSelectScreen::levelPressed(std::string lev) {
    // The screen is already on its way out (its fade and wait, or an ad over them): a press that
    // comes meanwhile would show another ad and count another press.
    if (leaving()) {
        return;
    }
    ClickSound::click();
    if (AdsManager* ads = AdsManager::get(world())) {
        ads->showMenuInterstitial();
    }
    const auto n = decimal(lev);
    if (!n) {
        log().error("level button: '" + lev + "' is not a level number; nothing is loaded");
        return;
    }
    chosen = *n;
    store().write(keys::chosenLevel, *n);
    // The number's text is also the scene name: "4" loads scene "4". The routine takes an
    // argument, so it is built here and started under the name of kEnterLevel, which leaving()
    // checks.
    startRoutine(std::string(kEnterLevel), enterLevel(lev));
    // The routine now counts as leaving, so this flag lets logLevelPressed count the same press.
    countPress_ = true;
}

// The scene name is taken by value because it must live in the routine across the wait.
eng::Routine LevelSelectScreen::fadeAndLoad(std::string scene, double wait) {
    if (MenuFader* f = fader.get()) {
        f->object().setActive(true);
        f->Fade(FADE::FadeOut, 1.3f, 0.0f);
    }
    co_await eng::waitSeconds(wait);
    if (!world().loadScene(scene)) {
        log().error("level selection: no scene named '" + scene + "'");
    }
}

eng::Routine LevelSelectScreen::enterLevel(std::string lev) {
    return fadeAndLoad(std::move(lev), 3.0);
}
eng::Routine LevelSelectScreen::backToFighters() {
    return fadeAndLoad(std::string(scenes::CharacterSelection), 2.0);
}
eng::Routine LevelSelectScreen::backToMainMenu() {
    return fadeAndLoad(std::string(scenes::MainMenu), 2.0);
}

void LevelSelectScreen::logLevelPressed(std::string levenum) {
    // The tile's press that started the street counts (it runs before this); later ones do not.
    const bool counted = !leaving() || countPress_;
    // Cleared on each call, so the flag is good for one press: the first passes, and a second
    // during the fade finds it false and leaving() true.
    countPress_ = false;
    if (!counted) {
        return;
    }
    Analytics::log(world(), levenum);
}

void LevelSelectScreen::backPressed() {
    if (leaving()) {
        return;
    }
    ClickSound::click();
    startRoutine(kBackToFighters);
}

void LevelSelectScreen::settingsPressed() {
    if (leaving()) {
        return;
    }
    ClickSound::click();
    store().write({{keys::openSettings, 1}, {keys::returnToLevels, 1}});
    startRoutine(kBackToMainMenu);
}

void LevelSelectScreen::storePressed() {
    if (leaving()) {
        return;
    }
    ClickSound::click();
    store().write({{keys::openStore, 1}, {keys::storeReturnToLevels, 1}});
    startRoutine(kBackToMainMenu);
}

void LevelSelectScreen::lockedLevelPressed(std::string lev) {
    ClickSound::click();
    const auto n = decimal(lev);
    // Level 1 has no level before it. For "5" the toast names level 4.
    if (!n || *n < 2) {
        return;
    }
    toast(world(), "Level " + lev + " opens when you complete level " + std::to_string(*n - 1));
}

// kEnterLevel is absent because it needs the level as an argument; levelPressed starts it
// directly.
const eng::MethodTable* LevelSelectScreen::methods() const {
    static const eng::MethodTable t = eng::Methods<LevelSelectScreen>()
                                          .on("levelbuttonscen", &LevelSelectScreen::levelPressed)
                                          .on("analyticslevels", &LevelSelectScreen::logLevelPressed)
                                          .on("backbutton", &LevelSelectScreen::backPressed)
                                          .on("settingbutton", &LevelSelectScreen::settingsPressed)
                                          .on("store2button", &LevelSelectScreen::storePressed)
                                          .on("lockedlevel", &LevelSelectScreen::lockedLevelPressed)
                                          .on("nextlevelpage", &LevelSelectScreen::nextPagePressed)
                                          .on("previouslevelpage", &LevelSelectScreen::previousPagePressed)
                                          .routine(kBackToFighters)
                                          .routine(kBackToMainMenu)
                                          .build();
    return &t;
}
