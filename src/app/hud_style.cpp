#include "app/hud_style.hpp"

#include "app/text_plate.hpp"
#include "engine/object.hpp"
#include "engine/ui.hpp"
#include "engine/world.hpp"

#include <algorithm>
#include <vector>

namespace app {

namespace {

// As dark as the plate a label gets over the street, so the text keeps its contrast on it.
const eng::Vec4 kPlate{0.03f, 0.035f, 0.06f, 0.9f};
const eng::Vec4 kRim{0.95f, 0.72f, 0.25f, 0.95f};

const eng::Widget* shownWidget(const eng::World& world, std::string_view name) {
    const eng::Object* o = world.findByName(name);
    return o && o->activeInHierarchy() ? o->get<eng::Widget>() : nullptr;
}

eng::Rect grown(eng::Rect r, float by) {
    return {r.min - eng::Vec2{by}, r.max + eng::Vec2{by}};
}

eng::Rect joined(eng::Rect a, eng::Rect b) {
    return {glm::min(a.min, b.min), glm::max(a.max, b.max)};
}

// A plate with a rim and a brighter line along its top, like a bevelled metal tag.
void plate(std::vector<eng::UiItem>& items, eng::Rect r) {
    eng::DrawList l;
    l.fill(r, kPlate, eng::UiStyle::Panel);
    l.fill({r.min + eng::Vec2{3.0f}, {r.max.x - 3.0f, r.min.y + 6.0f}}, {1.0f, 1.0f, 1.0f, 0.12f});
    l.frame(r, 2.5f, kRim);
    items.insert(items.end(), l.ui.begin(), l.ui.end());
}

eng::Vec4 opaque(eng::Vec3 c, float k = 1.0f) {
    return {std::min(1.0f, c.x * k), std::min(1.0f, c.y * k), std::min(1.0f, c.z * k), 1.0f};
}

// The fighter's head drawn in its own colours in a square at `r`, its eyes and mouth as its
// face now shows.
void portrait(std::vector<eng::UiItem>& items, eng::Rect r, const eng::BodyLook& look, eng::FaceState face) {
    eng::DrawList l;
    const float s = r.size().x;
    auto at = [&](float x0, float y0, float x1, float y1) {
        return eng::Rect{r.min + eng::Vec2{x0, y0} * s, r.min + eng::Vec2{x1, y1} * s};
    };
    l.fill(r, opaque(look.top, 0.55f), eng::UiStyle::Panel);
    l.fill(at(0.18f, 0.7f, 0.82f, 1.0f), opaque(look.top));        // shoulders
    l.fill(at(0.4f, 0.6f, 0.6f, 0.76f), opaque(look.skin, 0.85f)); // neck
    l.fill(at(0.24f, 0.16f, 0.76f, 0.68f), opaque(look.skin));     // face
    if (look.hairStyle != eng::HairStyle::Bald) {
        l.fill(at(0.2f, 0.08f, 0.8f, 0.26f), opaque(look.hair, 1.3f));
    }
    const eng::Vec4 dark{0.05f, 0.03f, 0.03f, 1.0f};
    const bool shut = face == eng::FaceState::Hurt || face == eng::FaceState::Out;
    for (float x : {0.33f, 0.57f}) {
        l.fill(at(x, shut ? 0.38f : 0.34f, x + 0.1f, shut ? 0.41f : 0.43f), dark);
        // Brows, knotted under a blow.
        const float lift = face == eng::FaceState::Hurt ? (x < 0.5f ? 0.02f : -0.02f) : 0.0f;
        l.fill(at(x - 0.02f, 0.28f + lift, x + 0.12f, 0.31f + lift), opaque(look.hair, 0.8f));
    }
    const bool open =
        face == eng::FaceState::Shout || face == eng::FaceState::Hurt || face == eng::FaceState::Cheer;
    l.fill(at(open ? 0.38f : 0.42f, 0.53f, open ? 0.62f : 0.58f, open ? 0.62f : 0.56f),
           {0.35f, 0.05f, 0.05f, 1.0f});
    if (face == eng::FaceState::Hurt || face == eng::FaceState::Cheer) {
        l.fill(at(0.4f, 0.54f, 0.6f, 0.57f), {0.95f, 0.94f, 0.88f, 1.0f}); // teeth
    }
    l.frame(r, 3.0f, face == eng::FaceState::Hurt ? eng::Vec4{0.95f, 0.25f, 0.2f, 1.0f} : kRim);
    items.insert(items.end(), l.ui.begin(), l.ui.end());
}

} // namespace

void styleHud(const eng::World& world, eng::DrawList& out) {
    const eng::Widget* health = shownWidget(world, "healthframe");
    if (!health) {
        return;
    }
    std::vector<eng::UiItem> plates;
    std::vector<eng::Rect> standIns;
    if (const eng::Widget* clock = shownWidget(world, "timetext")) {
        standIns.push_back(grown(clock->rect(), 4.0f));
        plate(plates, standIns.back());
    }
    if (const eng::Widget* cash = shownWidget(world, "scoretext")) {
        standIns.push_back(grown(cash->rect(), 2.0f));
        plate(plates, standIns.back());
    }
    for (const auto& [name, value] :
         {std::pair{"opponentslabel", "opponentremtext"}, std::pair{"killslabel", "killedenemies"}}) {
        const eng::Widget* a = shownWidget(world, name);
        const eng::Widget* b = shownWidget(world, value);
        if (a && b) {
            standIns.push_back(grown(joined(a->rect(), b->rect()), 2.0f));
            plate(plates, standIns.back());
        }
    }
    // The portrait stands at the bar's end (the bar draws its recoverable part itself).
    const eng::Rect bar = health->rect();
    const float side = std::max(40.0f, (bar.max.y - bar.min.y) * 2.4f);
    const float mid = 0.5f * (bar.min.y + bar.max.y);
    const eng::Rect square{{bar.max.x + 10.0f, mid - side * 0.5f},
                           {bar.max.x + 10.0f + side, mid + side * 0.5f}};
    const auto fighter = std::find_if(out.units.begin(), out.units.end(), [](const eng::DrawUnit& u) {
        return u.body == eng::BodyKind::Fighter;
    });
    if (fighter != out.units.end()) {
        portrait(plates, square, fighter->look, fighter->face);
    }
    // A styled plate stands in for the plain ones its labels were given.
    std::erase_if(out.ui, [&](const eng::UiItem& i) {
        return isTextPlate(i) && std::any_of(standIns.begin(), standIns.end(),
                                             [&](const eng::Rect& r) { return r.contains(i.rect.center()); });
    });
    // Behind the HUD's own items: just after the strip it sits on, when there is one.
    const eng::Widget* strip = shownWidget(world, "hudbar");
    auto where = out.ui.begin();
    if (strip) {
        const eng::Rect sr = strip->rect();
        const auto it = std::find_if(out.ui.begin(), out.ui.end(), [&](const eng::UiItem& i) {
            return i.shape == eng::UiShape::Fill && i.rect == sr;
        });
        where = it == out.ui.end() ? out.ui.begin() : it + 1;
    }
    out.ui.insert(where, plates.begin(), plates.end());
}

} // namespace app
