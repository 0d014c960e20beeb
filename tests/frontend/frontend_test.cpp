/*
 * Drives the menus, the level flow and the widgets frame by frame and checks what a player would
 * see, hear or be able to press. The first tests put single components into an empty World. The
 * later ones load the scenes of content::buildList(), many of them through Walk, which installs
 * the services, goes from Splash to MainMenu and then presses buttons by operation name. Music is
 * checked through Voices, an audio backend that tracks the sounding loops, and layout by
 * collecting every clash into one string that has to be empty.
 */
#include "brawler/enemy_ai.hpp"
#include "content/build_list.hpp"
#include "engine/audio.hpp"
#include "engine/input.hpp"
#include "engine/object.hpp"
#include "engine/store.hpp"
#include "engine/ui.hpp"
#include "engine/world.hpp"
#include "frontend/character_select_screen.hpp"
#include "frontend/menu_fader.hpp"
#include "level/level_wave_system.hpp"
#include "services/click_sound.hpp"
#include "services/platform_bridge.hpp"
#include "services/run_services.hpp"
#include "state/keys.hpp"

#include <gtest/gtest.h>
#include <map>
#include <optional>

namespace {
// A frame without an argument lasts a sixtieth of a second, so n = 60 is one second of game time
// at time scale 1.
void frames(eng::World& w, int n) {
    for (int i = 0; i < n; ++i) {
        w.runFrame();
    }
}
} // namespace

TEST(MenuFader, AFadeOutTakesItsTimeAndThenShowsTheLoadingObject) {
    eng::World w;
    eng::Object& o = w.create("fader");
    auto& img = o.add<eng::Image>();
    // The alpha of 0.5 is there to be overwritten: a fade-out has to begin at 0 whatever the image
    // held before.
    img.color = {0.1f, 0.2f, 0.3f, 0.5f};
    img.setEnabled(false);
    eng::Object& loading = w.create("loading");
    loading.setActive(false);
    auto& f = o.add<MenuFader>();
    f.img = &img;
    f.loading = loading.ref();
    // Runs one frame so that the components have started before the fade is asked for.
    frames(w, 1);
    f.Fade(FADE::FadeOut, 1.3f, 0.0f);
    frames(w, 1);
    EXPECT_TRUE(img.enabled());
    EXPECT_EQ(img.color.w, 0.0f);
    EXPECT_EQ(img.color.x, 0.1f); // the colour stays, only the alpha moves
    // 1.3 s is 78 frames. With the one above this makes 77, just short of the end; the four that
    // follow pass it with a little to spare.
    frames(w, 76);
    EXPECT_LT(img.color.w, 1.0f);
    EXPECT_FALSE(loading.activeSelf());
    frames(w, 4);
    EXPECT_EQ(img.color.w, 1.0f);
    EXPECT_TRUE(loading.activeSelf());

    // Frozen time holds a fade where it is; a fade-in ends transparent and disabled.
    loading.setActive(false);
    // Called while the alpha is 1 from the fade-out, so a value still at 1 after 30 frozen frames
    // shows that no time was counted.
    f.Fade(FADE::FadeIn, 1.0f, 0.0f);
    w.setTimeScale(0.0f);
    frames(w, 30);
    EXPECT_EQ(img.color.w, 1.0f);
    w.setTimeScale(1.0f);
    // One second is 60 frames; the other ten are slack.
    frames(w, 70);
    EXPECT_EQ(img.color.w, 0.0f);
    EXPECT_FALSE(img.enabled());
    // The loading object belongs to the end of a fade-out only, so a finished fade-in leaves it
    // hidden.
    EXPECT_FALSE(loading.activeSelf());
}

TEST(LoadingBar, FillsInOneHundredAndOneStepsToExactlyOne) {
    eng::World w;
    eng::Object& o = w.create("bar");
    auto& img = o.add<eng::Image>();
    auto& bar = o.add<LoadingBar>();
    bar.barImage = &img;
    frames(w, 1);
    EXPECT_NEAR(img.fillAmount(), 0.01f, 1e-6f);
    // Each 0.08 s wait ends on the frame nearest to it: 5 frames at 60 per second.
    frames(w, 49 * 5);
    EXPECT_NEAR(img.fillAmount(), 0.5f, 1e-4f);
    frames(w, 50 * 5);
    EXPECT_LT(img.fillAmount(), 1.0f); // 100 steps of a 32-bit 0.01 fall just short
    frames(w, 5);
    EXPECT_EQ(img.fillAmount(), 1.0f); // the 101st is clamped to exactly full
    // A further second changes nothing: the routine has ended, as the check by its name confirms,
    // and does not start over.
    frames(w, 60);
    EXPECT_EQ(img.fillAmount(), 1.0f);
    EXPECT_FALSE(bar.routineRunning("com"));
}

TEST(ClickSound, TheFirstInstanceStaysAndClicksWithoutOneAreSilent) {
    eng::World w;
    // The instance pointer is static and so shared by every World in the process; it must be null
    // before the first ClickSound starts.
    ClickSound::click(); // none registered: nothing happens
    auto make = [&](const char* name) {
        eng::Object& o = w.create(name);
        auto& src = o.add<eng::AudioSource>();
        src.clip = "click";
        o.add<ClickSound>().clickSource = &src;
        return &o;
    };
    eng::Object* first = make("click1");
    // The first one needs a frame of its own to register before the second exists; otherwise it
    // would not be settled which of them stays.
    frames(w, 1);
    make("click2");
    frames(w, 1);
    EXPECT_EQ(ClickSound::instance, first->get<ClickSound>());
    // The later duplicate removes its whole object, not just the component.
    EXPECT_EQ(w.findAnyByName("click2"), nullptr);
    ClickSound::click();
    EXPECT_EQ(w.audio().recording()->count("click"), 1u);
    w.destroy(first);
    frames(w, 1);
    EXPECT_EQ(ClickSound::instance, nullptr);
    // Gone with its object: a click now plays nothing rather than reaching a dead source.
    ClickSound::click();
    EXPECT_EQ(w.audio().recording()->count("click"), 1u);
}

TEST(Spinner, DraggingRightTurnsByANegativeAngle) {
    eng::World w;
    eng::Object& model = w.create("model");
    model.add<Spinner>();
    frames(w, 1);
    w.input().touchBegin(0, {100, 300});
    frames(w, 1);
    // One pixel to the right turns the model by minus one degree, so 10 px give -10; the 40 px
    // downwards must have no effect.
    w.input().touchMove(0, {110, 340}); // 10 px right, 40 px down
    frames(w, 1);
    const eng::Vec3 fwd = model.forward();
    // With x as the first argument and z as the second, the angle is 0 when the model looks along
    // +z.
    const float yaw = glm::degrees(std::atan2(fwd.x, fwd.z));
    EXPECT_NEAR(yaw, -10.0f, 1e-3f);
    // x stays at 110, so the yaw has to stay at -10.
    w.input().touchMove(0, {110, 400}); // vertical only
    frames(w, 1);
    EXPECT_NEAR(glm::degrees(std::atan2(model.forward().x, model.forward().z)), -10.0f, 1e-3f);
}

TEST(CharacterSelectScreen, ArrowsStopAtBothEndsAndABadSavedIndexShowsTheFirst) {
    eng::World w;
    // Stored before the screen starts, because it reads the saved index then. With five models the
    // valid indices are 0 to 4, so 9 falls back to 0.
    w.store().write("players", 9);
    eng::Object& o = w.create("screen");
    auto& screen = o.add<CharacterSelectScreen>();
    std::vector<eng::Object*> models;
    for (int i = 0; i < 5; ++i) {
        models.push_back(&w.create("characters" + std::to_string(i)));
        screen.characters.push_back(models.back()->ref());
    }
    eng::Object& next = w.create("nextchar");
    eng::Object& back = w.create("backchar");
    screen.nextArrow = next.ref();
    screen.backArrow = back.ref();
    frames(w, 1);
    EXPECT_EQ(screen.shown, 0);
    EXPECT_TRUE(models[0]->activeSelf());
    screen.previousFighterPressed();
    EXPECT_EQ(screen.shown, 0);
    EXPECT_FALSE(back.activeSelf());
    // Four presses lead from index 0 to 4; the other two must stop there and not wrap round or run
    // past the list.
    for (int i = 0; i < 6; ++i) {
        screen.nextFighterPressed();
    }
    EXPECT_EQ(screen.shown, 4);
    EXPECT_FALSE(next.activeSelf());
    EXPECT_TRUE(models[4]->activeSelf());
    EXPECT_FALSE(models[3]->activeSelf());
}

namespace {
// Hears what a mixer would: the voices that play at once. A looping clip that starts while
// another loop still sounds is two tracks over each other, which a mixer's channels do not
// keep apart for long.
class Voices final : public eng::AudioBackend {
public:
    void play(const eng::AudioSource& s, const std::string& clip, float, bool oneShot) override {
        // One-shot and non-looping sounds may overlap freely; only loops count as music.
        if (oneShot || !s.loop) {
            return;
        }
        // The same source starting its loop again is no overlap, only a different source that is
        // still sounding.
        if (!loops_.empty() && !loops_.count(&s)) {
            overlaps.push_back(clip + " over " + loops_.begin()->second);
        }
        // Recorded even after an overlap, so that the number of loops stays true to what is
        // sounding.
        loops_[&s] = clip;
    }
    void stop(const eng::AudioSource& s) override { loops_.erase(&s); }
    // The map is keyed by the source's address, so an entry must not outlive its source: another
    // one created at that address would pass for the old one.
    void forget(const eng::AudioSource& s) override { loops_.erase(&s); }
    // Pausing leaves the loops in the map, since a paused track still holds its place.
    void setPaused(bool) override {}
    // Never cleared, so a single overlap anywhere on a walk also fails each later music check of
    // that walk.
    std::vector<std::string> overlaps;
    std::size_t loops() const { return loops_.size(); }

private:
    std::map<const eng::AudioSource*, std::string> loops_;
};

// The game's own scenes and services, taken as far as the main menu. Tests go on from there with
// press, which moves between scenes, and expectMusic, which checks what sounds after each move.
struct Walk {
    eng::World w;
    // Does not own the backend: the world's audio does, so the pointer is good as long as w keeps
    // this backend.
    Voices* voices = nullptr;
    Walk() {
        auto v = std::make_unique<Voices>();
        // Taken before the move, because v is null afterwards.
        voices = v.get();
        w.audio().setBackend(std::move(v));
        // Backend, services and build list are all in place before the first scene loads, so its
        // components find them from their first step.
        services::installRunServices(w);
        w.setBuildList(content::buildList());
        w.loadScene("Splash");
        frames(w, 1);
        w.loadScene("MainMenu");
        frames(w, 2);
    }
    // Presses the button that runs `op` as soon as it can be pressed, then waits for `scene`.
    void press(const std::string& op, std::optional<std::string> arg, const std::string& scene) {
        eng::Button* b = nullptr;
        // Waits up to 600 frames, ten seconds, since a button may be covered or not shown yet;
        // findButton returns only what a touch could reach.
        for (int i = 0; i < 600 && !(b = w.ui().findButton(op, arg)); ++i) {
            frames(w, 1);
        }
        // A fatal assertion leaves only this function, so the calling test goes on after a failure
        // here. The message names the scene the walk was stuck in.
        ASSERT_NE(b, nullptr) << op << " in " << w.sceneName();
        b->press();
        // Waits again for up to ten seconds, because the change of scene may come well after the
        // press.
        for (int i = 0; i < 600 && w.sceneName() != scene; ++i) {
            frames(w, 1);
        }
        ASSERT_EQ(w.sceneName(), scene) << "after " << op;
        frames(w, 3);
    }
    // The one music that sounds now, and how.
    void expectMusic(const std::string& clip, bool muted, const std::string& where) {
        std::vector<const eng::AudioSource*> playing;
        for (eng::Object* o : w.objects()) {
            if (auto* a = o->get<eng::AudioSource>();
                a && a->loop && a->playing() && o->activeInHierarchy()) {
                playing.push_back(a);
            }
        }
        ASSERT_EQ(playing.size(), 1u) << where;
        EXPECT_EQ(playing[0]->clip, clip) << where;
        EXPECT_EQ(playing[0]->mute(), muted) << where;
        // The backend's own count has to agree with the sources found above, which catches a loop
        // that goes on after its source has left the scene.
        EXPECT_EQ(voices->loops(), 1u) << where;
        EXPECT_EQ(voices->overlaps, std::vector<std::string>{}) << where;
    }
    // Every enemy of every wave dies through its own death step, as if fought.
    void winLevel() {
        auto* waves = w.findOfType<EnemyWaveSystem>();
        // The limit of 3600 frames, a minute at full speed, keeps a wave that never completes from
        // hanging the test.
        for (int i = 0; i < 60 * 60 && !waves->allWavesComplete(); ++i) {
            // Read anew on each pass, because the wave system moves on by itself once a wave is
            // finished.
            const int wave = waves->currentWave;
            if (!waves->waveStarted(wave)) {
                waves->StartWave(wave);
            }
            for (const eng::ObjectRef& r : waves->EnemyWaves[static_cast<std::size_t>(wave)].EnemyList) {
                // An enemy that has already been removed reads as null through its handle and is
                // skipped.
                if (eng::Object* o = r.get()) {
                    // Enemies still held back are woken first, so that their create step has run
                    // before Death is called.
                    o->setActive(true);
                    // The list is walked again every frame while bodies may still lie there, so
                    // the check keeps Death from running twice on one enemy.
                    if (auto* ai = o->get<EnemyAI>(); ai && !ai->dead()) {
                        ai->Death();
                    }
                }
            }
            frames(w, 1);
        }
        ASSERT_TRUE(waves->allWavesComplete());
    }
};
} // namespace

TEST(music, OneTrackPlaysOnEveryPathThroughMenusAndLevelsFollowingTheSwitch) {
    for (const int muted : {0, 1}) {
        Walk m;
        // Written once the walk has already reached the main menu, so the first music check waits
        // for the next scene.
        m.w.store().write(keys::musicOff, muted);
        const std::string where = muted ? "switch off: " : "switch on: ";
        m.press("loadcharacterscen", std::nullopt, "CharacterSelection");
        m.expectMusic("menu_music", muted, where + "character selection");
        m.press("store1button", std::nullopt, "MainMenu");
        // The store is a panel of MainMenu, so closing it has to lead back to the scene it was
        // opened from: CharacterSelection here, LevelSelection further down.
        m.press("closestorebutton", std::nullopt, "CharacterSelection");
        m.expectMusic("menu_music", muted, where + "back from the store");
        m.press("selectcharbut", std::nullopt, "LevelSelection");
        // The argument picks the level, as the level buttons share one operation; the level's
        // scene has the same name, "1".
        m.press("levelbuttonscen", "1", "1");
        m.expectMusic("district1_music", muted, where + "level 1");
        m.winLevel();
        m.press("nextlevel", std::nullopt, "LevelSelection");
        m.expectMusic("menu_music", muted, where + "next");
        m.press("store2button", std::nullopt, "MainMenu");
        m.expectMusic("menu_music", muted, where + "the store from the levels");
        m.press("closestorebutton", std::nullopt, "LevelSelection");
        m.expectMusic("menu_music", muted, where + "back to the levels");
        m.press("settingbutton", std::nullopt, "MainMenu");
        m.press("applyetingsbutton", std::nullopt, "LevelSelection");
        m.expectMusic("menu_music", muted, where + "back from the settings");
        m.press("levelbuttonscen", "2", "2");
        m.expectMusic("district1_music", muted, where + "level 2");
        m.winLevel();
        m.press("gotohome", std::nullopt, "MainMenu");
        m.expectMusic("menu_music", muted, where + "home");
    }
}

TEST(ui, AnOpenPanelKeepsEveryTouchFromTheButtonsBehindIt) {
    Walk m;
    eng::World& w = m.w;
    // The name is looked up among inactive objects too, and it must belong to an object with a
    // Widget, since the result is used without a check.
    const auto centre = [&](const char* name) {
        return w.findAnyByName(name)->get<eng::Widget>()->rect().center();
    };
    const auto tap = [&](eng::Vec2 at) {
        // The touch is held for one frame before it ends, so that the press is seen; two more
        // frames let its effect show.
        w.input().touchBegin(1, at);
        frames(w, 1);
        w.input().touchEnd(1);
        frames(w, 2);
    };
    // The store button works while nothing is open...
    tap(centre("storebutton"));
    ASSERT_TRUE(w.findAnyByName("storepanel")->activeSelf());
    // ...and with the store open, neither it nor anything else behind the panel takes a touch.
    for (const char* behind : {"settingsbutton", "playbutton", "quitbutton", "sharebutton"}) {
        // Asks for the button directly as well as tapping, so a tap that hits a button without
        // visible effect is still caught.
        EXPECT_EQ(w.ui().buttonAt(centre(behind)), nullptr) << behind;
        tap(centre(behind));
    }
    EXPECT_FALSE(w.findAnyByName("setttingpanel")->activeSelf());
    EXPECT_FALSE(w.findAnyByName("quitpanel")->activeSelf());
    EXPECT_EQ(w.sceneName(), "MainMenu");
    // The panel's own buttons still work.
    tap(centre("closestore"));
    EXPECT_FALSE(w.findAnyByName("storepanel")->activeSelf());
}

TEST(ui, AModalWidgetShieldsWhatIsBehindItEvenOutsideItsRectangle) {
    eng::World w;
    eng::Object& c = w.create("canvas");
    c.add<eng::Canvas>();
    eng::Object& behind = w.create("behind", &c);
    behind.add<eng::Widget>().place({0.0f, 0.0f}, {100, 100}, {120, 60});
    auto& button = behind.add<eng::Button>();
    button.bind(&button, "behindop");
    eng::Object& panel = w.create("panel", &c);
    auto& pw = panel.add<eng::Widget>();
    // The panel is 300 by 200 around the canvas's middle, (640, 360), so the point (100, 100) used
    // below lies well outside it.
    pw.place({0.5f, 0.5f}, {0, 0}, {300, 200});
    eng::Object& inside = w.create("inside", &panel);
    inside.add<eng::Widget>().place({0.5f, 0.5f}, {0, 0}, {100, 50});
    auto& own = inside.add<eng::Button>();
    frames(w, 1);
    const eng::Vec2 at{100, 100};
    // A panel that is not modal covers only its own area, so the button behind can still be
    // pressed.
    EXPECT_EQ(w.ui().buttonAt(at), &button);
    // Takes effect with the next query; no frame has to run in between.
    pw.modal = true;
    EXPECT_EQ(w.ui().buttonAt(at), nullptr);
    // Children of the modal widget stay within reach, or an open panel could not be closed.
    EXPECT_EQ(w.ui().buttonAt({640, 360}), &own);
    // Scripts and the bot press what a touch could reach, no more.
    EXPECT_EQ(w.ui().findButton("behindop", std::nullopt), nullptr);
    // Hiding the panel lifts the shield at once, although its modal flag is still set.
    panel.setActive(false);
    EXPECT_EQ(w.ui().buttonAt(at), &button);
    EXPECT_EQ(w.ui().findButton("behindop", std::nullopt), &button);
}

namespace {
// The titles, labels and buttons a player sees now: those of the front-most open panel when one
// is open, else all.
std::vector<eng::Widget*> seen(eng::World& w) {
    const std::vector<eng::Widget*> order = w.ui().drawOrder();
    std::size_t from = 0;
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (order[i]->modal) {
            // Draw order runs from back to front, so the last modal widget found is the
            // front-most. With none open the start stays at 0 and everything counts.
            from = i;
        }
    }
    std::vector<eng::Widget*> out;
    for (std::size_t i = from; i < order.size(); ++i) {
        eng::Object& o = order[i]->object();
        const eng::Label* l = o.get<eng::Label>();
        // An empty or disabled label shows nothing and cannot clash, while a button takes up its
        // place even without text.
        if ((l && l->enabled() && !l->text.empty()) || o.get<eng::Button>()) {
            out.push_back(order[i]);
        }
    }
    return out;
}

bool within(const eng::Object& inner, const eng::Object& outer) {
    // The walk starts at the object itself, so an object counts as within itself.
    for (const eng::Object* o = &inner; o; o = o->parent()) {
        if (o == &outer) {
            return true;
        }
    }
    return false;
}

// Returns one line for each clash, or an empty string, so that a caller can add up several screens
// and report them together.
std::string clashes(eng::World& w, const std::string& screen) {
    std::string out;
    // No text over text: the boxes of two labels that are not one inside the other never meet.
    const std::vector<eng::Widget*> shown = seen(w);
    for (std::size_t i = 0; i < shown.size(); ++i) {
        // Starting after i compares each pair once and no widget with itself.
        for (std::size_t j = i + 1; j < shown.size(); ++j) {
            eng::Object& a = shown[i]->object();
            eng::Object& b = shown[j]->object();
            if (a.get<eng::Label>() && b.get<eng::Label>() && !within(a, b) && !within(b, a) &&
                shown[i]->rect().overlaps(shown[j]->rect())) {
                out += screen + ": " + a.name() + " over " + b.name() + "\n";
            }
        }
    }
    for (const float aspect : {16.0f / 9.0f, 19.5f / 9.0f, 4.0f / 3.0f}) {
        const eng::BannerSlots slots = eng::bannerSlots(aspect);
        // Widget rectangles stay in canvas units; only the banner slots move with the window
        // shape, so no new layout is needed for each aspect.
        for (eng::Widget* wd : seen(w)) {
            const eng::Rect r = wd->rect();
            for (const auto& [name, slot] : {std::pair{"top", slots.top}, std::pair{"side", slots.side},
                                             std::pair{"rectangle", slots.rectangle}}) {
                if (r.overlaps(slot)) {
                    out += screen + ": " + wd->object().name() + " under the " + name + " banner at " +
                           std::to_string(aspect).substr(0, 4) + "\n";
                }
            }
        }
    }
    return out;
}
} // namespace

TEST(layout, NoTitleLabelOrButtonOfAnyScreenLiesUnderABannerAtAnyWindowShape) {
    eng::World w;
    w.setBuildList(content::buildList());
    std::string found;
    const auto show = [&](const char* name, bool on) {
        // A name that no object carries is passed over.
        if (eng::Object* o = w.findAnyByName(name)) {
            o->setActive(on);
        }
    };
    w.loadScene("Splash");
    frames(w, 1);
    found += clashes(w, "Splash");
    for (const char* scene : {"MainMenu", "CharacterSelection", "LevelSelection"}) {
        w.loadScene(scene);
        frames(w, 2);
        found += clashes(w, scene);
    }
    // The locked and the unlocked look of the level grid, and every fighter on display.
    w.store().write(keys::levelsUnlocked, 20);
    w.loadScene("LevelSelection");
    frames(w, 2);
    found += clashes(w, "LevelSelection, all open");
    w.loadScene("CharacterSelection");
    frames(w, 2);
    for (int i = 0; i < 5; ++i) {
        w.findOfType<CharacterSelectScreen>()->nextFighterPressed();
        frames(w, 1);
        // The fighter on display at entry counts as 1, so the first press, i = 0, reports fighter
        // 2.
        found += clashes(w, "CharacterSelection, fighter " + std::to_string(i + 2));
    }
    w.loadScene("MainMenu");
    frames(w, 2);
    for (const char* panel :
         {"setttingpanel", "moresettingspanel", "controlspanel", "storepanel", "quitpanel"}) {
        // One panel is open at a time, with a frame to settle; left open, it would be mixed up
        // with the next one.
        show(panel, true);
        frames(w, 1);
        found += clashes(w, panel);
        show(panel, false);
    }
    w.loadScene("5");
    frames(w, 2);
    found += clashes(w, "HUD");
    // The HUD was checked by itself above; hidden, it cannot add its labels to those of the panels
    // that follow.
    show("HUD", false);
    for (const char* panel : {"gamepausepanel", "revivepanel", "GameOver", "LevelComplete"}) {
        show(panel, true);
        frames(w, 1);
        found += clashes(w, panel);
        show(panel, false);
    }
    // Everything is gathered before this one comparison, so a failure lists every clash on every
    // screen at once.
    EXPECT_EQ(found, "");
}

TEST(MainMenuScreen, EveryLinkButtonSaysWhetherItsPageOpens) {
    for (const bool opens : {true, false}) {
        Walk m;
        // Stands in for the real opener, so no browser starts and the test decides whether the
        // page opens.
        m.w.setAddressOpener([opens](const std::string&) { return opens; });
        for (const char* op : {"ratesu", "moregame", "policygame", "ads1", "ads2"}) {
            // Cleared before each press, or the same message left by the previous button would
            // pass for this one's.
            Bridge::of(m.w).toast.clear();
            eng::Button* b = m.w.ui().findButton(op, std::nullopt);
            ASSERT_NE(b, nullptr) << op;
            b->press();
            EXPECT_EQ(Bridge::of(m.w).toast,
                      opens ? "Opening the page in your browser" : "The page could not be opened")
                << op;
        }
    }
}

TEST(layout, BannersSitAtTheWindowsEdgesWhateverItsShape) {
    struct Case {
        // Width divided by height of the window.
        float aspect;
        eng::Vec2 sideMin; // the side banner's top left
        eng::Vec2 rectMax; // the rectangle's bottom right
        float topY;        // the top banner's upper edge
    };
    // A wider window shows the canvas with room at the sides, a narrower one above and below.
    const Case cases[] = {
        {16.0f / 9.0f, {0, 0}, {300, 720}, 0},
        {19.5f / 9.0f, {-140, 0}, {160, 720}, 0},
        {4.0f / 3.0f, {0, -120}, {300, 840}, -120},
    };
    // The canvas is 1280 by 720. At 19.5:9 the window shows 720 * 19.5 / 9 = 1560 units across,
    // 140 more on each side, so the left edge is -140. At 4:3 it shows 1280 * 3 / 4 = 960 down,
    // 120 more above and below, so the edges are -120 and 840.
    for (const Case& c : cases) {
        const eng::BannerSlots s = eng::bannerSlots(c.aspect);
        EXPECT_NEAR(s.side.min.x, c.sideMin.x, 0.01f) << c.aspect;
        EXPECT_NEAR(s.side.min.y, c.sideMin.y, 0.01f) << c.aspect;
        EXPECT_NEAR(s.rectangle.max.x, c.rectMax.x, 0.01f) << c.aspect;
        EXPECT_NEAR(s.rectangle.max.y, c.rectMax.y, 0.01f) << c.aspect;
        EXPECT_NEAR(s.top.min.y, c.topY, 0.01f) << c.aspect;
        // Extra room is split evenly between both sides, so the middle stays at 640 for every
        // shape.
        EXPECT_NEAR(s.top.center().x, 640.0f, 0.01f) << c.aspect;
        // Banners move with the window's edges but keep their size in canvas units.
        EXPECT_EQ(s.side.size(), eng::kBannerSize);
        EXPECT_EQ(s.rectangle.size(), eng::kRectangleBannerSize);
    }
}
