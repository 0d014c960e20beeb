#include "engine/audio.hpp"
#include "engine/input.hpp"
#include "engine/object.hpp"
#include "engine/store.hpp"
#include "engine/ui.hpp"
#include "engine/world.hpp"
#include "frontend/UICharSelection.hpp"
#include "level/buttonssoundsclip.hpp"
#include "frontend/myuifader.hpp"

#include <gtest/gtest.h>

namespace {
void frames(eng::World& w, int n) {
    for (int i = 0; i < n; ++i) {
        w.runFrame();
    }
}
} // namespace

TEST(myuifader, AFadeOutTakesItsTimeAndThenShowsTheLoadingObject) {
    eng::World w;
    eng::Object& o = w.create("fader");
    auto& img = o.add<eng::Image>();
    img.color = {0.1f, 0.2f, 0.3f, 0.5f};
    img.setEnabled(false);
    eng::Object& loading = w.create("loading");
    loading.setActive(false);
    auto& f = o.add<myuifader>();
    f.img = &img;
    f.loading = loading.ref();
    frames(w, 1);
    f.Fade(FADE::FadeOut, 1.3f, 0.0f);
    frames(w, 1);
    EXPECT_TRUE(img.enabled());
    EXPECT_EQ(img.color.w, 0.0f);
    EXPECT_EQ(img.color.x, 0.1f); // the colour stays, only the alpha moves
    frames(w, 76);
    EXPECT_LT(img.color.w, 1.0f);
    EXPECT_FALSE(loading.activeSelf());
    frames(w, 4);
    EXPECT_EQ(img.color.w, 1.0f);
    EXPECT_TRUE(loading.activeSelf());

    // Frozen time holds a fade where it is; a fade-in ends transparent and disabled.
    loading.setActive(false);
    f.Fade(FADE::FadeIn, 1.0f, 0.0f);
    w.setTimeScale(0.0f);
    frames(w, 30);
    EXPECT_EQ(img.color.w, 1.0f);
    w.setTimeScale(1.0f);
    frames(w, 70);
    EXPECT_EQ(img.color.w, 0.0f);
    EXPECT_FALSE(img.enabled());
    EXPECT_FALSE(loading.activeSelf());
}

TEST(loadingbarcontrol, FillsInOneHundredAndOneStepsToExactlyOne) {
    eng::World w;
    eng::Object& o = w.create("bar");
    auto& img = o.add<eng::Image>();
    auto& bar = o.add<loadingbarcontrol>();
    bar.loadingimage = &img;
    frames(w, 1);
    EXPECT_NEAR(img.fillAmount(), 0.01f, 1e-6f);
    // Each 0.08 s wait ends on the frame nearest to it: 5 frames at 60 per second.
    frames(w, 49 * 5);
    EXPECT_NEAR(img.fillAmount(), 0.5f, 1e-4f);
    frames(w, 50 * 5);
    EXPECT_LT(img.fillAmount(), 1.0f); // 100 steps of a 32-bit 0.01 fall just short
    frames(w, 5);
    EXPECT_EQ(img.fillAmount(), 1.0f); // the 101st is clamped to exactly full
    frames(w, 60);
    EXPECT_EQ(img.fillAmount(), 1.0f);
    EXPECT_FALSE(bar.routineRunning("com"));
}

TEST(buttonssoundsclip, TheFirstInstanceStaysAndClicksWithoutOneAreSilent) {
    eng::World w;
    buttonssoundsclip::click(); // none registered: nothing happens
    auto make = [&](const char* name) {
        eng::Object& o = w.create(name);
        auto& src = o.add<eng::AudioSource>();
        src.clip = "click";
        o.add<buttonssoundsclip>().butonclipssouce = &src;
        return &o;
    };
    eng::Object* first = make("click1");
    frames(w, 1);
    make("click2");
    frames(w, 1);
    EXPECT_EQ(buttonssoundsclip::bb, first->get<buttonssoundsclip>());
    EXPECT_EQ(w.findAnyByName("click2"), nullptr);
    buttonssoundsclip::click();
    EXPECT_EQ(w.audio().recording()->count("click"), 1u);
    w.destroy(first);
    frames(w, 1);
    EXPECT_EQ(buttonssoundsclip::bb, nullptr);
    // Gone with its object: a click now plays nothing rather than reaching a dead source.
    buttonssoundsclip::click();
    EXPECT_EQ(w.audio().recording()->count("click"), 1u);
}

TEST(objectrotate, DraggingRightTurnsByANegativeAngle) {
    eng::World w;
    eng::Object& model = w.create("model");
    model.add<objectrotate>();
    frames(w, 1);
    w.input().touchBegin(0, {100, 300});
    frames(w, 1);
    w.input().touchMove(0, {110, 340}); // 10 px right, 40 px down
    frames(w, 1);
    const eng::Vec3 fwd = model.forward();
    const float yaw = glm::degrees(std::atan2(fwd.x, fwd.z));
    EXPECT_NEAR(yaw, -10.0f, 1e-3f);
    w.input().touchMove(0, {110, 400}); // vertical only
    frames(w, 1);
    EXPECT_NEAR(glm::degrees(std::atan2(model.forward().x, model.forward().z)), -10.0f, 1e-3f);
}

TEST(UICharSelection, ArrowsStopAtBothEndsAndABadSavedIndexShowsTheFirst) {
    eng::World w;
    w.store().write("players", 9);
    eng::Object& o = w.create("screen");
    auto& cs = o.add<UICharSelection>();
    std::vector<eng::Object*> models;
    for (int i = 0; i < 5; ++i) {
        models.push_back(&w.create("characters" + std::to_string(i)));
        cs.characters.push_back(models.back()->ref());
    }
    eng::Object& next = w.create("nextchar");
    eng::Object& back = w.create("backchar");
    cs.nextchar = next.ref();
    cs.backchar = back.ref();
    frames(w, 1);
    EXPECT_EQ(cs.cs, 0);
    EXPECT_TRUE(models[0]->activeSelf());
    cs.beckcharacter();
    EXPECT_EQ(cs.cs, 0);
    EXPECT_FALSE(back.activeSelf());
    for (int i = 0; i < 6; ++i) {
        cs.nextcharacter();
    }
    EXPECT_EQ(cs.cs, 4);
    EXPECT_FALSE(next.activeSelf());
    EXPECT_TRUE(models[4]->activeSelf());
    EXPECT_FALSE(models[3]->activeSelf());
}
