#include "app/game_port.hpp"

#include "content/sound_bank.hpp"
#include "engine/input.hpp"
#include "engine/object.hpp"
#include "engine/ui.hpp"
#include "engine/world.hpp"
#include "level/focus_pause.hpp"
#include "level/level_play_manager.hpp"
#include "services/ad_services.hpp"
#include "services/platform_bridge.hpp"
#include "state/keys.hpp"
#include "state/level_round.hpp"
#include "state/player_settings.hpp"

#include <cmath>

namespace app {

namespace {

constexpr const char* kPause = "gamepausebutton";
constexpr const char* kResume = "ungamepausebutton";
constexpr auto kKeypadEnter = static_cast<eng::KeyCode>(88);

} // namespace

void GamePort::platformReady(const eng::PlatformServices& services) {
    if (Bridge* bridge = world_.find<Bridge>()) {
        if (services.setClipboard) {
            bridge->setClipboard = services.setClipboard;
        }
        bridge->canClose = services.canClose;
        bridge->touchUsed = services.touchFirst;
    }
}

bool GamePort::levelPausable(eng::World& world) {
    return FocusPause::pausable(world);
}

void GamePort::pauseLevel() {
    if (levelPausable(world_)) {
        world_.findOfType<LevelPlay>()->pausePressed();
    }
}

bool GamePort::resumeLevel() {
    auto* gm = world_.findOfType<LevelPlay>();
    const eng::Object* panel = gm ? gm->pausePanel.get() : nullptr;
    if (!panel || !panel->activeInHierarchy()) {
        return false;
    }
    if (eng::Button* resume = world_.ui().findButton(kResume, std::nullopt)) {
        world_.ui().queuePress(resume);
    }
    return true;
}

bool GamePort::menuFocus() const {
    // In the street the arrows walk; the focus moves only while no fight is going on screen.
    for (eng::Button* b : world_.ui().reachableButtons()) {
        if (b->hasBinding(kPause, std::nullopt)) {
            return false;
        }
    }
    return true;
}

void GamePort::watchPanels() {
    if (!menuFocus()) {
        fightOnScreen_ = true;
        return;
    }
    if (!fightOnScreen_) {
        return;
    }
    eng::Ui& ui = world_.ui();
    eng::Button* first = ui.firstFocus();
    if (!first) {
        return; // the panel's buttons are not alive yet: its keys start when they are
    }
    // A panel over the fight: wherever the arrows left the focus before, it starts on the choice
    // that keeps the player playing, shown at once to who plays with keys or a pad.
    fightOnScreen_ = false;
    panelSince_ = world_.clock().realSeconds();
    ui.focusOn(first, keysInUse_);
}

bool GamePort::fightKey(eng::KeyCode key) const {
    const PlayerSettings& settings = world_.service<PlayerSettings>();
    for (const BindableAction& a : bindableActions()) {
        if (a.action != actions::Pause && (settings.key(a.action) == key || settings.pad(a.action) == key)) {
            return true;
        }
    }
    return false;
}

bool GamePort::panelKey(eng::KeyCode key) const {
    // Over the street the fighting keys are still under the player's fingers when a panel comes
    // up by itself. Only Enter (which no fight action may take) and the pad's A (its buttons
    // wait out their delay first) press; a key of the fight moves the focus only once a burst
    // of blows would be over, and never presses.
    constexpr double kPanelSettles = 0.8; // real seconds
    using K = eng::KeyCode;
    if (key == K::Return || key == kKeypadEnter || key == K::PadA) {
        return true;
    }
    const bool moves = key == K::Up || key == K::Down || key == K::Left || key == K::Right || key == K::Tab ||
                       key == K::W || key == K::A || key == K::S || key == K::D || key == K::PadUp ||
                       key == K::PadDown || key == K::PadLeft || key == K::PadRight;
    return moves && (!fightKey(key) || world_.clock().realSeconds() >= panelSince_ + kPanelSettles);
}

void GamePort::moveFocus(eng::KeyCode key) {
    using K = eng::KeyCode;
    eng::Ui& ui = world_.ui();
    if (world_.findOfType<LevelPlay>() && !panelKey(key)) {
        return;
    }
    switch (key) {
    case K::Up:
    case K::W:
    case K::PadUp:
        ui.moveFocus({0.0f, -1.0f});
        break;
    case K::Down:
    case K::S:
    case K::Tab:
    case K::PadDown:
        ui.moveFocus({0.0f, 1.0f});
        break;
    case K::Left:
    case K::A:
    case K::PadLeft:
        ui.moveFocus({-1.0f, 0.0f});
        break;
    case K::Right:
    case K::D:
    case K::PadRight:
        ui.moveFocus({1.0f, 0.0f});
        break;
    case K::Return:
    case K::Space:
    case K::PadA:
        ui.pressFocused();
        break;
    default:
        if (key == kKeypadEnter) {
            ui.pressFocused();
        }
        break;
    }
}

bool GamePort::bindKey(eng::KeyCode key) {
    PlayerSettings& settings = world_.service<PlayerSettings>();
    if (!settings.listening()) {
        return false;
    }
    const PlayerSettings::BindResult r = settings.takeKey(key);
    Bridge& bridge = Bridge::of(world_);
    bridge.toast = r.message;
    bridge.toastUntil = world_.clock().realSeconds() + (r.ok ? 2.0 : 3.5);
    world_.log().info("Binding: " + r.message);
    return true;
}

void GamePort::keyPressed(eng::KeyCode key) {
    // Keys and the pad put the touch controls away until the next touch, and bring the menus'
    // keyboard hints back.
    builder_.setTouchControlsShown(false);
    Bridge::of(world_).touchUsed = false;
    if (builder_.adOverlay().key(world_, key)) {
        return;
    }
    if (bindKey(key)) {
        return;
    }
    const PlayerSettings& settings = world_.service<PlayerSettings>();
    const bool pauseKey = key == settings.key(actions::Pause) || key == settings.pad(actions::Pause);
    // Esc and the pad's B always close the pause panel, and so does the key that pauses.
    if (key == settings.key(actions::Pause) || key == eng::KeyCode::Escape || key == eng::KeyCode::PadB) {
        if (resumeLevel()) {
            return;
        }
    }
    if (pauseKey) {
        pauseLevel();
    }
    keysInUse_ = true;
    watchPanels();
    if (menuFocus()) {
        moveFocus(key);
    }
}

void GamePort::touchBegan(int id, eng::Vec2 at) {
    // A finger brings the on-screen controls; the mouse (touch 0) clicks menus beside a keyboard.
    if (id != 0) {
        builder_.setTouchControlsShown(true);
        Bridge::of(world_).touchUsed = true;
    }
    if (builder_.adOverlay().touch(world_, at)) {
        return;
    }
    if (id == 0) {
        mouseDown_ = true;
    }
    if (touchEditor_.touchBegan(world_, id, at)) {
        return;
    }
    keysInUse_ = false;
    world_.ui().hideFocus();
    world_.input().touchBegin(id, at);
}

void GamePort::touchMoved(int id, eng::Vec2 at) {
    if (id == 0 && !mouseDown_) {
        return;
    }
    if (touchEditor_.touchMoved(world_, id, at)) {
        return;
    }
    if (world_.input().touch(id)) {
        world_.input().touchMove(id, at);
    }
}

void GamePort::touchEnded(int id, eng::Vec2 at) {
    if (id == 0) {
        mouseDown_ = false;
    }
    if (touchEditor_.touchEnded(world_, id, at)) {
        return;
    }
    if (world_.input().touch(id)) {
        world_.input().touchMove(id, at);
        world_.input().touchEnd(id);
    }
}

void GamePort::focusLost() {
    // What is held goes up; the level sees the window away in its next frame and pauses.
    world_.input().clear();
    world_.input().setFocused(false);
}

void GamePort::focusGained() {
    world_.input().setFocused(true);
}

bool GamePort::backAsked() {
    auto* gm = world_.findOfType<LevelPlay>();
    if (!gm) {
        return false; // the menus: back leaves, as on any page
    }
    // In a street the back button never drops the fight: it pauses, and the pause panel asks
    // whether to leave (its way to the menus); one already up or coming keeps asking.
    pauseLevel();
    return true;
}

void GamePort::quitAsked() {
    world_.requestQuit();
}

void GamePort::windowResized(int width, int height, double pixelRatio) {
    windowWidth_ = width;
    windowHeight_ = height;
    pixelRatio_ = pixelRatio > 0.0 ? pixelRatio : 1.0;
}

void GamePort::buildFrame(eng::DrawList& out, double fps) {
    // A pad's stick in use puts the touch controls away as a key does.
    for (const auto& [name, value] : world_.input().axes()) {
        if (std::fabs(value) > 0.5f) {
            builder_.setTouchControlsShown(false);
        }
    }
    // The moment a panel replaces the fight is seen here, in the frame it happens.
    watchPanels();
    hudLayout_.fit(world_, windowWidth_, windowHeight_, pixelRatio_);
    menuLayout_.fit(world_, windowWidth_, windowHeight_, pixelRatio_);
    touchEditor_.fit(world_, windowWidth_, windowHeight_, pixelRatio_);
    const ScreenFit fit = screenFit(windowWidth_, windowHeight_);
    const MenuShape shape = menuShape(fit, pixelRatio_);
    builder_.adOverlay().fitThumb(shape == MenuShape::Desktop ? 0.0f : thumbUnits(fit, pixelRatio_));
    builder_.build(world_, out, fps);
    // In the street an upright phone opens the view less than the menus do: the fighter stays
    // large enough to read and the street shows narrower.
    const bool street = world_.findOfType<LevelPlay>() != nullptr;
    out.camera.fovDegrees =
        fieldOfView(out.camera.fovDegrees, fit, street && fit.portrait ? kMostStreetFovUpright : kMostFov);
    if (!street && shape != MenuShape::Upright) {
        addTurnSidewaysPrompt(fit, out); // the street and a phone's menus have upright layouts
    }
}

eng::DisplaySettings GamePort::displaySettings() const {
    return world_.service<PlayerSettings>().display();
}

std::shared_ptr<const eng::SoundBank> GamePort::soundBank(bool effects) {
    return content::makeSoundBank(effects);
}

} // namespace app
