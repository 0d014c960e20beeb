#include "app/hud_layout.hpp"

#include "app/menu_layout.hpp"
#include "brawler/input_dispatcher.hpp"
#include "engine/draw_list.hpp"
#include "engine/object.hpp"
#include "engine/world.hpp"
#include "state/keys.hpp"
#include "state/player_settings.hpp"
#include "state/touch_places.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>

namespace app {

namespace {

constexpr eng::Rect kCanvas{{0.0f, 0.0f}, {eng::kCanvasWidth, eng::kCanvasHeight}};

// The HUD's row in two rows on a portrait window, centres in units of the grown HUD from the
// window's top left (a column kCanvasWidth / kPortraitGrowth wide): cash, clock and pause on
// top, health and the two counts under them, the combo below the bar, a survival run's numbers
// below that. A size of zero keeps the widget's own.
struct PortraitSpot {
    std::string_view name;
    eng::Vec2 center;
    eng::Vec2 size{0.0f};
};
constexpr float kTop = 20.0f; // clear of a phone's notch and status bar
constexpr std::array<PortraitSpot, 21> kPortraitHud{{
    {"hudbar", {320, (150 + kTop) * 0.5f}, {640, 150 + kTop}},
    {"scoretext", {120, kTop + 40}, {220, 44}},
    {"timetext", {330, kTop + 40}},
    {"pausebutton", {590, kTop + 32}, {80, 79}}, // a thumb's size on a phone
    {"healthframe", {130, kTop + 105}},
    {"healthrecoverable", {130, kTop + 105}},
    {"healthbar", {130, kTop + 105}},
    {"opponentslabel", {400, kTop + 92}},
    {"opponentremtext", {400, kTop + 122}},
    {"killslabel", {560, kTop + 92}},
    {"killedenemies", {560, kTop + 122}},
    {"timeremainnig", {320, kTop + 105}},
    // A boss's helpers under the count, its name and bar under the HUD's strip.
    {"helpersremtext", {400, kTop + 148}},
    {"bossname", {320, kTop + 190}},
    {"bosshealthframe", {320, kTop + 222}},
    {"bosshealthbar", {320, kTop + 222}},
    // The combo, under the bar, where the street begins.
    {"combotext", {120, kTop + 185}, {200, 48}},
    {"combocaption", {260, kTop + 185}, {120, 40}},
    // A survival run's wave, score and district, under the combo and a boss's bar.
    {"survwavetext", {160, kTop + 280}, {200, 40}},
    {"survscoretext", {480, kTop + 280}, {200, 40}},
    {"survdistrict", {320, kTop + 318}, {240, 28}},
}};

// Text this size and larger is set in the titles' face; the HUD's grown text stays in its own.
constexpr float kTitleText = 48.0f;

float grownText(float size) {
    const float grown = size * HudLayout::kPortraitGrowth;
    return size < kTitleText ? std::min(grown, kTitleText - 1.0f) : grown;
}

// Space kept between the stick's corner and the buttons' when the touch controls grow.
constexpr float kThumbGap = 40.0f;

const PortraitSpot* portraitSpot(std::string_view name) {
    for (const PortraitSpot& s : kPortraitHud) {
        if (s.name == name) {
            return &s;
        }
    }
    return nullptr;
}

eng::Rect parentRect(const eng::Object& o) {
    if (const eng::Object* p = o.parent()) {
        if (const auto* w = p->get<eng::Widget>()) {
            return w->rect();
        }
    }
    return kCanvas;
}

// How far a point anchored at `anchor` moves when the canvas's edges move out to the window's.
eng::Vec2 edgeShift(const ScreenFit& fit, eng::Vec2 anchor) {
    return (fit.screen.min - kCanvas.min) * (eng::Vec2{1.0f} - anchor) +
           (fit.screen.max - kCanvas.max) * anchor;
}

} // namespace

ScreenFit screenFit(int width, int height) {
    ScreenFit f;
    f.screen = kCanvas;
    if (width <= 0 || height <= 0) {
        return f;
    }
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    f.pixelsPerUnit = std::min(w / eng::kCanvasWidth, h / eng::kCanvasHeight);
    const eng::Vec2 size = eng::Vec2{w, h} / f.pixelsPerUnit;
    f.screen = {kCanvas.center() - size * 0.5f, kCanvas.center() + size * 0.5f};
    f.portrait = height > width;
    return f;
}

float fieldOfView(float canvasDegrees, const ScreenFit& fit, float most) {
    const float taller = fit.screen.size().y / eng::kCanvasHeight;
    if (taller <= 1.0f) {
        return canvasDegrees;
    }
    const float half = std::atan(std::tan(glm::radians(canvasDegrees) * 0.5f) * taller);
    return std::clamp(glm::degrees(half * 2.0f), canvasDegrees, std::max(canvasDegrees, most));
}

void addTurnSidewaysPrompt(const ScreenFit& fit, eng::DrawList& out) {
    const float band = kCanvas.min.y - fit.screen.min.y; // above the canvas, in canvas units
    if (!fit.portrait || band <= 0.0f) {
        return;
    }
    // Two lines across most of the window's width, as large as the band lets them be: on a
    // phone's 390-pixel width a line is about 29 pixels tall.
    const float width = fit.screen.size().x;
    const float size = std::min(width * 0.075f, band * 0.3f);
    const float line = size * 1.25f;
    const eng::Vec2 centre{kCanvas.center().x, fit.screen.min.y + band * 0.5f};
    const eng::Rect panel{{centre.x - width * 0.45f, centre.y - line - size * 0.4f},
                          {centre.x + width * 0.45f, centre.y + line + size * 0.4f}};
    out.fill(panel, {0.08f, 0.08f, 0.12f, 0.92f}, eng::UiStyle::Panel);
    const std::string_view text = kTurnSidewaysPrompt;
    const std::size_t split = text.rfind(' ');
    const eng::Vec4 white{1.0f, 1.0f, 1.0f, 1.0f};
    out.write(std::string(text.substr(0, split)), {{panel.min.x, centre.y - line}, {panel.max.x, centre.y}},
              size, white);
    out.write(std::string(text.substr(split + 1)), {{panel.min.x, centre.y}, {panel.max.x, centre.y + line}},
              size, white);
}

void HudLayout::fit(eng::World& world, int width, int height, double pixelRatio) {
    eng::Object* hud = world.findByName(root_);
    if (hud != hud_.get()) {
        built_.clear();
        hud_.reset();
        if (!hud) {
            pending_.reset();
            return;
        }
        if (pending_.get() != hud) {
            pending_ = hud;
            return;
        }
        pending_.reset();
        hud_ = hud;
        capture(*hud);
        width_ = height_ = 0; // laid out below whatever the window
    }
    const PlayerSettings& settings = world.service<PlayerSettings>();
    const TouchPlaces& places = settings.touchPlaces();
    const int touchSize = ownTouchSize_ ? settings.touchSize() : 100;
    if (!hud || (width == width_ && height == height_ && pixelRatio == ratio_ &&
                 places.revision() == placesSeen_ && touchSize == touchSizeSeen_)) {
        return;
    }
    touchSizeSeen_ = touchSize;
    width_ = width;
    height_ = height;
    ratio_ = pixelRatio;
    placesSeen_ = places.revision();
    touchScale_ = static_cast<float>(touchSize) / 100.0f;
    restore(touchScale_);
    const ScreenFit f = screenFit(width, height);
    const float thumb = menuShape(f, pixelRatio) == MenuShape::Desktop ? 0.0f : thumbUnits(f, pixelRatio);
    if (f.screen.min.x != kCanvas.min.x || f.screen.min.y != kCanvas.min.y || thumb > 0.0f) {
        layOut(f, thumb);
    }
    const float least =
        kLeastTarget * static_cast<float>(pixelRatio > 0.0 ? pixelRatio : 1.0) / f.pixelsPerUnit;
    placeByPlayer(places, f, std::max(thumb, least));
}

void HudLayout::placeByPlayer(const TouchPlaces& places, const ScreenFit& fit, float least) {
    const auto shape = fit.portrait ? TouchPlaces::Shape::Upright : TouchPlaces::Shape::Sideways;
    for (const Placed& p : built_) {
        eng::Object* o = p.object.get();
        auto* w = o ? o->get<eng::Widget>() : nullptr;
        const auto place = w ? places.place(shape, o->name()) : std::nullopt;
        if (!place) {
            continue;
        }
        const eng::Vec2 own = w->offsetMax - w->offsetMin;
        const eng::Vec2 size = glm::min(
            glm::max(own * (static_cast<float>(place->size) / 100.0f), eng::Vec2{least}), fit.screen.size());
        const eng::Vec2 half = size * 0.5f;
        const eng::Vec2 wanted = fit.screen.min + eng::Vec2{place->x, place->y} * fit.screen.size();
        const eng::Vec2 centre = glm::clamp(wanted, fit.screen.min + half, fit.screen.max - half);
        const eng::Rect parent = parentRect(*o);
        w->anchorMin = w->anchorMax = eng::Vec2{0.0f};
        w->offsetMin = centre - half - parent.min;
        w->offsetMax = centre + half - parent.min;
    }
}

void HudLayout::capture(eng::Object& o) {
    // What is drawn moves; the groups holding it stay stretched over the canvas. Hidden parts
    // too (the weapon's Take hint), for when they show.
    if (const auto* w = o.get<eng::Widget>(); w && (o.get<eng::Image>() || o.get<eng::Label>())) {
        built_.push_back(BuiltPlace::of(o, *w));
    }
    for (eng::Object* child : o.children()) {
        capture(*child);
    }
}

void HudLayout::restore(float touchScale) {
    for (const Placed& p : built_) {
        p.restore();
        eng::Object* o = p.object.get();
        if (touchScale != 1.0f && o && o->get<TouchControl>()) {
            // Grown or shrunk from the screen's corner, as the street does it.
            auto* w = o->get<eng::Widget>();
            w->offsetMin *= touchScale;
            w->offsetMax *= touchScale;
        }
    }
}

void HudLayout::layOut(const ScreenFit& fit, float thumb) {
    // The touch controls grow from their corners as far as the stick and the buttons leave a
    // thumb's gap between them across the window.
    float growth = 1.0f;
    if (fit.portrait) {
        float left = 0.0f;
        float right = 0.0f;
        for (const Placed& p : built_) {
            const eng::Object* o = p.object.get();
            if (!o || !o->get<TouchControl>()) {
                continue;
            }
            if (p.anchorMin.x < 0.5f) {
                left = std::max(left, p.offsetMax.x * touchScale_);
            } else {
                right = std::max(right, -p.offsetMin.x * touchScale_);
            }
        }
        const float reach = left + right;
        growth = reach > 0.0f ? std::min(kPortraitGrowth, (fit.screen.size().x - kThumbGap) / reach)
                              : kPortraitGrowth;
        growth = std::max(growth, 1.0f);
    }
    for (const Placed& p : built_) {
        eng::Object* o = p.object.get();
        auto* w = o ? o->get<eng::Widget>() : nullptr;
        if (!w) {
            continue;
        }
        const PortraitSpot* spot = fit.portrait ? portraitSpot(o->name()) : nullptr;
        if (spot && !o->get<TouchControl>()) {
            const eng::Vec2 size =
                (spot->size.x > 0.0f ? spot->size : p.offsetMax - p.offsetMin) * kPortraitGrowth;
            const eng::Vec2 center = fit.screen.min + spot->center * kPortraitGrowth;
            const eng::Rect parent = parentRect(*o);
            w->anchorMin = w->anchorMax = eng::Vec2{0.0f};
            w->offsetMin = center - size * 0.5f - parent.min;
            w->offsetMax = center + size * 0.5f - parent.min;
            if (auto* l = o->get<eng::Label>()) {
                l->size = grownText(p.textSize);
            }
            continue;
        }
        const float g = o->get<TouchControl>() ? growth * touchScale_ : 1.0f;
        w->offsetMin = p.offsetMin * g + edgeShift(fit, p.anchorMin);
        w->offsetMax = p.offsetMax * g + edgeShift(fit, p.anchorMax);
        // Text grows as the HUD's does, even where the controls under it could grow less.
        if (auto* l = o->get<eng::Label>()) {
            l->size = fit.portrait ? grownText(p.textSize) : p.textSize;
        }
    }
    growButtons(thumb, fit.screen);
}

void HudLayout::growButtons(float thumb, const eng::Rect& screen) {
    // The HUD's own buttons (the pause) grow about their middles to a thumb's size, inside the
    // window.
    for (const Placed& p : built_) {
        eng::Object* o = p.object.get();
        auto* w = o ? o->get<eng::Widget>() : nullptr;
        // (The settings' touch layout shows the pause as a stand-in that is no button.)
        const bool button = o && (o->get<eng::Button>() || o->name() == "pausebutton");
        if (!w || !button || o->get<TouchControl>()) {
            continue;
        }
        const eng::Vec2 size = w->offsetMax - w->offsetMin;
        const eng::Vec2 grow = glm::max(eng::Vec2{0.0f}, eng::Vec2{thumb} - size) * 0.5f;
        w->offsetMin -= grow;
        w->offsetMax += grow;
        const eng::Rect r = w->rect();
        const eng::Vec2 in =
            glm::max(eng::Vec2{0.0f}, screen.min - r.min) + glm::min(eng::Vec2{0.0f}, screen.max - r.max);
        w->offsetMin += in;
        w->offsetMax += in;
    }
}

} // namespace app
