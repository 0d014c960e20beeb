#include "platform/web/picture_ladder.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace {

using desktop::QualityGovernor;
using Quality = desktop::GlRenderer::Quality;

constexpr const char* kSoftware =
    "ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero)), SwiftShader driver)";
constexpr const char* kGpu = "ANGLE (ARM, Mali-G78, OpenGL ES 3.2)";

// Where Automatic ends after `frames` frames presented `ms` apart, at a 60 Hz display's budget:
// the street's pixels a CSS pixel, the canvas's own pixels a CSS pixel, and the look.
struct Ends {
    double density;
    double canvas;
    bool shadows;
    int msaa;
};

Ends play(const char* renderer, double ratio, int frames, double ms) {
    const web::PictureLadder ladder = web::pictureLadder(renderer, ratio);
    QualityGovernor g(ladder.streets(), ladder.start);
    for (int i = 0; i < frames; ++i) {
        g.presented(ms / 1000.0, web::frameBudget(0, 1.0 / 60.0));
    }
    const web::PictureStep& s = ladder.steps[g.step()];
    return {s.street.scale * s.canvas, s.canvas, s.street.shadows, s.street.msaa};
}

TEST(PictureLadder, AutomaticFollowsThePagesFramesAtAnyDensity) {
    struct Case {
        std::string name;
        const char* renderer;
        double ratio;
        int frames;
        double ms;
        Ends ends;
    };
    const std::vector<Case> cases = {
        // Software GL at density 3 draws the street and the canvas as the same page at density 1.
        {"software, dense, on time", kSoftware, 3.0, 2000, 16.7, {1.0, 1.0, true, 0}},
        {"software, density 1, on time", kSoftware, 1.0, 2000, 16.7, {1.0, 1.0, true, 0}},
        // Missing the budget: the street down to its last step, what the same page at density 1
        // ends at.
        {"software, dense, slow", kSoftware, 3.0, 2000, 45.0, {0.5, 1.0, false, 0}},
        {"software, density 1, slow", kSoftware, 1.0, 2000, 45.0, {0.5, 1.0, false, 0}},
        {"software, density 2.625, slow", kSoftware, 2.625, 2000, 45.0, {0.5, 1.0, false, 0}},
        // A GPU starts at 2 and earns the device's own density while it keeps up...
        {"gpu, dense, at first", kGpu, 3.0, 10, 16.7, {2.0, 2.0, true, 0}},
        {"gpu, dense, on time", kGpu, 3.0, 2000, 16.7, {3.0, 3.0, true, 0}},
        // ...and steps down the street first, the canvas last.
        {"gpu, dense, a little slow", kGpu, 3.0, 31, 25.0, {1.5, 2.0, true, 0}},
        {"gpu, dense, slow", kGpu, 3.0, 2000, 45.0, {0.75, 1.0, false, 0}},
        // A screen of little density keeps the desktop's steps, multisampling first.
        {"gpu, density 1, on time", kGpu, 1.0, 2000, 16.7, {1.0, 1.0, true, 4}},
        {"gpu, density 1.25, on time", kGpu, 1.25, 2000, 16.7, {1.25, 1.25, true, 4}},
        {"gpu, density 1.25, slow", kGpu, 1.25, 2000, 45.0, {0.75, 1.0, false, 0}},
    };
    for (const Case& c : cases) {
        const Ends e = play(c.renderer, c.ratio, c.frames, c.ms);
        EXPECT_NEAR(e.density, c.ends.density, 1e-3) << c.name;
        EXPECT_NEAR(e.canvas, c.ends.canvas, 1e-9) << c.name;
        EXPECT_EQ(e.shadows, c.ends.shadows) << c.name;
        EXPECT_EQ(e.msaa, c.ends.msaa) << c.name;
    }
}

TEST(PictureLadder, EachStepDrawsLessAndStaysWithinTheRenderersRange) {
    for (const char* renderer : {kSoftware, kGpu}) {
        for (double ratio : {1.0, 1.5, 2.0, 2.625, 3.0, 4.0, 6.0}) {
            const web::PictureLadder ladder = web::pictureLadder(renderer, ratio);
            const std::vector<web::PictureStep>& steps = ladder.steps;
            const std::string at = std::string(renderer) + " " + std::to_string(ratio);
            ASSERT_GE(steps.size(), 2u) << at;
            ASSERT_LT(ladder.start, steps.size()) << at;
            // The canvas starts at no more than 2 pixels a CSS pixel and ends at 1.
            EXPECT_LE(steps[ladder.start].canvas, 2.0) << at;
            EXPECT_EQ(steps.back().canvas, 1.0) << at;
            for (std::size_t i = 0; i < steps.size(); ++i) {
                EXPECT_GE(steps[i].street.scale, 0.25f) << at << " step " << i;
                EXPECT_LE(steps[i].street.scale, 1.0f) << at << " step " << i;
                EXPECT_GE(steps[i].canvas, 1.0) << at << " step " << i;
                EXPECT_LE(steps[i].canvas, std::min(ratio, 4.0)) << at << " step " << i;
                if (i > 0) {
                    const web::PictureStep& a = steps[i - 1];
                    const web::PictureStep& b = steps[i];
                    const bool less =
                        b.canvas < a.canvas || b.street.scale * b.canvas < a.street.scale * a.canvas ||
                        b.street.msaa < a.street.msaa || (a.street.shadows && !b.street.shadows);
                    EXPECT_TRUE(less) << at << " step " << i << " draws no less";
                }
            }
        }
    }
    // A zoomed-out page (a ratio under 1) and a ratio that is no number draw as density 1.
    for (double ratio : {0.5, 0.0, std::numeric_limits<double>::quiet_NaN()}) {
        const web::PictureLadder ladder = web::pictureLadder(kSoftware, ratio);
        EXPECT_EQ(ladder.steps.front().street.scale, 1.0f) << ratio;
        EXPECT_EQ(ladder.steps.front().canvas, 1.0) << ratio;
    }
}

TEST(PictureLadder, ThePlayersPresetsKeepTheCanvasWithinTheirDensity) {
    using eng::PictureQuality;
    struct Case {
        PictureQuality preset;
        double ratio;
        double canvas;
    };
    const std::vector<Case> cases = {
        {PictureQuality::High, 3.0, 3.0},
        {PictureQuality::Medium, 3.0, 2.0},
        {PictureQuality::Low, 3.0, 1.5},
        {PictureQuality::Low, 1.0, 1.0},
        {PictureQuality::Medium, 1.25, 1.25},
        {PictureQuality::High, 6.0, 4.0},
        {PictureQuality::High, std::numeric_limits<double>::quiet_NaN(), 1.0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(web::presetDensity(c.preset, c.ratio), c.canvas)
            << static_cast<int>(c.preset) << " " << c.ratio;
    }
}

TEST(PictureLadder, TheBudgetIsTheCapsPeriodButNeverShorterThanTheDisplays) {
    struct Case {
        int cap;
        double display;
        double budget;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<Case> cases = {
        {0, 1.0 / 60, 1.0 / 60},
        {30, 1.0 / 60, 1.0 / 30},
        {120, 1.0 / 60, 1.0 / 60},
        {0, 1.0 / 144, 1.0 / 144},
        {60, 1.0 / 144, 1.0 / 60},
        {0, nan, 1.0 / 60},
        {0, 0.0, 1.0 / 60},
        {-5, 1.0 / 90, 1.0 / 90},
        // A page drawing 16 frames a second measures its display frames 62 ms apart: still the
        // display's budget (at most a 50 Hz display's), not its own slowness.
        {0, 0.062, 1.0 / 50},
        {60, 0.062, 1.0 / 50},
        {30, 0.062, 1.0 / 30},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(web::frameBudget(c.cap, c.display), c.budget, 1e-9) << c.cap << " " << c.display;
    }
}

TEST(PictureLadder, TellsSoftwareGlFromAGpu) {
    EXPECT_TRUE(web::softwareGl(kSoftware));
    EXPECT_TRUE(web::softwareGl("llvmpipe (LLVM 15.0.7, 256 bits)"));
    EXPECT_FALSE(web::softwareGl(kGpu));
    EXPECT_FALSE(web::softwareGl(""));
}

} // namespace
