#pragma once

#include "app/menu_layout.hpp"
#include "engine/object.hpp"
#include "engine/ui.hpp"

#include <cstddef>
#include <vector>

// The pieces the menus' layout shares between its files.
namespace app::menu {

inline constexpr eng::Rect kCanvas{{0.0f, 0.0f}, {eng::kCanvasWidth, eng::kCanvasHeight}};
// Grown in place, a button's text grows with it, no more than this.
inline constexpr float kSidewaysTextGrowth = 1.4f;

// Sizes in canvas units for the window: a thumb's target, the room kept at the window's edges and
// between neighbours.
struct Units {
    MenuShape shape = MenuShape::Desktop;
    eng::Rect screen;
    float thumb = 0.0f;
    float gap = 0.0f;
};

// One place on the screen. What was built on the same rectangle shares it (Select and Buy, the
// music's ON and OFF, a level tile on each page).
struct Item {
    std::vector<eng::Object*> objects;
    eng::Rect built;
    eng::Rect now;
    bool button = false;
    float text = 1.0f; // how much its text grows
    std::size_t longest = 0;
};

inline eng::Rect around(eng::Vec2 centre, eng::Vec2 size) {
    return {centre - size * 0.5f, centre + size * 0.5f};
}

inline eng::Rect moved(const eng::Rect& r, eng::Vec2 by) {
    return {r.min + by, r.max + by};
}

inline eng::Rect widened(const eng::Rect& r, float by) {
    return {r.min - eng::Vec2{by}, r.max + eng::Vec2{by}};
}

// Sideways, a screen keeps its design: each button grows where it stands, the window's edges
// take what was anchored at the canvas's, and what a grown button would cover moves below it
// (or above it, at the window's bottom and off the banners' places).
void growInPlace(std::vector<Item>& items, const Units& u);

} // namespace app::menu
