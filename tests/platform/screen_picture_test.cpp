// Whether a frame draws, as the window and the page both decide it: nothing new for a still
// picture, everything for what the screen lost, and the menu's fighter on show at its own rate.
#include "platform/desktop/screen_picture.hpp"

#include <gtest/gtest.h>

namespace {

using desktop::GlRenderer;
using desktop::ScreenPicture;
using eng::PictureChange;

// A picture of a fighter on show at `clipTime` into its idle, and a label.
void build(ScreenPicture& p, double clipTime, const char* text = "Play") {
    eng::DrawList& list = p.build();
    list.reset();
    eng::DrawUnit u;
    u.onShow = true;
    u.clipTime = clipTime;
    list.units.push_back(u);
    list.write(text, {{0, 0}, {100, 40}}, 20.0f, {1, 1, 1, 1});
}

} // namespace

TEST(ScreenPicture, DrawsWhatChangesTheScreenAndTheFighterOnShowAtItsRate) {
    const GlRenderer::Quality q;
    GlRenderer::Quality noBloom = q;
    noBloom.bloom = false;
    struct Case {
        const char* what;
        double clipTime;
        const char* text;
        int width;
        GlRenderer::Quality quality;
        bool invalidated;
        double at; // seconds after the picture on screen was drawn
        PictureChange wanted;
    };
    const Case cases[] = {
        {"the same picture", 0.0, "Play", 1280, q, false, 0.5, PictureChange::None},
        {"a label changed", 0.0, "Back", 1280, q, false, 0.01, PictureChange::Other},
        {"the window resized", 0.0, "Play", 1000, q, false, 0.01, PictureChange::Other},
        {"a new quality", 0.0, "Play", 1280, noBloom, false, 0.01, PictureChange::Other},
        {"lost by the window system", 0.0, "Play", 1280, q, true, 0.01, PictureChange::Other},
        {"the fighter breathes, too soon", 0.1, "Play", 1280, q, false, 0.1, PictureChange::None},
        {"the fighter breathes, due", 0.1, "Play", 1280, q, false, 0.2, PictureChange::OnShowMotion},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScreenPicture p;
        build(p, 0.0);
        ASSERT_EQ(p.change(1280, 720, q, 10.0), PictureChange::Other) << "nothing on screen yet";
        p.nowShown(1280, 720, q, 10.0);
        build(p, c.clipTime, c.text);
        if (c.invalidated) {
            p.invalidate();
        }
        EXPECT_EQ(p.change(c.width, 720, c.quality, 10.0 + c.at), c.wanted);
    }
}

TEST(ScreenPicture, TheLatestListIsTheOneBuiltLastDrawnOrNot) {
    ScreenPicture p;
    build(p, 0.0, "first");
    p.nowShown(1280, 720, {}, 1.0);
    EXPECT_EQ(p.latest().ui.front().text, "first");
    build(p, 0.0, "second"); // not drawn: a still frame
    EXPECT_EQ(p.latest().ui.front().text, "second");
    EXPECT_EQ(p.shown().ui.front().text, "first");
}
