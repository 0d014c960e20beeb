#pragma once

#include "app/draw_list_builder.hpp"
#include "app/hud_layout.hpp"
#include "app/menu_layout.hpp"
#include "app/touch_layout_editor.hpp"
#include "engine/game_hooks.hpp"

namespace eng {
class World;
}

namespace app {

// The game behind the platform seam: what a key, a touch or the window's focus means here (the
// pause rule, menu focus, the test ad), and the draw list of each frame.
class GamePort : public eng::GameHooks {
public:
    explicit GamePort(eng::World& world) : world_(world) {}

    void platformReady(const eng::PlatformServices& services) override;
    std::shared_ptr<const eng::SoundBank> soundBank(bool effects) override;
    void keyPressed(eng::KeyCode key) override;
    void touchBegan(int id, eng::Vec2 at) override;
    void touchMoved(int id, eng::Vec2 at) override;
    void touchEnded(int id, eng::Vec2 at) override;
    void focusLost() override;
    void focusGained() override;
    void quitAsked() override;
    bool backAsked() override;
    void windowResized(int width, int height, double pixelRatio) override;
    void windowResized(int width, int height) { windowResized(width, height, 1.0); }
    void buildFrame(eng::DrawList& out, double fps) override;
    eng::DisplaySettings displaySettings() const override;

    // While a session is recorded a full-screen ad ends on its own rather than by a click.
    void setAdsCloseThemselves(bool on) { builder_.adOverlay().setClosesItself(on); }
    DrawListBuilder& builder() { return builder_; }

    // Whether the level on screen may be paused now (not over, no ad, its panel not yet up).
    static bool levelPausable(eng::World& world);
    // The widest the camera opens on a tall window, in degrees.
    static constexpr float kMostFov = 85.0f;
    // The widest the street's camera opens on an upright window.
    static constexpr float kMostStreetFovUpright = 66.0f;

private:
    void pauseLevel();
    // Esc or the pad's B on the pause panel: resumes once its Resume button may be pressed.
    bool resumeLevel();
    bool menuFocus() const;
    // Watches for a panel taking the fight's place (a fighter knocked out, a street cleared, the
    // time up, the pause): once its buttons are alive the focus starts on its own choice.
    void watchPanels();
    // Whether a key may work a panel over the street (press or move its focus).
    bool panelKey(eng::KeyCode key) const;
    // Whether the settings bind the key or pad button to an action of the fight.
    bool fightKey(eng::KeyCode key) const;
    // The controls panel waits for a key to bind: this one is it.
    bool bindKey(eng::KeyCode key);
    void moveFocus(eng::KeyCode key);

    eng::World& world_;
    DrawListBuilder builder_;
    HudLayout hudLayout_;
    MenuLayout menuLayout_;
    TouchLayoutEditor touchEditor_;
    int windowWidth_ = 0;
    int windowHeight_ = 0;
    double pixelRatio_ = 1.0;
    bool mouseDown_ = false;
    bool fightOnScreen_ = false;
    bool keysInUse_ = false;  // the last input came from keys or a pad, not a touch
    double panelSince_ = 0.0; // real seconds: when the panel over the street took the keys
};

} // namespace app
