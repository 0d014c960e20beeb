/*
 * Runs the fighter selection screen around cs, the index of the fighter on show, which is shared
 * by the character objects, their names and the game tables. onStart restores it from the store,
 * and the arrow buttons and portrait clicks move it. onFrame redraws cash, price, figures and the
 * buy or select button from the store, so a purchase needs no refresh of its own. Selecting saves
 * cs, and each way out runs a routine that fades and then loads a scene.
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
#include "level/click_sound.hpp"
#include "services/ad_placements.hpp"
#include "services/analytics_events.hpp"
#include "services/analytics_log.hpp"
#include "state/game_tables.hpp"
#include "state/keys.hpp"

namespace {
// A reference that is unset or whose label is gone is skipped, so the callers need no checks.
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

// The callback holds a raw this, so onDisable has to unsubscribe it. The flag keeps the two calls
// paired, with one subscription at a time.
void UICharSelection::onEnable() {
    if (!subscribed_) {
        sub_ = world().service<InputEvents>().onAction(
            [this](const std::string& a, BUTTONSTATE s) { OnInputEvent(a, s); });
        subscribed_ = true;
    }
}

void UICharSelection::onDisable() {
    if (subscribed_) {
        world().service<InputEvents>().unsubscribe(sub_);
        subscribed_ = false;
    }
}

void UICharSelection::hideAll() {
    for (const eng::ObjectRef& c : characters) {
        setActive(c, false);
    }
}

// With cs out of range nothing is shown, which after hideAll leaves the screen without a fighter.
void UICharSelection::showCurrent() {
    if (cs >= 0 && cs < static_cast<std::int32_t>(characters.size())) {
        setActive(characters[static_cast<std::size_t>(cs)], true);
    }
}

void UICharSelection::onStart() {
    Analytics::log(world(), events::Characterselection_loaded);
    if (AdsManager* ads = AdsManager::get(world())) {
        ads->RequestBannerAd();
    }
    for (const auto& p : portraits) {
        if (FighterPortrait* fp = p.get()) {
            // The handler is kept by the portrait, so it holds a checked reference to the screen
            // instead of this, and does nothing once the screen is gone.
            eng::Ref<UICharSelection> self(this);
            const std::int32_t index = fp->playerIndex;
            // A portrait shows its fighter, with that fighter's price and figures.
            fp->onClick = [self, index](const eng::PrefabRef& f) {
                if (UICharSelection* s = self.get()) {
                    s->SelectPlayer(f);
                    s->showFighter(index);
                }
            };
        }
    }
    hideAll();
    cs = store().read(keys::players);
    // Only this screen writes the key, always in range; anything else shows the first fighter.
    if (!gameTables(world()).isFighter(cs) || cs >= static_cast<std::int32_t>(characters.size())) {
        cs = 0;
    }
    showCurrent();
}

// An empty purchase key marks a fighter that is free from the start. Otherwise only a stored 1, as
// written by buybut, counts as owned.
bool UICharSelection::owned(int index) const {
    const GameTables& tables = gameTables(world());
    if (!tables.isFighter(index)) {
        return false;
    }
    const std::string& key = tables.fighter(index).purchaseKey;
    return key.empty() || store().read(key) == 1;
}

std::int32_t UICharSelection::price(int index) const {
    return gameTables(world()).fighter(index).price;
}

void UICharSelection::onFrame() {
    setText(scoretext, "$" + std::to_string(store().read(keys::score)));
    // The table is indexed with cs below, so an index it does not know ends the step after the
    // cash is drawn.
    if (!gameTables(world()).isFighter(cs)) {
        return;
    }
    const FighterFacts& f = gameTables(world()).fighter(cs);
    if (owned(cs)) {
        setActive(slectbutton, true);
        setActive(buybutton, false);
        // A free fighter keeps its own price label; only one that was bought reads PURCHASED.
        setText(pricesshowtext, f.purchaseKey.empty() ? f.priceLabel : "PURCHASED");
    } else {
        setActive(slectbutton, false);
        setActive(buybutton, true);
        setText(pricesshowtext, f.priceLabel);
    }
    setText(healthshowtext, std::to_string(f.health));
    setText(damageshowtext, std::to_string(f.damage));
    // The names are a list of their own and may be shorter than the table, hence the separate
    // check.
    if (static_cast<std::size_t>(cs) < characternames.size()) {
        setText(nameshowtext, characternames[static_cast<std::size_t>(cs)]);
    }
}

void UICharSelection::showFighter(std::int32_t index) {
    // Checked before anything is hidden, so a bad index leaves the current fighter on show.
    if (index < 0 || index >= static_cast<std::int32_t>(characters.size()) ||
        !gameTables(world()).isFighter(index)) {
        return;
    }
    hideAll();
    cs = index;
    // With four characters, index 0 shows only the next arrow, index 3 only the back arrow, and 1
    // and 2 show both.
    setActive(nextchar, cs < static_cast<std::int32_t>(characters.size()) - 1);
    setActive(backchar, cs > 0);
    showCurrent();
}

// Steps forward without wrapping. All characters are hidden first, so showCurrent has just one to
// turn on, whether or not cs moved.
void UICharSelection::nextcharacter() {
    buttonssoundsclip::click();
    hideAll();
    const auto n = static_cast<std::int32_t>(characters.size());
    if (cs >= 0) {
        // With four characters, cs 2 becomes 3, which hides the next arrow and shows the back one;
        // another press leaves cs at 3.
        if (cs <= n - 2) {
            cs += 1;
        }
        if (cs == n - 1) {
            setActive(nextchar, false);
        }
        if (cs >= 1) {
            setActive(backchar, true);
        }
    }
    log().info(std::to_string(cs));
    showCurrent();
}

void UICharSelection::beckcharacter() {
    buttonssoundsclip::click();
    hideAll();
    const auto n = static_cast<std::int32_t>(characters.size());
    // With four characters, cs 3 becomes 2 and the next arrow returns; cs 1 becomes 0 and the back
    // arrow goes. At 0 there is no step, only the arrows are set.
    if (cs >= 1) {
        if (cs <= n - 1) {
            cs -= 1;
        }
        if (cs <= n - 2) {
            setActive(nextchar, true);
        }
        if (cs == 0) {
            setActive(backchar, false);
        }
    } else {
        setActive(nextchar, true);
        if (cs == 0) {
            setActive(backchar, false);
        }
    }
    log().info(std::to_string(cs));
    showCurrent();
}

// Fighters outside the table and free ones have nothing to buy, so the press ends after the click
// sound.
void UICharSelection::buybut() {
    buttonssoundsclip::click();
    const int k = cs;
    const GameTables& tables = gameTables(world());
    if (!tables.isFighter(k) || tables.fighter(k).purchaseKey.empty()) {
        return;
    }
    eng::Store& s = store();
    const std::int32_t cash = s.read(keys::score);
    const std::int32_t cost = price(k);
    // Cash equal to the price is enough and leaves a balance of 0.
    if (cash >= cost) {
        Analytics::log(world(), tables.fighter(k).purchaseSuccess);
        // The cash and the ownership go together: one transaction, so a crash keeps both or neither.
        s.write({{keys::score, cash - cost}, {tables.fighter(k).purchaseKey, 1}});
        setActive(partilcesffects, true);
        // The effect is switched off a second later through the method table, by name.
        invoke(kCloseparicle, 1.0);
    } else {
        Analytics::log(world(), tables.fighter(k).purchaseClick);
        const std::string name = static_cast<std::size_t>(k) < characternames.size()
                                     ? characternames[static_cast<std::size_t>(k)]
                                     : "";
        // The difference is taken in 64 bits so that it cannot overflow. With 300 in cash and a
        // price of 500, the message asks for $200 more.
        toast(world(), "You need $" + std::to_string(std::int64_t{cost} - cash) + " more for " +
                           (name.empty() ? "this fighter" : name));
    }
}

void UICharSelection::closeparicle() {
    setActive(partilcesffects, false);
}

void UICharSelection::selectcharbut() {
    buttonssoundsclip::click();
    Analytics::log(world(), gameTables(world()).fighter(cs).selected);
    // onStart reads this key back, so the screen opens on the same fighter next time.
    store().write(keys::players, cs);
    startRoutine(kLevelslectionbut);
}

// The coroutine keeps only the pointer across its waits, so scene must outlive them; the callers
// pass string literals.
eng::Routine UICharSelection::leave(const char* scene) {
    hideAll();
    co_await eng::waitSeconds(0.0);
    if (ScreenFader* f = fader.get()) {
        f->object().setActive(true);
        // The fade is started but not awaited; the fixed wait below gives it time before the load.
        // Without a fader the wait is the same.
        f->Fade(FadeKind::Out, 1.3f, 0.0f);
    }
    co_await eng::waitSeconds(2.0);
    // During a frame loadScene only records the request, and the world carries it out at the end
    // of that frame.
    world().loadScene(scene);
}

eng::Routine UICharSelection::levelslectionbut() {
    return leave("LevelSelection");
}
eng::Routine UICharSelection::backtomainmenu() {
    return leave("MainMenu");
}

void UICharSelection::backbutton() {
    buttonssoundsclip::click();
    startRoutine(kBacktomainmenu);
}

void UICharSelection::settingbutton() {
    buttonssoundsclip::click();
    // Written together and before the routine starts, so both flags are in the store by the time
    // the next scene is built.
    store().write({{keys::setingopen, 1}, {keys::setingcloseandbacktocharter, 1}});
    startRoutine(kBacktomainmenu);
}

void UICharSelection::store1button() {
    buttonssoundsclip::click();
    store().write({{keys::storeopen, 1}, {keys::backtocharacter, 1}});
    startRoutine(kBacktomainmenu);
}

// The choice is held outside the component, so it does not go away with this screen.
void UICharSelection::SelectPlayer(const eng::PrefabRef& fighter) {
    GlobalGameSettings::Player1Prefab = fighter;
}

void UICharSelection::OnInputEvent(const std::string& action, BUTTONSTATE buttonState) {
    if (buttonState != BUTTONSTATE::PRESS || portraits.empty() || (action != "Left" && action != "Right")) {
        return;
    }
    // When no portrait is marked selected, the first one counts as such, so Right then clicks the
    // second.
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
    // Signed, so that Left from portrait 0 gives -1 and fails the range check instead of wrapping
    // to a huge index.
    const std::ptrdiff_t next = static_cast<std::ptrdiff_t>(selected) + (action == "Left" ? -1 : 1);
    if (next >= 0 && next < static_cast<std::ptrdiff_t>(portraits.size())) {
        if (FighterPortrait* p = portraits[static_cast<std::size_t>(next)].get()) {
            p->OnClick();
        }
    }
}

// Buttons, delayed calls and routines reach these methods by name, so a name has to match its
// callers exactly, odd spelling included. The table is built once, on first use, and shared by all
// instances.
const eng::MethodTable* UICharSelection::methods() const {
    static const eng::MethodTable t = eng::Methods<UICharSelection>()
                                          .on("nextcharacter", &UICharSelection::nextcharacter)
                                          .on("beckcharacter", &UICharSelection::beckcharacter)
                                          .on("selectcharbut", &UICharSelection::selectcharbut)
                                          .on("buybut", &UICharSelection::buybut)
                                          .on("backbutton", &UICharSelection::backbutton)
                                          .on("settingbutton", &UICharSelection::settingbutton)
                                          .on("store1button", &UICharSelection::store1button)
                                          .on(kCloseparicle)
                                          .routine(kLevelslectionbut)
                                          .routine(kBacktomainmenu)
                                          .build();
    return &t;
}
