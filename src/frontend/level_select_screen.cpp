/*
 * Prepares the level buttons from saved progress and turns a press into a fade followed by a scene
 * load. On start the stored unlock index opens buttons, the last level played is marked, and locks
 * cover the buttons that stayed shut. Leaving goes through fadeAndLoad, with only the scene name
 * and the wait differing. Requests to the main menu, such as opening its settings, travel as flags
 * in the store that are written before the scene changes.
 */
#include "frontend/level_select_screen.hpp"

#include "engine/audio.hpp"
#include "engine/object.hpp"
#include "engine/store.hpp"
#include "engine/ui.hpp"
#include "engine/world.hpp"
#include "frontend/menu_fader.hpp"
#include "frontend/toast.hpp"
#include "level/click_sound.hpp"
#include "services/ad_placements.hpp"
#include "services/analytics_events.hpp"
#include "services/analytics_log.hpp"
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
    // from_chars stops at the first character it cannot use, so "12a" yields 12 but leaves p short
    // of e and is refused. A number too large for 32 bits is reported in ec. A minus sign is
    // accepted, so negative results are possible.
    auto [p, ec] = std::from_chars(b, e, v);
    if (s.empty() || ec != std::errc() || p != e) {
        return std::nullopt;
    }
    return v;
}
} // namespace

void levelManager::onStart() {
    world().setTimeScale(1.0f);
    Analytics::log(world(), events::Levelselection_loaded);
    if (AdsManager* ads = AdsManager::get(world())) {
        ads->RequestBannerAd();
    }
    eng::Store& s = store();
    if (eng::Label* l = scoretext.get()) {
        l->text = "$" + std::to_string(s.read(keys::score));
    }
    log().info(std::to_string(s.read(keys::levelunlock)));
    for (const eng::ObjectRef& m : butonchildiamge) {
        if (eng::Object* o = m.get()) {
            o->setActive(false);
        }
    }
    // Level numbers in fiif start at 1, so 0 stands for nothing recorded and becomes level 1. The
    // lists start at 0: a stored 3 marks entry 2.
    if (s.read(keys::fiif) == 0) {
        s.write(keys::fiif, 1);
    }
    const std::int32_t last = s.read(keys::fiif);
    if (last >= 1 && last <= static_cast<std::int32_t>(butonchildiamge.size())) {
        if (eng::Object* o = butonchildiamge[static_cast<std::size_t>(last - 1)].get()) {
            o->setActive(true);
        }
        // This list may be shorter than butonchildiamge, so it has its own bounds check.
        if (static_cast<std::size_t>(last - 1) < butonorigsp.size()) {
            if (eng::Image* img = butonorigsp[static_cast<std::size_t>(last - 1)].get()) {
                img->sprite = sppp;
            }
        }
    }
    // levelunlock is a zero-based index and the loop includes it: a stored 2 opens buttons 0, 1
    // and 2. This has to run before the lock loop, which reads interactable back.
    for (std::int32_t i = 0; i <= s.read(keys::levelunlock); ++i) {
        if (i >= static_cast<std::int32_t>(unlokbut.size())) {
            break;
        }
        if (eng::Button* b = unlokbut[static_cast<std::size_t>(i)].get()) {
            b->interactable = true;
        }
    }
    // The keyboard's and the pad's focus starts on the newest street open: the one to play.
    const auto newest = static_cast<std::size_t>(std::max(0, s.read(keys::levelunlock)));
    // The clamp keeps the focus on a real button: with 10 buttons and a stored 12, button 9 gets
    // it. size() - 1 cannot wrap, because the body runs only when the list has an entry.
    for (std::size_t i = 0; i < unlokbut.size(); ++i) {
        if (eng::Button* b = unlokbut[i].get()) {
            b->preferredFocus = i == std::min(newest, unlokbut.size() - 1);
        }
    }
    // A lock shows on every button that stayed shut.
    for (std::size_t i = 0; i < levellocks.size(); ++i) {
        eng::Object* lock = levellocks[i].get();
        const eng::Button* b = i < unlokbut.size() ? unlokbut[i].get() : nullptr;
        if (lock) {
            // A lock with no matching button is hidden, since b is null then.
            lock->setActive(b && !b->interactable);
        }
    }
}

void levelManager::onFrame() {
    // Looked up by name each frame until the source is found; from then on the reference is
    // reused.
    if (!musicbg) {
        if (eng::Object* m = world().findByName(names::music)) {
            musicbg = m->get<eng::AudioSource>();
        }
    }
    if (eng::AudioSource* m = musicbg.get()) {
        m->setMute(store().read(keys::on_mus_but) == 1);
    }
}

void levelManager::levelbuttonscen(std::string lev) {
    buttonssoundsclip::click();
    if (AdsManager* ads = AdsManager::get(world())) {
        ads->showmenuinter();
    }
    // The text is checked before anything is stored, so a button with a bad argument leaves the
    // last level played as it was.
    const auto n = decimal(lev);
    if (!n) {
        log().error("level button: '" + lev + "' is not a level number; nothing is loaded");
        return;
    }
    lll = *n;
    // onStart reads this to mark the level on the next visit. The scene itself is asked for by the
    // original text: "07" would store 7 but load a scene named "07".
    store().write(keys::fiif, *n);
    startRoutine(std::string(kLevelsselce), levelsselce(lev));
}

// The scene name is taken by value so that the coroutine owns it across the wait; a reference
// could dangle by the time loadScene runs.
eng::Routine levelManager::fadeAndLoad(std::string scene, double wait) {
    if (myuifader* f = fader.get()) {
        f->object().setActive(true);
        f->Fade(FADE::FadeOut, 1.3f, 0.0f);
    }
    // Both waits in use, 2.0 and 3.0 seconds, are longer than the 1.3 second fade, which leaves
    // time for it to finish before the scene goes.
    co_await eng::waitSeconds(wait);
    if (!world().loadScene(scene)) {
        log().error("level selection: no scene named '" + scene + "'");
    }
}

eng::Routine levelManager::levelsselce(std::string lev) {
    return fadeAndLoad(std::move(lev), 3.0);
}
eng::Routine levelManager::backtocahracmenu() {
    return fadeAndLoad(std::string(scenes::CharacterSelection), 2.0);
}
eng::Routine levelManager::backtomainmenu() {
    return fadeAndLoad(std::string(scenes::MainMenu), 2.0);
}

void levelManager::analyticslevels(std::string levenum) {
    Analytics::log(world(), levenum);
}

void levelManager::backbutton() {
    buttonssoundsclip::click();
    startRoutine(kBacktocahracmenu);
}

void levelManager::settingbutton() {
    buttonssoundsclip::click();
    // Two flags with two readers: the main menu's onFrame opens the settings on setingopen, and
    // closing them there returns to this screen because of backtolevels.
    store().write({{keys::setingopen, 1}, {keys::backtolevels, 1}});
    startRoutine(kBacktomainmenu);
}

void levelManager::store2button() {
    buttonssoundsclip::click();
    // Works like settingbutton, with the store panel: storeopen opens it and fromstoretolevels
    // brings the player back.
    store().write({{keys::storeopen, 1}, {keys::fromstoretolevels, 1}});
    startRoutine(kBacktomainmenu);
}

void levelManager::lockedlevel(std::string lev) {
    buttonssoundsclip::click();
    const auto n = decimal(lev);
    // Level 1 has no level before it to name, so the toast starts at 2; for "5" it names level 4.
    if (!n || *n < 2) {
        return;
    }
    toast(world(), "Level " + lev + " opens when you complete level " + std::to_string(*n - 1));
}

const eng::MethodTable* levelManager::methods() const {
    // Built on the first call and shared by all instances. The routine levelsselce is not listed,
    // as it needs an argument; levelbuttonscen starts it directly.
    static const eng::MethodTable t = eng::Methods<levelManager>()
                                          .on("levelbuttonscen", &levelManager::levelbuttonscen)
                                          .on("analyticslevels", &levelManager::analyticslevels)
                                          .on("backbutton", &levelManager::backbutton)
                                          .on("settingbutton", &levelManager::settingbutton)
                                          .on("store2button", &levelManager::store2button)
                                          .on("lockedlevel", &levelManager::lockedlevel)
                                          .routine(kBacktocahracmenu)
                                          .routine(kBacktomainmenu)
                                          .build();
    return &t;
}
