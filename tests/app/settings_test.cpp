// The settings beside the music and sound switches, as a player meets them: changed from the
// panels (by click and by key), kept in the store across launches, used in a level, and seen in
// what a frame draws and what the mix plays.
#include "../audio/measure.hpp"
#include "app/game.hpp"
#include "app/game_port.hpp"
#include "app/scenario.hpp"
#include "brawler/camera_shake.hpp"
#include "brawler/input_dispatcher.hpp"
#include "engine/draw_list.hpp"
#include "engine/input.hpp"
#include "engine/log.hpp"
#include "engine/object.hpp"
#include "engine/store.hpp"
#include "engine/ui.hpp"
#include "engine/wav_file.hpp"
#include "engine/world.hpp"
#include "game_seam.hpp"
#include "services/ad_services.hpp"
#include "services/platform_bridge.hpp"
#include "state/keys.hpp"
#include "state/player_settings.hpp"
#include "state/records.hpp"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sstream>
#include <unistd.h>

namespace {

using K = eng::KeyCode;

// A headless game with the platform's side of the seam beside it; relaunched on the same data
// directory when a test needs what the last launch kept. Scripts can mark a moment of real time.
class Settings : public ::testing::Test, protected testseam::GameSeam {
protected:
    Settings() : GameSeam("settings") { addMark(); }
    void launch(const std::filesystem::path& wav = {}) {
        GameSeam::launch(wav);
        addMark();
    }
    void addMark() {
        runner_->add("mark", 1, 1, [this](app::ScenarioRunner& r, const std::vector<std::string>& a) {
            marks_[a[0]] = r.game().world().clock().realSeconds();
            return app::ScenarioRunner::done();
        });
    }
    // A first launch on a data directory of its own.
    void relaunchFresh(const std::filesystem::path& wav = {}) {
        close();
        std::filesystem::remove_all(dir_);
        launch(wav);
    }
    // A launch whose store already holds `values`, as a player's second launch finds it.
    void launchWith(const std::vector<std::pair<std::string, std::int32_t>>& values) {
        close();
        std::filesystem::create_directories(dir_);
        {
            auto store = eng::Store::open(dir_ / "progress.db", nullptr);
            ASSERT_TRUE(store);
            store->write(values);
            store->flush();
        }
        launch();
    }
    eng::World& world() { return game_->world(); }
    PlayerSettings& settings() { return world().service<PlayerSettings>(); }
    UNITSTATE fighterState() {
        eng::Object* f = world().findByTag(tags::Player);
        const auto* us = f ? f->get<UnitState>() : nullptr;
        return us ? us->currentState : UNITSTATE::IDLE;
    }
    const std::string& toast() { return Bridge::of(world()).toast; }
    std::size_t settingLogLines() {
        std::size_t n = 0;
        for (const eng::Log::Line& l : game_->log().lines()) {
            n += l.text.starts_with("Setting") ? 1 : 0;
        }
        return n;
    }

    std::map<std::string, double> marks_;
};

std::size_t index(std::string_view action) {
    return bindableIndex(action).value();
}

} // namespace

TEST_F(Settings, AFreshInstallHasTheDefaultsAndWritesNothingUntilThePlayerChanges) {
    const PlayerSettings& s = settings();
    EXPECT_EQ(s.musicVolume(), 100);
    EXPECT_EQ(s.effectsVolume(), 100);
    EXPECT_EQ(s.touchSize(), 100);
    EXPECT_EQ(s.touchOpacity(), 100);
    EXPECT_FALSE(s.display().fullscreen);
    EXPECT_EQ(s.display().quality, eng::PictureQuality::Automatic);
    EXPECT_EQ(s.display().frameRateCap, 60);
    EXPECT_FALSE(s.reduceFlashing());
    EXPECT_FALSE(s.reduceShake());
    EXPECT_FALSE(s.largeHudText());
    const std::map<std::string_view, std::pair<K, K>> defaults{
        {actions::Left, {K::Left, K::PadLeft}},
        {actions::Right, {K::Right, K::PadRight}},
        {actions::Up, {K::Up, K::PadUp}},
        {actions::Down, {K::Down, K::PadDown}},
        {actions::Run, {K::LeftShift, K::PadLeftShoulder}},
        {actions::Punch, {K::J, K::PadX}},
        {actions::Kick, {K::K, K::PadY}},
        {actions::Defend, {K::L, K::PadRightShoulder}},
        {actions::Jump, {K::Space, K::PadA}},
        {actions::Pause, {K::Escape, K::PadStart}},
        {actions::Special, {K::I, K::PadB}},
        {actions::Dodge, {K::O, K::PadRightStick}},
    };
    ASSERT_EQ(defaults.size(), kBindableActions);
    for (const auto& [action, codes] : defaults) {
        EXPECT_EQ(s.key(action), codes.first) << action;
        EXPECT_EQ(s.pad(action), codes.second) << action;
    }
    EXPECT_EQ(settingLogLines(), 0u);
    for (std::string_view key : keys::settings) {
        EXPECT_FALSE(world().store().has(key)) << key;
    }
    // Every key of its own, none shared with the progress.
    std::set<std::string_view> seen(std::begin(keys::settings), std::end(keys::settings));
    seen.insert(std::begin(keys::all), std::end(keys::all));
    EXPECT_EQ(seen.size(), std::size(keys::settings) + std::size(keys::all));
}

TEST_F(Settings, ABadStoredValueFallsBackToItsDefaultWithOneLogLine) {
    struct Case {
        std::string_view key;
        std::int32_t stored;
        std::function<int(const PlayerSettings&)> read;
        int expected;
    };
    const std::vector<Case> cases{
        {keys::opt_musicvolume, 250, [](const PlayerSettings& s) { return s.musicVolume(); }, 100},
        {keys::opt_effectsvolume, -1, [](const PlayerSettings& s) { return s.effectsVolume(); }, 100},
        {keys::opt_musicvolume, 0, [](const PlayerSettings& s) { return s.musicVolume(); }, 0}, // in range
        {keys::opt_touchsize, 20, [](const PlayerSettings& s) { return s.touchSize(); }, 100},
        {keys::opt_touchopacity, 0, [](const PlayerSettings& s) { return s.touchOpacity(); }, 100},
        {keys::opt_framecap, 45, [](const PlayerSettings& s) { return s.display().frameRateCap; }, 60},
        {keys::opt_framecap, 30, [](const PlayerSettings& s) { return s.display().frameRateCap; }, 30},
        {keys::opt_quality, 7, [](const PlayerSettings& s) { return static_cast<int>(s.display().quality); },
         0},
        {keys::opt_reduceshake, 2, [](const PlayerSettings& s) { return s.reduceShake() ? 1 : 0; }, 0},
        // A key code no key has, a pad button where a key belongs, a key where a pad button does.
        {keys::opt_key_Punch, 9999,
         [](const PlayerSettings& s) { return static_cast<int>(s.key(actions::Punch)); },
         static_cast<int>(K::J)},
        {keys::opt_key_Kick, static_cast<std::int32_t>(K::PadA),
         [](const PlayerSettings& s) { return static_cast<int>(s.key(actions::Kick)); },
         static_cast<int>(K::K)},
        {keys::opt_pad_Jump, static_cast<std::int32_t>(K::Space),
         [](const PlayerSettings& s) { return static_cast<int>(s.pad(actions::Jump)); },
         static_cast<int>(K::PadA)},
        {keys::opt_key_Jump, static_cast<std::int32_t>(K::P),
         [](const PlayerSettings& s) { return static_cast<int>(s.key(actions::Jump)); },
         static_cast<int>(K::P)},
    };
    for (const Case& c : cases) {
        launchWith({{std::string(c.key), c.stored}});
        EXPECT_EQ(c.read(settings()), c.expected) << c.key << " = " << c.stored;
        const bool bad = c.expected != c.stored;
        EXPECT_EQ(settingLogLines(), bad ? 1u : 0u) << c.key << " = " << c.stored;
        close();
        std::filesystem::remove_all(dir_);
    }
    // Two actions on one key: the keyboard's defaults come back, the pad's stay as chosen.
    launchWith({{std::string(keys::opt_key_Kick), static_cast<std::int32_t>(K::J)},
                {std::string(keys::opt_pad_Kick), static_cast<std::int32_t>(K::PadGuide)}});
    EXPECT_EQ(settings().key(actions::Kick), K::K);
    EXPECT_EQ(settings().key(actions::Punch), K::J);
    EXPECT_EQ(settings().pad(actions::Kick), K::PadGuide);
    EXPECT_EQ(settingLogLines(), 1u);
}

TEST_F(Settings, WhatThePanelsChangeIsKeptForTheNextLaunch) {
    run(R"(
scene MainMenu
click seetingsbutton
click openmoresettings
click musicvolumedown
click musicvolumedown
click effectsvolumedown
click touchsizeup
click touchopacitydown
click togglefullscreen
click nextquality
click nextquality
click toggleframerate
click togglereduceflashing
click togglereduceshake
click togglehudtext
frames 1
expect text musicvolumetext "80 %"
expect text effectsvolumetext "90 %"
expect text fullscreenbutton "Full screen"
expect text qualitybutton "Medium"
expect text frameratebutton "30 fps"
expect text reduceflashingbutton "ON"
click closemoresettings
expect active setttingpanel true
expect active moresettingspanel false
)");
    launch();
    const PlayerSettings& s = settings();
    EXPECT_EQ(s.musicVolume(), 80);
    EXPECT_EQ(s.effectsVolume(), 90);
    EXPECT_EQ(s.touchSize(), 110);
    EXPECT_EQ(s.touchOpacity(), 90);
    EXPECT_TRUE(s.reduceFlashing());
    EXPECT_TRUE(s.reduceShake());
    EXPECT_TRUE(s.largeHudText());
    // The display settings reach the platform through the seam, and the cap the draw list too.
    const eng::DisplaySettings d = port_->displaySettings();
    EXPECT_TRUE(d.fullscreen);
    EXPECT_EQ(d.quality, eng::PictureQuality::Medium);
    EXPECT_EQ(d.frameRateCap, 30);
    run("scene MainMenu\n");
    EXPECT_EQ(frame().frameRateCap, 30);
    // The switches of the settings panel keep their keys and meaning beside all this.
    EXPECT_FALSE(world().store().has(keys::musicOff));
}

TEST_F(Settings, AReboundKeyPunchesInTheStreetAndTheOldOneNoLonger) {
    run("scene MainMenu\nclick seetingsbutton\nclick opencontrols\nclick bindkey 5\nframes 1\n"
        "expect text keybuttons5 \"Press a key...\"\n");
    const auto hint = [&] { return world().findAnyByName("controlshint")->get<eng::Label>()->text; };
    const std::string before = hint();
    port_->keyPressed(K::P);
    EXPECT_EQ(toast(), "Punch: P");
    EXPECT_EQ(world().store().read(keys::opt_key_Punch), static_cast<std::int32_t>(K::P));
    // Pause moves to Q, on the pad too: press the pad button while its binding waits.
    run("click bindkey 9\n");
    port_->keyPressed(K::Q);
    run("click bindpad 9\n");
    port_->keyPressed(K::PadBack);
    // The main menu's line of keys tells the new one.
    run("frames 1\n");
    EXPECT_NE(hint().find("P punch"), std::string::npos) << hint();
    EXPECT_EQ(before.find("P punch"), std::string::npos) << before;
    run("frames 1\nexpect text keybuttons5 P\nexpect text padbuttons9 \"Pad Back\"\n"
        "click closecontrols\nclick applyetingsbutton\nscene 1\nenemies off\nseconds 2\n");
    ASSERT_EQ(fighterState(), UNITSTATE::IDLE);

    struct Case {
        K key;
        UNITSTATE state;
    };
    for (const Case c : {Case{K::J, UNITSTATE::IDLE}, Case{K::P, UNITSTATE::PUNCH}}) {
        world().input().setKey(c.key, true);
        run("frames 2\n");
        EXPECT_EQ(fighterState(), c.state) << keyName(c.key);
        world().input().setKey(c.key, false);
        run("seconds 1.5\n");
    }
    // Esc pauses no longer; Q does, and so does the pad's Back button.
    port_->keyPressed(K::Escape);
    run("seconds 2.5\nexpect active gamepausepanel false\n");
    port_->keyPressed(K::Q);
    run("seconds 2.5\nexpect active gamepausepanel true\n");
}

TEST_F(Settings, AKeyBoundTwiceIsRefusedWithAClearMessageAndNothingChanges) {
    struct Case {
        std::string_view action;
        bool pad;
        K code;
        std::string message;
    };
    const std::vector<Case> cases{
        {actions::Kick, false, K::J, "J is already used for Punch"},
        {actions::Jump, false, K::Escape, "Esc is already used for Pause"},
        {actions::Punch, true, K::PadA, "Pad A is already used for Jump"},
        {actions::Punch, true, K::Space, "Press a button on the pad"},
        {actions::Punch, false, K::PadB, "Press a key on the keyboard"},
        {actions::Punch, false, static_cast<K>(88), "That key cannot be bound; try another"},
        {actions::Punch, true, static_cast<K>(2000), "That key cannot be bound; try another"},
    };
    for (const Case& c : cases) {
        const PlayerSettings::BindResult r = settings().bind(index(c.action), c.pad, c.code);
        EXPECT_FALSE(r.ok) << c.message;
        EXPECT_EQ(r.message, c.message);
    }
    EXPECT_EQ(settings().key(actions::Kick), K::K);
    EXPECT_EQ(settings().pad(actions::Punch), K::PadX);
    for (std::string_view key : keys::settings) {
        EXPECT_FALSE(world().store().has(key)) << key;
    }
    // From the panel, the player reads why in a toast, and the button shows the old key again.
    run("scene MainMenu\nclick seetingsbutton\nclick opencontrols\nclick bindkey 6\n");
    port_->keyPressed(K::J);
    EXPECT_EQ(toast(), "J is already used for Punch");
    run("frames 1\nexpect text keybuttons6 K\n");
    // A binding moved away frees its key; reset brings every default back.
    ASSERT_TRUE(settings().bind(index(actions::Punch), false, K::U).ok);
    EXPECT_TRUE(settings().bind(index(actions::Kick), false, K::J).ok);
    run("click resetbindings\nframes 1\nexpect text keybuttons5 J\nexpect text keybuttons6 K\n");
    EXPECT_EQ(world().store().read(keys::opt_key_Kick), static_cast<std::int32_t>(K::K));
    // An action's own key or button pressed again is no clash: it keeps them.
    EXPECT_TRUE(settings().bind(index(actions::Kick), false, K::K).ok);
    EXPECT_TRUE(settings().bind(index(actions::Punch), true, K::PadX).ok);
    EXPECT_EQ(settings().key(actions::Kick), K::K);
    EXPECT_EQ(settings().pad(actions::Punch), K::PadX);
}

TEST_F(Settings, TheComfortSwitchesTakeTheFlashesOutOfTheDrawList) {
    struct Seen {
        float flash = 0.0f;
        float spark = 0.0f; // the strongest spark
        int sparks = 0;
        bool reduce = false;
    };
    const auto blow = [&]() {
        run("scene 2\nenemies off\nseconds 1\ndamage player 3\n");
        Seen s;
        for (int i = 0; i < 6; ++i) {
            const eng::DrawList& f = frame();
            s.reduce = s.reduce || f.reduceFlashing;
            for (const eng::DrawUnit& u : f.units) {
                s.flash = std::max(s.flash, u.hitFlash);
            }
            for (const eng::DrawEffect& e : f.effects) {
                if (e.kind == eng::EffectKind::Spark) {
                    s.spark = std::max(s.spark, e.strength);
                    ++s.sparks;
                }
            }
            run("frames 1\n");
        }
        return s;
    };
    const Seen plain = blow();
    EXPECT_GT(plain.flash, 0.5f);
    EXPECT_GT(plain.sparks, 0);
    EXPECT_EQ(plain.spark, 1.0f);
    EXPECT_FALSE(plain.reduce);
    settings().setReduceFlashing(true);
    const Seen calm = blow();
    EXPECT_EQ(calm.flash, 0.0f);
    EXPECT_GT(calm.sparks, 0); // still there, softer
    EXPECT_LT(calm.spark, 0.5f);
    EXPECT_TRUE(calm.reduce);
}

TEST_F(Settings, ReducedShakeJoltsTheCameraLessWithTheSameDrawsOfChance) {
    // Two launches alike but for the switch, so that chance draws the same numbers in both.
    const auto jolt = [&](bool reduce) {
        close();
        std::filesystem::remove_all(dir_);
        launchWith({{std::string(keys::opt_reduceshake), reduce ? 1 : 0}});
        run("scene 2\nenemies off\nseconds 1\n");
        eng::Object* cam = world().findByTag("MainCamera");
        EXPECT_NE(cam, nullptr);
        auto* shake = cam ? cam->get<CameraShake>() : nullptr;
        EXPECT_NE(shake, nullptr);
        if (!shake) {
            return eng::Vec3{0.0f};
        }
        shake->Shake(1.0f);
        run("frames 1\n");
        return shake->offset();
    };
    const eng::Vec3 full = jolt(false);
    const eng::Vec3 calm = jolt(true);
    ASSERT_GT(glm::length(full), 0.0f);
    EXPECT_NEAR(glm::length(calm), glm::length(full) * settings().shakeScale(), 1e-6f);
    EXPECT_LT(settings().shakeScale(), 0.5f);
}

TEST_F(Settings, TheTouchButtonsAndTheHudTextTakeTheChosenSizes) {
    const auto punchButton = [&]() {
        for (TouchControl* tc : world().findAllOfType<TouchControl>()) {
            if (tc->action == actions::Punch && tc->object().name() != "punchfakebutton") {
                return tc->object().get<eng::Widget>()->rect();
            }
        }
        ADD_FAILURE() << "no punch button";
        return eng::Rect{};
    };
    const auto hudSize = [&](const std::string& text) {
        for (const eng::UiItem& i : frame().ui) {
            if (i.shape == eng::UiShape::Text && i.text == text) {
                return i.size;
            }
        }
        ADD_FAILURE() << "no " << text;
        return 0.0f;
    };
    run("scene 2\nframes 2\n");
    const eng::Rect plain = punchButton();
    port_->builder().setTouchControlsShown(true); // as when playing by touch
    const float text = hudSize("Punch");
    launchWith({{std::string(keys::opt_touchsize), 140},
                {std::string(keys::opt_touchopacity), 50},
                {std::string(keys::opt_largehudtext), 1}});
    run("scene 2\nframes 2\n");
    const eng::Rect big = punchButton();
    EXPECT_NEAR(big.size().x, plain.size().x * 1.4f, 0.01f);
    // Grown from the screen's corner: the whole cluster keeps its shape.
    EXPECT_NEAR(eng::kCanvasWidth - big.center().x, (eng::kCanvasWidth - plain.center().x) * 1.4f, 0.01f);
    port_->builder().setTouchControlsShown(true);
    EXPECT_GT(hudSize("Punch"), text);
    // A finger on the grown button's new edge punches.
    world().input().touchBegin(2, {big.min.x + 3.0f, big.center().y});
    run("frames 2\n");
    EXPECT_EQ(fighterState(), UNITSTATE::PUNCH);
}

TEST_F(Settings, TheMusicSliderIsHeardAtOnceInTheRenderedMix) {
    // Two runs alike but for the slider: the same clicks at the same moments, one turning the
    // music down to half, the other pressing up at full.
    const auto heard = [&](const std::string& press, const std::string& tag) {
        const auto wav = std::filesystem::temp_directory_path() /
                         ("kestrune-settings-" + std::to_string(::getpid()) + "-" + tag + ".wav");
        relaunchFresh(wav);
        std::string clicks;
        for (int i = 0; i < 5; ++i) {
            clicks += "click " + press + "\n";
        }
        run("scene MainMenu\nseconds 1\nclick seetingsbutton\nclick openmoresettings\n" + clicks + "mark " +
            tag + "\nseconds 3\n" + "repeat 5\nclick musicvolumedown\nend\nmark " + tag +
            "-zero\nseconds 2\n" +
            // Then clicks at full effects, the effects turned off, and the same clicks again.
            "mark " + tag + "-clicks\nrepeat 3\nclick musicvolumedown\nseconds 0.3\nend\n" +
            "repeat 10\nclick effectsvolumedown\nend\nseconds 0.5\nmark " + tag +
            "-fxzero\nrepeat 3\nclick musicvolumedown\nseconds 0.3\nend\n");
        close();
        std::string error;
        auto w = eng::readWav(wav, error);
        std::filesystem::remove(wav);
        EXPECT_TRUE(w) << error;
        return w ? w->samples : std::vector<float>{};
    };
    const std::vector<float> full = heard("musicvolumeup", "full");
    const std::vector<float> half = heard("musicvolumedown", "half");
    const double from = marks_.at("full") + 0.2, to = marks_.at("full") + 2.8;
    ASSERT_NEAR(marks_.at("half"), marks_.at("full"), 1e-9);
    const double loud = measure::rmsDb(full, from, to);
    EXPECT_GT(loud, -35.0);
    // Half the amplitude is 6 dB down.
    EXPECT_NEAR(loud - measure::rmsDb(half, from, to), 6.02, 0.3);
    // At 0 % the music is gone with the switch still on (the clicks aside, heard at their volume).
    EXPECT_LT(measure::rmsDb(half, marks_.at("half-zero") + 0.2, marks_.at("half-zero") + 2.0), -80.0);
    // The effects' slider: the clicks are heard at 100 % and not at all at 0 %.
    EXPECT_GT(measure::rmsDb(half, marks_.at("half-clicks"), marks_.at("half-clicks") + 0.9), -60.0);
    EXPECT_LT(measure::rmsDb(half, marks_.at("half-fxzero"), marks_.at("half-fxzero") + 0.9), -80.0);
}

TEST_F(Settings, TheKeyboardAndPadFocusReachesEveryControlOfEveryPanel) {
    // Every button of a panel is found by arrow presses from where the focus first shows up.
    const auto reachable = [&](const std::string& open, const std::string& close) {
        const auto from = [&](const std::vector<K>& path) -> eng::Button* {
            // Closed, the focus goes to what lies beneath; opened again, it starts afresh.
            run("click " + close + "\n");
            port_->keyPressed(K::Down);
            run("click " + open + "\nframes 1\n");
            port_->keyPressed(K::Down);
            for (const K k : path) {
                port_->keyPressed(k);
            }
            return world().ui().focused();
        };
        run("click " + open + "\n");
        std::map<eng::Button*, std::vector<K>> found;
        std::vector<std::vector<K>> todo{{}};
        found[from({})] = {};
        while (!todo.empty()) {
            const std::vector<K> path = todo.back();
            todo.pop_back();
            for (const K k : {K::Up, K::Down, K::Left, K::Right}) {
                std::vector<K> next = path;
                next.push_back(k);
                if (eng::Button* b = from(next); b && !found.contains(b)) {
                    found[b] = next;
                    todo.push_back(next);
                }
            }
        }
        std::size_t missing = 0;
        for (eng::Button* b : world().ui().reachableButtons()) {
            if (!found.contains(b)) {
                ADD_FAILURE() << b->object().name() << " is out of the focus's reach";
                ++missing;
            }
        }
        return found.size() - (found.contains(nullptr) ? 1 : 0) + missing;
    };
    run("scene MainMenu\n");
    // Music, sound, difficulty, touch layout, controls, done, more.
    EXPECT_EQ(reachable("seetingsbutton", "applyetingsbutton"), 7u);
    // Smaller, bigger, reset, done (the touch buttons are dragged, not focused).
    EXPECT_EQ(reachable("opentouchlayout", "closetouchlayout"), 4u);
    run("click closetouchlayout\n");
    EXPECT_EQ(reachable("openmoresettings", "closemoresettings"),
              16u); // four pairs of -/+, seven switches, done
    run("click closemoresettings\n");
    EXPECT_EQ(reachable("opencontrols", "closecontrols"), 2 * kBindableActions + 2);
    // The pad presses what the focus is on: a key button waits, and wants a key, not a pad button.
    run("click closecontrols\nclick opencontrols\nframes 1\n");
    port_->keyPressed(K::Down);
    ASSERT_NE(world().ui().focused(), nullptr);
    const std::string first = world().ui().focused()->object().name();
    port_->keyPressed(K::PadA);
    run("frames 1\n");
    ASSERT_TRUE(settings().listening()) << first;
    const bool pad = settings().listening()->padButton;
    EXPECT_EQ(pad, first.starts_with("padbuttons")) << first;
    port_->keyPressed(pad ? K::Q : K::PadRightStick);
    EXPECT_EQ(toast(), pad ? "Press a button on the pad" : "Press a key on the keyboard");
    EXPECT_FALSE(settings().listening());
}
