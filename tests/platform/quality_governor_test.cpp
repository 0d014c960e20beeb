#include "platform/desktop/gl_renderer.hpp"

#include <cstddef>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

using desktop::QualityGovernor;

constexpr double kBudget = 1.0 / 60.0;

// A run of frames all presented the same time apart (in milliseconds); `hitchEvery` > 0 makes
// every that-many-th frame a long one instead.
struct Frames {
    int frames;
    double ms;
    int hitchEvery = 0;
    double hitchMs = 0.0;
};

std::vector<QualityGovernor::Quality> ladder() {
    return {{1.0f, 4, true}, {1.0f, 0, true}, {0.75f, 0, true}, {0.6f, 0, false}};
}

// The steps the governor went through, one entry a change, and the step it ends on.
struct Outcome {
    std::vector<std::size_t> changes;
    std::size_t last;
};

Outcome play(std::size_t start, const std::vector<Frames>& runs) {
    QualityGovernor g(ladder(), start);
    Outcome out{{}, g.step()};
    for (const Frames& r : runs) {
        for (int i = 1; i <= r.frames; ++i) {
            const bool hitch = r.hitchEvery > 0 && i % r.hitchEvery == 0;
            if (g.presented((hitch ? r.hitchMs : r.ms) / 1000.0, kBudget)) {
                out.changes.push_back(g.step());
            }
        }
    }
    out.last = g.step();
    return out;
}

struct Case {
    std::string name;
    std::size_t start;
    std::vector<Frames> runs;
    std::vector<std::size_t> changes;
};

TEST(QualityGovernor, StepsByTheMedianFrameTimeWithHysteresis) {
    const std::vector<Case> cases = {
        // Within budget, but not yet for long enough to try a better picture.
        {"steady, short spell", 2, {{QualityGovernor::kFirstWait - 1, 16.7}}, {}},
        // Within budget long enough: one step up, and the next waits a fresh spell.
        {"steady, long spell", 2, {{QualityGovernor::kFirstWait + 60, 16.7}}, {1}},
        {"steady, two spells", 2, {{2 * QualityGovernor::kFirstWait + 60, 16.7}}, {1, 0}},
        // Missing the budget: one step down as soon as a window of frames says so.
        {"slow", 1, {{static_cast<int>(QualityGovernor::kWindow), 30.0}}, {2}},
        {"slow, window not full", 1, {{static_cast<int>(QualityGovernor::kWindow) - 1, 30.0}}, {}},
        // Slightly over the budget is neither a miss nor a spell within it.
        {"a little over", 1, {{1000, 19.0}}, {}},
        // A hitch now and then moves no median.
        {"hitches", 1, {{200, 16.7, 7, 120.0}}, {}},
        // Ever slower: down to the last step and no further.
        {"far too slow", 0, {{1000, 45.0}}, {1, 2, 3}},
        // The best step is the top: nothing above it.
        {"fast at the top", 0, {{2000, 5.0}}, {}},
        // A player's frames with vsync at 60: exactly the budget counts as within it.
        {"at the budget", 3, {{QualityGovernor::kFirstWait + 30, 1000.0 / 60.0}}, {2}},
    };
    for (const Case& c : cases) {
        const Outcome o = play(c.start, c.runs);
        EXPECT_EQ(o.changes, c.changes) << c.name;
    }
}

TEST(QualityGovernor, AStepUpThatSoonMissesWaitsTwiceAsLongNextTime) {
    const int wait = QualityGovernor::kFirstWait;
    const int window = static_cast<int>(QualityGovernor::kWindow);
    // Up after a spell, straight back down when the better picture misses, then calm again:
    // the second try at that step waits for twice the spell.
    const std::vector<Frames> tried = {{wait + window, 16.7}, {window, 30.0}};
    EXPECT_EQ(play(2, tried).changes, (std::vector<std::size_t>{1, 2}));
    std::vector<Frames> again = tried;
    again.push_back({2 * wait - 10, 16.7});
    EXPECT_EQ(play(2, again).changes, (std::vector<std::size_t>{1, 2}));
    again.back().frames = 2 * wait + window;
    EXPECT_EQ(play(2, again).changes, (std::vector<std::size_t>{1, 2, 1}));
    // A step down long after a step up is the load changing, not the step failing: the next
    // try waits the usual spell.
    // (Half a window and one of slow frames turn the median.)
    const std::vector<Frames> later = {
        {wait + window, 16.7}, {1000, 16.7}, {window / 2 + 1, 30.0}, {wait + window, 16.7}};
    EXPECT_EQ(play(2, later).changes, (std::vector<std::size_t>{1, 0, 1, 0}));
}

TEST(QualityGovernor, IgnoresTimesThatAreNoTimes) {
    QualityGovernor g(ladder(), 1);
    for (int i = 0; i < 1000; ++i) {
        EXPECT_FALSE(g.presented(-1.0, kBudget));
        EXPECT_FALSE(g.presented(0.05, 0.0));
    }
    EXPECT_EQ(g.step(), 1u);
    // A start past the ladder's end is its last step; an empty ladder still has one.
    EXPECT_EQ(QualityGovernor(ladder(), 99).step(), 3u);
    EXPECT_EQ(QualityGovernor({}, 0).step(), 0u);
}

TEST(QualityGovernor, SoftwareRenderersNeverMultisampleAndStepDownToFewerPixels) {
    for (const char* name : {"llvmpipe (LLVM 15.0.7, 256 bits)", "softpipe"}) {
        const auto steps = desktop::GlRenderer::qualityLadder(name);
        ASSERT_FALSE(steps.empty());
        for (const auto& q : steps) {
            EXPECT_EQ(q.msaa, 0) << name;
        }
        // Each step down is cheaper: fewer pixels, or as many without shadows or with the
        // people's coarser cut.
        for (std::size_t i = 1; i < steps.size(); ++i) {
            const auto& a = steps[i - 1];
            const auto& b = steps[i];
            const bool fewer = (a.shadows && !b.shadows) || (a.finePeople && !b.finePeople);
            EXPECT_TRUE(b.scale < a.scale || (b.scale == a.scale && fewer)) << name << " step " << i;
        }
    }
    EXPECT_GT(desktop::GlRenderer::qualityLadder("AMD Radeon").front().msaa, 1);
    // The automatic quality is the ladder's best unless a preset is asked for: on a software GL
    // the full picture unscaled (a blow-up costs more than the pixels it saves at 0.75).
    const auto automatic = desktop::GlRenderer::automaticQuality("llvmpipe", nullptr);
    EXPECT_FLOAT_EQ(automatic.scale, 1.0f);
    EXPECT_EQ(automatic.msaa, 0);
    EXPECT_TRUE(automatic.shadows);
    EXPECT_FALSE(desktop::GlRenderer::automaticQuality("llvmpipe", "low").shadows);
}

TEST(QualityGovernor, BloomIsAnExtraTheLowestStepGoesWithout) {
    for (const char* name : {"llvmpipe (LLVM 15.0.7, 256 bits)", "AMD Radeon"}) {
        const auto steps = desktop::GlRenderer::qualityLadder(name);
        ASSERT_GE(steps.size(), 2u);
        EXPECT_TRUE(steps.front().bloom) << name;
        EXPECT_FALSE(steps.back().bloom) << name;
        // Once given up on the way down it stays off below.
        for (std::size_t i = 1; i < steps.size(); ++i) {
            EXPECT_TRUE(steps[i - 1].bloom || !steps[i].bloom) << name << " step " << i;
        }
    }
    EXPECT_FALSE(desktop::GlRenderer::automaticQuality("llvmpipe", "low").bloom);
    EXPECT_TRUE(desktop::GlRenderer::automaticQuality("llvmpipe", "high").bloom);
}

TEST(QualityGovernor, TheForegroundSurfacesFinePeopleAndRainAreExtrasTheLowestStepGoesWithout) {
    using Quality = desktop::GlRenderer::Quality;
    const std::pair<const char*, bool Quality::*> extras[] = {{"foreground", &Quality::foreground},
                                                              {"surfaces", &Quality::surfaces},
                                                              {"fine people", &Quality::finePeople},
                                                              {"rain", &Quality::rain}};
    for (const auto& [extra, on] : extras) {
        for (const char* name : {"llvmpipe (LLVM 15.0.7, 256 bits)", "AMD Radeon"}) {
            const auto steps = desktop::GlRenderer::qualityLadder(name);
            EXPECT_TRUE(steps.front().*on) << extra << " " << name;
            EXPECT_FALSE(steps.back().*on) << extra << " " << name;
            for (std::size_t i = 1; i < steps.size(); ++i) {
                EXPECT_TRUE(steps[i - 1].*on || !(steps[i].*on)) << extra << " " << name << " step " << i;
            }
        }
        EXPECT_FALSE(desktop::GlRenderer::automaticQuality("llvmpipe", "low").*on) << extra;
        EXPECT_TRUE(desktop::GlRenderer::automaticQuality("llvmpipe", "high").*on) << extra;
    }
}

// The key light's shadow maps cost the most of the extras for the least: only the window's best
// step on a GPU and the "high" preset have them, and the first step down gives them up and
// nothing else. A software GL's window never has them in Automatic.
TEST(QualityGovernor, ShadowMapsAreTheTopStepsAloneAndTheFirstGivenUp) {
    using desktop::GlRenderer;
    EXPECT_EQ(GlRenderer::windowLadder("llvmpipe (LLVM 15.0.7, 256 bits)"),
              GlRenderer::qualityLadder("llvmpipe (LLVM 15.0.7, 256 bits)"));
    for (const char* name : {"AMD Radeon", "Mesa Intel(R) UHD Graphics 620"}) {
        const auto window = GlRenderer::windowLadder(name);
        const auto shared = GlRenderer::qualityLadder(name);
        ASSERT_EQ(window.size(), shared.size() + 1) << name;
        EXPECT_TRUE(window.front().shadowMaps) << name;
        GlRenderer::Quality without = window.front();
        without.shadowMaps = false;
        EXPECT_EQ(without, window[1]) << name << ": the first step down gives up more than the maps";
        for (std::size_t i = 1; i < window.size(); ++i) {
            EXPECT_FALSE(window[i].shadowMaps) << name << " step " << i;
            EXPECT_EQ(window[i], shared[i - 1]) << name << " step " << i;
        }
    }
    struct Preset {
        const char* asked;
        bool maps;
    };
    for (const Preset p : {Preset{"high", true}, Preset{"medium", false}, Preset{"low", false},
                           Preset{nullptr, false}, Preset{"nonsense", false}}) {
        EXPECT_EQ(GlRenderer::automaticQuality("llvmpipe", p.asked).shadowMaps, p.maps)
            << (p.asked ? p.asked : "none asked");
    }
    EXPECT_FALSE(GlRenderer::Quality{}.shadowMaps);
}

} // namespace
