/*
 * Drives fighter browsing around one index, shown: the arrows and portrait clicks move it, and
 * onFrame redraws the labels and the buy and select buttons from it and the store. Handlers
 * therefore write state and leave most of the text to the next frame. onStart connects the
 * portraits and restores the stored choice, while the input subscription lasts from onEnable to
 * onDisable. Selecting, going back, settings and the store button each start a routine that fades
 * out and loads another scene.
 */
#include "frontend/character_select_screen.hpp"

#include "brawler/fighter_portrait.hpp"
#include "brawler/input_dispatcher.hpp"
#include "brawler/screen_fader.hpp"
#include "engine/object.hpp"
#include "engine/store.hpp"
#include "engine/ui.hpp"
#include "engine/world.hpp"
#include "frontend/toast.hpp"
#include "services/ad_placements.hpp"
#include "services/analytics_events.hpp"
#include "services/analytics_log.hpp"
#include "services/click_sound.hpp"
#include "state/game_tables.hpp"
#include "state/keys.hpp"

namespace {
void setText(const eng::Ref<eng::Label>& l, const std::string& text) {
    if (eng::Label* label = l.get()) {
        label->text = text;
    }
}
void setActive(const eng::ObjectRef& r, bool on) {
    if (eng::Object* o = r.get()) {
        o->setActive(on);
    }
}
} // namespace

void CharacterSelectScreen::onEnable() {
    if (!subscribed_) {
        // The callback holds a bare this, so the subscription has to end in onDisable. sub_ is the
        // handle for that, and subscribed_ keeps a second enable from adding another one.
        sub_ = world().service<InputEvents>().onAction(
            [this](const std::string& a, BUTTONSTATE s) { OnInputEvent(a, s); });
        subscribed_ = true;
    }
}

void CharacterSelectScreen::onDisable() {
    if (subscribed_) {
        world().service<InputEvents>().unsubscribe(sub_);
        subscribed_ = false;
    }
}

void CharacterSelectScreen::hideAll() {
    for (const eng::ObjectRef& c : characters) {
        setActive(c, false);
    }
}

void CharacterSelectScreen::showCurrent() {
    if (shown >= 0 && shown < static_cast<std::int32_t>(characters.size())) {
        setActive(characters[static_cast<std::size_t>(shown)], true);
    }
}

void CharacterSelectScreen::onStart() {
    Analytics::log(world(), events::Characterselection_loaded);
    if (AdsManager* ads = AdsManager::get(world())) {
        ads->RequestBannerAd();
    }
    for (const auto& p : portraits) {
        if (FighterPortrait* fp = p.get()) {
            // The portrait keeps the callback, so it holds a Ref and does nothing once the screen
            // is gone. The index is copied now: a later change of playerIndex is not seen.
            eng::Ref<CharacterSelectScreen> self(this);
            const std::int32_t index = fp->playerIndex;
            // A portrait shows its fighter, with that fighter's price and figures.
            fp->onClick = [self, index](const eng::PrefabRef& f) {
                if (CharacterSelectScreen* s = self.get()) {
                    s->SelectPlayer(f);
                    s->showFighter(index);
                }
            };
        }
    }
    // showCurrent only turns one object on, so any that the scene's build left active must be
    // hidden first.
    hideAll();
    shown = store().read(keys::chosenFighter);
    // Only this screen writes the key, always in range; anything else shows the first fighter.
    if (!gameTables(world()).isFighter(shown) || shown >= static_cast<std::int32_t>(characters.size())) {
        shown = 0;
    }
    showCurrent();
}

// An empty purchase key marks a fighter that is owned from the start; otherwise the value stored
// under the key must be exactly 1, which buyPressed writes. An index outside the tables is not
// owned.
bool CharacterSelectScreen::owned(int index) const {
    const GameTables& tables = gameTables(world());
    if (!tables.isFighter(index)) {
        return false;
    }
    const std::string& key = tables.fighter(index).purchaseKey;
    return key.empty() || store().read(key) == 1;
}

std::int32_t CharacterSelectScreen::price(int index) const {
    return gameTables(world()).fighter(index).price;
}

// Polls the store instead of being told of changes: after buyPressed writes the ownership, the
// next frame swaps the buy button for the select button and the price for PURCHASED. A fighter
// without a purchase key keeps its price label.
void CharacterSelectScreen::onFrame() {
    setText(cashLabel, "$" + std::to_string(store().read(keys::cash)));
    if (!gameTables(world()).isFighter(shown)) {
        return;
    }
    const FighterFacts& f = gameTables(world()).fighter(shown);
    if (owned(shown)) {
        setActive(selectButton, true);
        setActive(buyButton, false);
        setText(priceTag, f.purchaseKey.empty() ? f.priceLabel : "PURCHASED");
    } else {
        setActive(selectButton, false);
        setActive(buyButton, true);
        setText(priceTag, f.priceLabel);
    }
    setText(healthLabel, std::to_string(f.health));
    setText(damageLabel, std::to_string(f.damage));
    if (static_cast<std::size_t>(shown) < characternames.size()) {
        setText(nameLabel, characternames[static_cast<std::size_t>(shown)]);
    }
}

void CharacterSelectScreen::showFighter(std::int32_t index) {
    if (index < 0 || index >= static_cast<std::int32_t>(characters.size()) ||
        !gameTables(world()).isFighter(index)) {
        return;
    }
    hideAll();
    shown = index;
    setActive(nextArrow, shown < static_cast<std::int32_t>(characters.size()) - 1);
    setActive(backArrow, shown > 0);
    showCurrent();
}

// Stops at the last character instead of wrapping. With 4 characters, a press at 2 gives 3, hides
// the next arrow and shows the back arrow; another press leaves 3. The old object is hidden before
// the index moves, as showCurrent only knows the new one.
void CharacterSelectScreen::nextFighterPressed() {
    ClickSound::click();
    hideAll();
    const auto n = static_cast<std::int32_t>(characters.size());
    if (shown >= 0) {
        if (shown <= n - 2) {
            shown += 1;
        }
        if (shown == n - 1) {
            setActive(nextArrow, false);
        }
        if (shown >= 1) {
            setActive(backArrow, true);
        }
    }
    log().info(std::to_string(shown));
    showCurrent();
}

// Mirrors nextFighterPressed: a press at 1 gives 0 and hides the back arrow, and a press at 0
// leaves the index alone.
void CharacterSelectScreen::previousFighterPressed() {
    ClickSound::click();
    hideAll();
    const auto n = static_cast<std::int32_t>(characters.size());
    if (shown >= 1) {
        if (shown <= n - 1) {
            shown -= 1;
        }
        if (shown <= n - 2) {
            setActive(nextArrow, true);
        }
        if (shown == 0) {
            setActive(backArrow, false);
        }
    } else {
        setActive(nextArrow, true);
        if (shown == 0) {
            setActive(backArrow, false);
        }
    }
    log().info(std::to_string(shown));
    showCurrent();
}

void CharacterSelectScreen::buyPressed() {
    ClickSound::click();
    const int k = shown;
    const GameTables& tables = gameTables(world());
    // A fighter without a purchase key has nothing to buy, and the empty key must not reach the
    // write below.
    if (!tables.isFighter(k) || tables.fighter(k).purchaseKey.empty()) {
        return;
    }
    eng::Store& s = store();
    const std::int32_t cash = s.read(keys::cash);
    const std::int32_t cost = price(k);
    if (cash >= cost) {
        Analytics::log(world(), tables.fighter(k).purchaseSuccess);
        // The cash and the ownership go together: one transaction, so a crash keeps both or neither.
        s.write({{keys::cash, cash - cost}, {tables.fighter(k).purchaseKey, 1}});
        setActive(newFighterBanner, true);
        invoke(kHideNewFighterBanner, 1.0);
    } else {
        Analytics::log(world(), tables.fighter(k).purchaseClick);
        const std::string name = static_cast<std::size_t>(k) < characternames.size()
                                     ? characternames[static_cast<std::size_t>(k)]
                                     : "";
        // With a price of 500 and 300 in cash the toast asks for $200 more. The subtraction runs
        // in 64 bits, so it cannot overflow.
        toast(world(), "You need $" + std::to_string(std::int64_t{cost} - cash) + " more for " +
                           (name.empty() ? "this fighter" : name));
    }
}

void CharacterSelectScreen::hideNewFighterBanner() {
    setActive(newFighterBanner, false);
}

void CharacterSelectScreen::selectPressed() {
    ClickSound::click();
    Analytics::log(world(), gameTables(world()).fighter(shown).selected);
    // Stored before the routine starts, so the choice is in place ahead of the scene change;
    // onStart reads it on the next visit.
    store().write(keys::chosenFighter, shown);
    startRoutine(kToLevelSelection);
}

// The scene pointer is kept across the waits, so the text must outlive the routine; the callers
// pass string literals. The fader's object is activated before Fade is called on it. Inside a
// frame, loadScene only records the request, and the load runs after that frame's steps.
eng::Routine CharacterSelectScreen::leave(const char* scene) {
    hideAll();
    co_await eng::waitSeconds(0.0);
    if (ScreenFader* f = fader.get()) {
        f->object().setActive(true);
        f->Fade(FadeKind::Out, 1.3f, 0.0f);
    }
    co_await eng::waitSeconds(2.0);
    world().loadScene(scene);
}

eng::Routine CharacterSelectScreen::toLevelSelection() {
    return leave("LevelSelection");
}
eng::Routine CharacterSelectScreen::backToMainMenu() {
    return leave("MainMenu");
}

void CharacterSelectScreen::backPressed() {
    ClickSound::click();
    startRoutine(kBackToMainMenu);
}

void CharacterSelectScreen::settingsPressed() {
    ClickSound::click();
    // Both flags go in one write, and the way out is the one backPressed takes. storePressed works
    // alike with its own pair of keys.
    store().write({{keys::openSettings, 1}, {keys::settingsReturnToFighters, 1}});
    startRoutine(kBackToMainMenu);
}

void CharacterSelectScreen::storePressed() {
    ClickSound::click();
    store().write({{keys::openStore, 1}, {keys::returnToFighters, 1}});
    startRoutine(kBackToMainMenu);
}

// Sets the global prefab only; the stored index is written by selectPressed.
void CharacterSelectScreen::SelectPlayer(const eng::PrefabRef& fighter) {
    GlobalGameSettings::Player1Prefab = fighter;
}

void CharacterSelectScreen::OnInputEvent(const std::string& action, BUTTONSTATE buttonState) {
    if (buttonState != BUTTONSTATE::PRESS || portraits.empty() || (action != "Left" && action != "Right")) {
        return;
    }
    std::size_t selected = 0;
    for (std::size_t i = 0; i < portraits.size(); ++i) {
        if (FighterPortrait* p = portraits[i].get(); p && p->Selected) {
            selected = i;
            break;
        }
    }
    if (FighterPortrait* p = portraits[selected].get()) {
        p->ShowSelected(false);
    }
    // Signed, so that Left from 0 gives -1 and fails the range test where an unsigned index would
    // wrap round. With no portrait selected the count starts from 0, so Right goes to portrait 1.
    const std::ptrdiff_t next = static_cast<std::ptrdiff_t>(selected) + (action == "Left" ? -1 : 1);
    if (next >= 0 && next < static_cast<std::ptrdiff_t>(portraits.size())) {
        if (FighterPortrait* p = portraits[static_cast<std::size_t>(next)].get()) {
            p->OnClick();
        }
    }
}

// Built on the first call and shared by every instance. Methods are called by these strings, so an
// odd spelling must stay unless the users of the name change with it.
const eng::MethodTable* CharacterSelectScreen::methods() const {
    static const eng::MethodTable t = eng::Methods<CharacterSelectScreen>()
                                          .on("nextcharacter", &CharacterSelectScreen::nextFighterPressed)
                                          .on("beckcharacter", &CharacterSelectScreen::previousFighterPressed)
                                          .on("selectcharbut", &CharacterSelectScreen::selectPressed)
                                          .on("buybut", &CharacterSelectScreen::buyPressed)
                                          .on("backbutton", &CharacterSelectScreen::backPressed)
                                          .on("settingbutton", &CharacterSelectScreen::settingsPressed)
                                          .on("store1button", &CharacterSelectScreen::storePressed)
                                          .on(kHideNewFighterBanner)
                                          .routine(kToLevelSelection)
                                          .routine(kBackToMainMenu)
                                          .build();
    return &t;
}
