#include "app/draw_list_builder.hpp"
#include "brawler/level_init.hpp"
#include "engine/ui.hpp"
#include "engine/world.hpp"
#include "services/ad_services.hpp"
#include "services/platform_bridge.hpp"
#include "state/player_settings.hpp"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

// What a frame shows over the game's own canvas (banners, the full-screen ad, a message, the
// frame counter), and the player's comfort settings applied to the whole list.

namespace app {

namespace {

// A message goes low on the screen, where a phone shows one, but never over a button the player
// may want next (the Buy it is about, Done, Play): then a little lower, or at the top.
eng::Rect toastPlace(const eng::Ui& ui) {
    const float w = eng::kCanvasWidth;
    const float h = eng::kCanvasHeight;
    const eng::Rect places[] = {
        {{240, h - 150}, {w - 240, h - 100}},
        {{240, h - 64}, {w - 240, h - 16}},
        {{300, 140}, {w - 300, 186}},
        {{240, h * 0.5f - 25}, {w - 240, h * 0.5f + 25}},
    };
    const auto buttons = ui.reachableButtons();
    for (const eng::Rect& place : places) {
        const bool free = std::none_of(buttons.begin(), buttons.end(), [&](const eng::Button* b) {
            const auto* widget = b->object().get<eng::Widget>();
            return widget && widget->rect().overlaps(place);
        });
        if (free) {
            return place;
        }
    }
    return places[0];
}

} // namespace

void DrawListBuilder::applyComfort(eng::World& world, eng::DrawList& out) const {
    const PlayerSettings& settings = world.service<PlayerSettings>();
    const int cap = settings.display().frameRateCap;
    out.frameRateCap = out.frameRateCap > 0 ? std::min(out.frameRateCap, cap) : cap;
    if (settings.reduceFlashing()) {
        out.reduceFlashing = true;
        for (eng::DrawUnit& u : out.units) {
            u.hitFlash = 0.0f;
        }
        for (eng::DrawEffect& e : out.effects) {
            if (e.kind == eng::EffectKind::Spark) {
                e.strength = 0.4f;
            }
        }
    }
}

void DrawListBuilder::addOverlays(eng::World& world, eng::DrawList& out, double fps) {
    // Banners of the test network, where they sit on a phone.
    std::vector<std::shared_ptr<sdk::BannerView>> banners;
    if (AdServices* services = world.find<AdServices>()) {
        banners = services->ads().banners();
    }
    for (const auto& b : banners) {
        if (!b->IsLoaded()) {
            continue;
        }
        const eng::Vec2 size =
            b->size() == sdk::BannerSize::Standard ? eng::Vec2{320, 50} : eng::Vec2{300, 250};
        eng::Vec2 at{(eng::kCanvasWidth - size.x) * 0.5f, 0.0f};
        if (b->anchor() == sdk::BannerAnchor::TopLeft) {
            at = {0.0f, 0.0f};
        } else if (b->anchor() == sdk::BannerAnchor::BottomLeft) {
            at = {0.0f, eng::kCanvasHeight - size.y};
        }
        out.fill({at, at + size}, {0.95f, 0.95f, 0.85f, 0.95f});
        out.write("Test banner", {at, at + size}, 20, {0.2f, 0.2f, 0.2f, 1.0f});
    }
    // The full-screen test ad covers everything.
    ad_.draw(world, out);
    const Bridge& bridge = Bridge::of(world);
    if (!bridge.toast.empty() && world.clock().realSeconds() < bridge.toastUntil) {
        const eng::Rect r = toastPlace(world.ui());
        out.fill(r, {0.1f, 0.1f, 0.1f, 0.85f});
        out.write(bridge.toast, r, 22, {1, 1, 1, 1});
    }
    if (LevelInit::current.showFPSCounter && fps > 0.0) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.0f fps", fps);
        out.write(buf, {{10, eng::kCanvasHeight - 40}, {200, eng::kCanvasHeight - 10}}, 20,
                  {0.6f, 1, 0.6f, 1}, eng::TextAlign::Left);
    }
}

} // namespace app
