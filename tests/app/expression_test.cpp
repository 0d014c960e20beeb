#include "app/draw_list_builder.hpp"
#include "app/text_plate.hpp"
#include "app/unit_expression.hpp"
#include "brawler/breakable_prop.hpp"
#include "engine/draw_list.hpp"
#include "engine/world.hpp"
#include "game_seam.hpp"
#include "state/player_settings.hpp"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

using eng::FaceState;
using eng::HitFrom;

TEST(Faces, FollowWhatTheUnitGoesThrough) {
    struct Case {
        const char* clip;
        float time, impact, flash;
        bool won;
        FaceState face;
    };
    const Case cases[] = {
        {"Idle", 0.3f, -1.0f, 0.0f, false, FaceState::Calm},
        {"Hit1", 0.1f, -1.0f, 0.0f, false, FaceState::Hurt},
        {"Idle", 0.0f, -1.0f, 0.5f, false, FaceState::Hurt}, // the flash of a blow outlasts the clip
        {"KnockDown_Up", 0.1f, -1.0f, 0.0f, false, FaceState::Hurt},
        {"Lying", 0.5f, -1.0f, 0.0f, false, FaceState::Out},
        {"Death", 0.5f, -1.0f, 0.0f, true, FaceState::Out},
        {"Punch3", 0.2f, 0.25f, 0.0f, false, FaceState::Shout}, // a heavy blow as it lands
        {"Punch3", 0.02f, 0.25f, 0.0f, false, FaceState::Calm}, // ... not before it is drawn back
        {"Punch1", 0.2f, 0.2f, 0.0f, false, FaceState::Calm},   // a jab is not shouted
        {"Idle", 0.3f, -1.0f, 0.0f, true, FaceState::Cheer},
        {"Hit2", 0.1f, -1.0f, 0.0f, true, FaceState::Hurt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(app::faceFor(c.clip, c.time, c.impact, c.flash, c.won), c.face)
            << c.clip << " at " << c.time;
    }
}

TEST(HitReactions, ComeFromTheStrikersBlowAndSide) {
    // The one hit stands at x 0 facing +X; an enemy strikes a fighter.
    struct Case {
        float strikerX;
        const char* blow;
        const char* hurtClip;
        HitFrom from;
    };
    const Case cases[] = {
        {1.0f, "EnemyPunch", "Hit2", HitFrom::High}, {1.0f, "EnemyKick", "Hit1", HitFrom::Low},
        {1.0f, "JumpKick", "Hit2", HitFrom::High},   {-1.0f, "EnemyPunch", "Hit1", HitFrom::Behind},
        {9.0f, "EnemyKick", "Hit1", HitFrom::High}, // too far to have struck: by the hurt clip
        {9.0f, "EnemyKick", "Hit2", HitFrom::Low},
    };
    for (const Case& c : cases) {
        const std::vector<app::Striker> strikers{{true, {c.strikerX, 0.0f, 0.0f}, c.blow},
                                                 {false, {0.5f, 0.0f, 0.0f}, "Kick2"}}; // on the same side
        EXPECT_EQ(app::hitFromOf(false, {0.0f, 0.0f, 0.0f}, 1.0f, c.hurtClip, strikers), c.from)
            << c.blow << " from " << c.strikerX;
    }
    EXPECT_NE(app::reactionClip(HitFrom::Behind, "Hit1"), app::reactionClip(HitFrom::High, "Hit1"));
    EXPECT_NE(app::reactionClip(HitFrom::Low, "Hit1"), app::reactionClip(HitFrom::High, "Hit1"));
}

class FaceSeam : public ::testing::Test, protected testseam::GameSeam {
protected:
    FaceSeam() : GameSeam("faces") {}
    const eng::DrawUnit& fighter() {
        const auto& us = frame().units;
        const auto it = std::find_if(us.begin(), us.end(),
                                     [](const eng::DrawUnit& u) { return u.body == eng::BodyKind::Fighter; });
        EXPECT_NE(it, us.end());
        return it == us.end() ? empty_ : *it;
    }
    eng::DrawUnit empty_;
};

TEST_F(FaceSeam, TheFighterGrimacesUnderABlowAndCheersTheStreetWon) {
    run("scene 2\nenemies off\nframes 20\n");
    EXPECT_EQ(fighter().face, FaceState::Calm);
    EXPECT_EQ(fighter().hitFrom, HitFrom::None);
    // Past the blow's hit-stop, in which the fighter's pose holds still.
    run("damage player 5\nframes 6\n");
    EXPECT_EQ(fighter().face, FaceState::Hurt);
    EXPECT_NE(fighter().hitFrom, HitFrom::None);
    run("seconds 1.5\n");
    EXPECT_EQ(fighter().face, FaceState::Calm) << "the grimace stays after the blow";
    run("defeat all\nframes 10\n");
    EXPECT_EQ(fighter().face, FaceState::Cheer);
}

TEST_F(FaceSeam, AKnockdownLandsWithWeightThatTheComfortSwitchSoftens) {
    struct Seen {
        float flash = 0.0f;  // the frame of white over the picture
        float streak = 0.0f; // the strongest streak
        int dust = 0;        // frames with dust where the body lands
    };
    const auto knockdown = [&]() {
        run("scene 2\nenemies off\nseconds 1\ndamage player 5 knockdown\n");
        Seen s;
        for (int i = 0; i < 90; ++i) {
            const eng::DrawList& f = frame();
            s.flash = std::max(s.flash, f.scene.flash);
            for (const eng::DrawEffect& e : f.effects) {
                if (e.kind == eng::EffectKind::Streak) {
                    s.streak = std::max(s.streak, e.strength);
                }
                s.dust += e.kind == eng::EffectKind::Dust && e.at.y < 0.5f;
            }
            run("frames 1\n");
        }
        return s;
    };
    const Seen plain = knockdown();
    EXPECT_GT(plain.flash, 0.2f);
    EXPECT_EQ(plain.streak, 1.0f);
    EXPECT_GT(plain.dust, 0);
    PlayerSettings* settings = game_->world().find<PlayerSettings>();
    ASSERT_NE(settings, nullptr);
    settings->setReduceFlashing(true);
    const Seen calm = knockdown();
    EXPECT_EQ(calm.flash, 0.0f);
    EXPECT_GT(calm.streak, 0.0f); // still there, fainter
    EXPECT_LT(calm.streak, 0.5f);
    EXPECT_GT(calm.dust, 0) << "dust neither flashes nor needs softening";
    EXPECT_EQ(app::comfortStrength(eng::EffectKind::Dust), 1.0f);
}

TEST_F(FaceSeam, TheStyledHudKeepsEveryCountReadableAndShowsThePortrait) {
    run("scene 3\nenemies off\nseconds 3.5\n"); // past the street's banner
    const eng::DrawList& f = frame();
    // Each of the HUD's words and numbers still stands on a dark enough ground, with the plates
    // it now has drawn before it.
    int read = 0;
    for (std::size_t i = 0; i < f.ui.size(); ++i) {
        const eng::UiItem& t = f.ui[i];
        if (t.shape != eng::UiShape::Text || t.rect.min.y > 130.0f || t.text == "II") {
            continue;
        }
        eng::DrawList before;
        before.ui.assign(f.ui.begin(), f.ui.begin() + static_cast<std::ptrdiff_t>(i));
        EXPECT_GE(app::coverAt(before, t.rect.center()), 0.9f) << t.text;
        ++read;
    }
    EXPECT_GE(read, 5); // cash, clock, two captions and two counts
    // The portrait: a framed square just past the health bar's end, in the fighter's colours.
    const eng::Object* bar = game_->world().findByName("healthframe");
    ASSERT_NE(bar, nullptr);
    const eng::Rect r = bar->get<eng::Widget>()->rect();
    const auto square = std::find_if(f.ui.begin(), f.ui.end(), [&](const eng::UiItem& i) {
        return i.shape == eng::UiShape::Frame && i.rect.min.x > r.max.x && i.rect.min.x < r.max.x + 20.0f &&
               std::abs(i.rect.size().x - i.rect.size().y) < 1.0f;
    });
    EXPECT_NE(square, f.ui.end());
}

TEST_F(FaceSeam, ABrokenCrateThrowsItsSplintersOnce) {
    run("scene 2\nenemies off\nseconds 1\n");
    const auto debris = [this] {
        const auto& fx = frame().effects;
        return std::count_if(fx.begin(), fx.end(),
                             [](const eng::DrawEffect& e) { return e.kind == eng::EffectKind::Debris; });
    };
    EXPECT_EQ(debris(), 0);
    std::vector<Breakable*> crates = game_->world().findAllOfType<Breakable>();
    ASSERT_FALSE(crates.empty());
    Breakable* crate = crates.front();
    const eng::Vec3 at = crate->object().position();
    for (int i = 0; i < 10 && !crate->broken(); ++i) {
        crate->Hit(std::make_shared<DamageObject>(1, eng::ObjectRef{}));
    }
    run("frames 1\n");
    ASSERT_EQ(debris(), 1);
    const auto& fx = frame().effects;
    const auto it = std::find_if(fx.begin(), fx.end(),
                                 [](const eng::DrawEffect& e) { return e.kind == eng::EffectKind::Debris; });
    EXPECT_NEAR(it->at.x, at.x, 0.01f);
    // The splinters fly for under a second; the heap stays, thrown only the once.
    run("seconds 1\n");
    EXPECT_EQ(debris(), 0);
}

} // namespace

// The special's price shows on the bar as a pale stretch past its fill, until the fighter is hit.
TEST_F(FaceSeam, TheHealthBarShowsWhatTheSpecialPaidUntilABlowIsTaken) {
    const auto fill = [this](const char* name) {
        const eng::Object* o = game_->world().findByName(name);
        EXPECT_NE(o, nullptr) << name;
        return o ? o->get<eng::Image>()->fillAmount() : 0.0f;
    };
    run("scene 1\nenemies off\nframes 20\n");
    EXPECT_FLOAT_EQ(fill("healthrecoverable"), fill("healthbar"));
    run("tap Special\nseconds 1\n");
    EXPECT_LT(fill("healthbar"), 1.0f);
    EXPECT_FLOAT_EQ(fill("healthrecoverable"), 1.0f) << "all it paid may be won back";
    run("damage player 1\nframes 10\n");
    EXPECT_FLOAT_EQ(fill("healthrecoverable"), fill("healthbar")) << "a blow taken loses the rest";
}
