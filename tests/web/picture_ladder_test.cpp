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
// the street's pixels a CSS pixel and its shadows.
struct Ends {
    double density;
    bool shadows;
    int msaa;
};

Ends play(const char* renderer, double ratio, int frames, double ms) {
    QualityGovernor g(web::pictureLadder(renderer, ratio), 0);
    for (int i = 0; i < frames; ++i) {
        g.presented(ms / 1000.0, web::frameBudget(0, 1.0 / 60.0));
    }
    return {g.quality().scale * ratio, g.quality().shadows, g.quality().msaa};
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
        // Software GL at density 3 draws the street as the same page at density 1 does.
        {"software, dense, on time", kSoftware, 3.0, 2000, 16.7, {1.0, true, 0}},
        {"software, density 1, on time", kSoftware, 1.0, 2000, 16.7, {1.0, true, 0}},
        // Missing the budget: down to the last step, no shadows, no fewer than a quarter a side.
        {"software, dense, slow", kSoftware, 3.0, 2000, 45.0, {0.75, false, 0}},
        {"software, density 1, slow", kSoftware, 1.0, 2000, 45.0, {0.5, false, 0}},
        // A GPU keeps the device's own density while it keeps up, and earns its way down.
        {"gpu, dense, on time", kGpu, 3.0, 2000, 16.7, {3.0, true, 0}},
        {"gpu, dense, a little slow", kGpu, 3.0, 31, 25.0, {2.0, true, 0}},
        {"gpu, dense, slow", kGpu, 3.0, 2000, 45.0, {0.75, false, 0}},
        // A screen of little density keeps the desktop's steps, multisampling first.
        {"gpu, density 1, on time", kGpu, 1.0, 2000, 16.7, {1.0, true, 4}},
        {"gpu, density 1.25, on time", kGpu, 1.25, 2000, 16.7, {1.25, true, 4}},
    };
    for (const Case& c : cases) {
        const Ends e = play(c.renderer, c.ratio, c.frames, c.ms);
        EXPECT_NEAR(e.density, c.ends.density, 1e-3) << c.name;
        EXPECT_EQ(e.shadows, c.ends.shadows) << c.name;
        EXPECT_EQ(e.msaa, c.ends.msaa) << c.name;
    }
}

TEST(PictureLadder, EachStepDrawsLessAndStaysWithinTheRenderersRange) {
    for (const char* renderer : {kSoftware, kGpu}) {
        for (double ratio : {1.0, 1.5, 2.0, 2.625, 3.0, 4.0, 6.0}) {
            const std::vector<Quality> steps = web::pictureLadder(renderer, ratio);
            ASSERT_GE(steps.size(), 2u) << renderer << " " << ratio;
            for (std::size_t i = 0; i < steps.size(); ++i) {
                EXPECT_GE(steps[i].scale, 0.25f) << renderer << " " << ratio << " step " << i;
                EXPECT_LE(steps[i].scale, 1.0f) << renderer << " " << ratio << " step " << i;
                if (i > 0) {
                    const Quality& a = steps[i - 1];
                    const Quality& b = steps[i];
                    const bool less = b.scale < a.scale || b.msaa < a.msaa || (a.shadows && !b.shadows);
                    EXPECT_TRUE(less) << renderer << " " << ratio << " step " << i << " draws no less";
                }
            }
        }
    }
    // A zoomed-out page (a ratio under 1) and a ratio that is no number draw as density 1.
    for (double ratio : {0.5, 0.0, std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_EQ(web::pictureLadder(kSoftware, ratio).front().scale, 1.0f) << ratio;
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
        {0, 1.0 / 60, 1.0 / 60},   {30, 1.0 / 60, 1.0 / 30},  {120, 1.0 / 60, 1.0 / 60},
        {0, 1.0 / 144, 1.0 / 144}, {60, 1.0 / 144, 1.0 / 60}, {0, nan, 1.0 / 60},
        {0, 0.0, 1.0 / 60},        {-5, 1.0 / 90, 1.0 / 90},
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
