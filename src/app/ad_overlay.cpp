/*
 * Draws a full-screen test ad over the canvas and decides which of its two buttons can be used.
 * The ad itself lives in the world's test ad service; this code keeps only the button rectangles
 * and flags. Drawing, touches and keys each work the flags out afresh from the ad's age on the
 * real clock, so input is judged at the present moment, not by the last picture. Ending the ad
 * goes back through the service.
 */
#include "app/ad_overlay.hpp"

#include "engine/draw_list.hpp"
#include "engine/world.hpp"
#include "services/ad_services.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace app {

namespace {
// The keypad's Enter, by the platform's scancode.
constexpr auto kKeypadEnter = static_cast<eng::KeyCode>(88);

// The run's test networks, or none in a world without the run's services.
sdk::TestAds* testAds(const eng::World& world) {
    AdServices* s = world.find<AdServices>();
    return s ? &s->ads() : nullptr;
}
} // namespace

void AdOverlay::fitThumb(float thumb) {
    // Both sit in the top right corner, 30 units in from its edges.
    const eng::Vec2 corner{eng::kCanvasWidth - 30.0f, 30.0f};
    // The thumb size only ever enlarges: 120 makes both buttons 120 high but leaves them 190 and
    // 290 wide, while 0 gives the sizes the header starts with.
    const float high = std::max(70.0f, thumb);
    close_ = {{corner.x - std::max(190.0f, thumb), corner.y}, {corner.x, corner.y + high}};
    skip_ = {{corner.x - std::max(290.0f, thumb), corner.y}, {corner.x, corner.y + high}};
}

bool AdOverlay::showing(const eng::World& world) const {
    const sdk::TestAds* ads = testAds(world);
    return ads && !ads->showing().empty();
}

// Sets at most one of the two flags, which matters because both rectangles share a corner and
// overlap. With no ad showing, both stay false.
void AdOverlay::layout(const eng::World& world) {
    closeShown_ = false;
    skipShown_ = false;
    const sdk::TestAds* ads = testAds(world);
    const std::string placement = ads ? ads->showing() : std::string();
    if (placement.empty()) {
        return;
    }
    const double shown = world.clock().realSeconds() - ads->shownAt();
    if (shown < kCloseAfterSeconds) {
        // A rewarded ad is known only by that word in its placement name; another kind offers no
        // button until the countdown ends.
        skipShown_ = placement.find("rewarded") != std::string::npos;
    } else {
        closeShown_ = true;
    }
}

void AdOverlay::draw(const eng::World& world, eng::DrawList& out) {
    layout(world);
    const sdk::TestAds* ads = testAds(world);
    const std::string placement = ads ? ads->showing() : std::string();
    if (placement.empty()) {
        return;
    }
    out.fill({{0, 0}, {eng::kCanvasWidth, eng::kCanvasHeight}}, {0.05f, 0.05f, 0.08f, 0.97f});
    out.write("Test ad", {{0, 200}, {eng::kCanvasWidth, 280}}, 72, {1, 1, 1, 1});
    out.write(placement + " placement", {{0, 300}, {eng::kCanvasWidth, 350}}, 32, {0.8f, 0.8f, 0.9f, 1});
    const double shown = world.clock().realSeconds() - ads->shownAt();
    // Rounded up, so 3.2 s into the ad the 1.8 s left reads as 2.
    const int left = static_cast<int>(std::ceil(kCloseAfterSeconds - shown));
    if (!closeShown_) {
        out.write("Close in " + std::to_string(std::max(left, 1)), {{0, 420}, {eng::kCanvasWidth, 470}}, 32,
                  {1, 0.85f, 0.3f, 1});
    }
    if (skipShown_) {
        out.fill(skip_, {0.3f, 0.3f, 0.35f, 1});
        out.write("Skip (no reward)", skip_, 24, {1, 1, 1, 1});
    }
    if (closeShown_) {
        out.fill(close_, {0.85f, 0.32f, 0.12f, 1});
        out.write("Close", close_, 30, {1, 1, 1, 1});
    }
}

bool AdOverlay::touch(eng::World& world, eng::Vec2 at) {
    if (!showing(world)) {
        return false;
    }
    layout(world);
    // When the ad ends on its own the touch is still swallowed, but it presses nothing.
    if (!closesItself_) {
        sdk::TestAds& ads = *testAds(world); // showing(): there is one
        if (closeShown_ && close_.contains(at)) {
            ads.end(sdk::AdEnd::Watched);
        } else if (skipShown_ && skip_.contains(at)) {
            ads.end(sdk::AdEnd::Closed);
        }
    }
    return true;
}

bool AdOverlay::key(eng::World& world, eng::KeyCode key) {
    if (!showing(world)) {
        return false;
    }
    layout(world);
    if (!closesItself_) {
        sdk::TestAds& ads = *testAds(world); // showing(): there is one
        // Enter or the pad's A closes it once it may be closed; Escape or B leaves a rewarded one early.
        const bool accept = key == eng::KeyCode::Return || key == kKeypadEnter || key == eng::KeyCode::PadA;
        const bool back = key == eng::KeyCode::Escape || key == eng::KeyCode::PadB;
        // Accept does nothing during the countdown, and back does nothing once Close has replaced
        // Skip; either key is still taken.
        if (accept && closeShown_) {
            ads.end(sdk::AdEnd::Watched);
        } else if (back && skipShown_) {
            ads.end(sdk::AdEnd::Closed);
        }
    }
    return true;
}

} // namespace app
