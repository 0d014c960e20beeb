#include "app/draw_list_builder.hpp"
#include "app/text_plate.hpp"
#include "brawler/input_dispatcher.hpp"
#include "brawler/level_init.hpp"
#include "brawler/screen_manager.hpp"
#include "engine/input.hpp"
#include "engine/object.hpp"
#include "engine/ui.hpp"
#include "engine/world.hpp"
#include "services/ad_services.hpp"
#include "services/platform_bridge.hpp"
#include "state/keys.hpp"
#include "state/player_settings.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace app {

namespace {

constexpr float kLargeHudText = 1.3f;
// The stick's image as built, before the player's opacity setting.
constexpr float kStickAlpha = 0.15f;

bool under(const eng::Object* o, const eng::Object* ancestor) {
    if (!ancestor) {
        return false;
    }
    for (; o; o = o->parent()) {
        if (o == ancestor) {
            return true;
        }
    }
    return false;
}

// The icon a button or label carries, by what it says.
std::string iconFor(const std::string& text, const eng::Button* button) {
    static const std::pair<const char*, const char*> icons[] = {
        {"Settings", "gear"},   {"Store", "coins"}, {"Buy", "coins"},
        {"Free cash", "coins"}, {"Share", "share"}, {"Music", "music"},
        {"Sound", "sound"},     {"Play", "play"},   {"Select", "play"},
    };
    for (const auto& [word, icon] : icons) {
        if (text.rfind(word, 0) == 0) {
            return icon;
        }
    }
    // A level that is not open yet shows a lock.
    if (button && !button->interactable && !text.empty() &&
        std::all_of(text.begin(), text.end(), ::isdigit)) {
        return "lock";
    }
    return {};
}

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

// The HUD's text grown for who asked for it, as far as its place holds it: no taller than its
// place, no wider than its place by a bold face's widest letters, and below the size that is set
// in the titles' face.
float largeHudSize(float size, const std::string& text, const eng::Rect& place) {
    constexpr float kTitleText = 48.0f;
    constexpr float kWidestLetter = 0.7f; // of the size
    float grown = std::min(size * kLargeHudText, place.size().y);
    if (!text.empty()) {
        grown = std::min(grown, place.size().x / (kWidestLetter * static_cast<float>(text.size())));
    }
    if (size < kTitleText) {
        grown = std::min(grown, kTitleText - 1.0f);
    }
    return std::max(grown, size);
}

// The stick: a ring where the thumb landed (at its place while no thumb is on it) and a knob
// that follows the thumb, both brighter while held, as see-through as the player's setting.
void addStick(const TouchControl& stick, const eng::Rect& place, eng::DrawList& out) {
    const auto* img = stick.object().get<eng::Image>();
    const float opacity = img ? std::clamp(img->color.w / kStickAlpha, 0.0f, 1.0f) : 1.0f;
    const float side = std::min(place.size().x, place.size().y);
    auto at = [](eng::Vec2 centre, float s) {
        return eng::Rect{centre - eng::Vec2{s * 0.5f}, centre + eng::Vec2{s * 0.5f}};
    };
    const float strength = stick.held() ? 1.0f : 0.6f;
    out.write("", at(stick.base(), side), side, {1.0f, 1.0f, 1.0f, 0.55f * strength * opacity});
    out.ui.back().icon = "stickbase";
    out.write("", at(stick.knob(), side * 0.42f), side * 0.42f,
              {1.0f, 1.0f, 1.0f, 0.8f * strength * opacity});
    out.ui.back().icon = "stickknob";
}

} // namespace

void DrawListBuilder::addCanvas(const eng::World& world, eng::DrawList& out) const {
    const eng::Object* touchControls = nullptr;
    if (auto* sm = world.findOfType<ScreenManager>()) {
        touchControls = sm->touchControls.get();
    }
    // The HUD's text, larger for who asked for it.
    const PlayerSettings* settings = world.find<PlayerSettings>();
    const bool largeHud = settings && settings->largeHudText();
    const eng::Object* hud = largeHud ? world.findByName(screens::HUD) : nullptr;
    const std::vector<eng::Touch>& touches = world.input().touches();
    auto pressedAt = [&](const eng::Rect& r) {
        return std::any_of(touches.begin(), touches.end(), [&](const eng::Touch& t) {
            return t.phase != eng::TouchPhase::Ended && r.contains(t.position);
        });
    };
    const eng::Button* focus = world.ui().focusShown() ? world.ui().focused() : nullptr;
    for (eng::Widget* w : world.ui().drawOrder()) {
        eng::Object& o = w->object();
        if (!touchControlsShown_ && touchControls && under(&o, touchControls)) {
            continue;
        }
        const eng::Rect r = w->rect();
        if (const auto* tc = o.get<TouchControl>(); tc && tc->stick) {
            addStick(*tc, r, out);
            continue;
        }
        auto* button = o.get<eng::Button>();
        if (auto* img = o.get<eng::Image>(); img && img->enabled()) {
            eng::Vec4 c = img->color;
            if (button && !button->interactable) {
                c = {c.x * 0.45f, c.y * 0.45f, c.z * 0.45f, c.w * 0.8f};
            } else if (button && pressedAt(r)) {
                c = {c.x * 0.75f, c.y * 0.75f, c.z * 0.75f, c.w};
            }
            eng::Rect filled = r;
            if (img->fill == eng::FillMethod::Horizontal) {
                filled.max.x = r.min.x + (r.max.x - r.min.x) * img->fillAmount();
            } else if (img->fill == eng::FillMethod::Vertical) {
                // Vertical fills grow upwards from the bottom.
                filled.min.y = r.max.y - (r.max.y - r.min.y) * img->fillAmount();
            }
            if (out.ui.empty() && !button && r.min.x <= 0.0f && r.min.y <= 0.0f &&
                r.max.x >= eng::kCanvasWidth && r.max.y >= eng::kCanvasHeight) {
                // A screen's backdrop lets the street behind it show through.
                c.w = std::min(c.w, 0.6f);
            }
            if (c.w > 0.0f) {
                // Buttons stand up off the screen; big opaque backings are panels with depth.
                const eng::Vec2 size = r.size();
                const bool panel = !button && c.w > 0.8f && size.x > 400.0f && size.y > 300.0f &&
                                   size.x < eng::kCanvasWidth - 1.0f;
                out.fill(filled, c,
                         button  ? eng::UiStyle::Button
                         : panel ? eng::UiStyle::Panel
                                 : eng::UiStyle::Flat);
                out.ui.back().icon = img->sprite;
            }
            if (img->sprite == "level_highlight") {
                // The highlight sprite: a bright frame around the button.
                out.frame({r.min - eng::Vec2{6.0f}, r.max + eng::Vec2{6.0f}}, 5.0f,
                          {1.0f, 0.82f, 0.25f, 1.0f});
            }
        }
        if (auto* l = o.get<eng::Label>(); l && l->enabled() && !l->text.empty()) {
            eng::Vec4 c = l->color;
            if (button && !button->interactable) {
                c.w *= 0.5f;
            }
            const float size = largeHud && under(&o, hud) ? largeHudSize(l->size, l->text, r) : l->size;
            plateIfSeeThrough(out, textExtent(r, size, l->text, l->align), c);
            out.write(l->text, r, size, c, l->align);
            out.ui.back().icon = iconFor(l->text, button);
        }
        // The keyboard's and the pad's focus: a white frame round the button, drawn with it, so
        // that whatever covers the button (a fade, a panel) covers its frame too.
        if (button && button == focus) {
            out.frame({r.min - eng::Vec2{5.0f}, r.max + eng::Vec2{5.0f}}, 4.0f, {1.0f, 1.0f, 1.0f, 0.95f});
        }
    }
}

void DrawListBuilder::addOverlays(const eng::World& world, eng::DrawList& out, double fps) {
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
    const Bridge* bridge = world.find<Bridge>();
    if (bridge && !bridge->toast.empty() && world.clock().realSeconds() < bridge->toastUntil) {
        const eng::Rect r = toastPlace(world.ui());
        out.fill(r, {0.1f, 0.1f, 0.1f, 0.85f});
        out.write(bridge->toast, r, 22, {1, 1, 1, 1});
    }
    if (LevelInit::current.showFPSCounter && fps > 0.0) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.0f fps", fps);
        out.write(buf, {{10, eng::kCanvasHeight - 40}, {200, eng::kCanvasHeight - 10}}, 20,
                  {0.6f, 1, 0.6f, 1}, eng::TextAlign::Left);
    }
}

} // namespace app
