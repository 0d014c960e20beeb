/*
 * Builds one frame's street by appending boxes, windows, lamps and glows to a draw list and
 * setting its sky, fog and light from the level's district. A single dice stream, reseeded from
 * the level on each call, passes by reference through facades, district shapes, lamps and props in
 * that order, so the same level and street ends give the same arrangement every frame. Adding,
 * dropping or moving a draw therefore reshuffles whatever comes after it. The skyline has its own
 * stream and stays out of that chain.
 */
#include "app/street_dressing.hpp"

#include "app/street_shapes.hpp"
#include "content/districts.hpp"

#include <algorithm>
#include <cmath>

namespace app {

namespace {

using street::add;
using street::Dice;
using street::rgba;

// The weights sum to 0.8, so daytime glass comes out darker than the sky it blends: two sky
// colours of 1.0 give 0.8.
eng::Vec3 mixSky(const content::District& d) {
    return d.skyTop * 0.5f + d.skyBottom * 0.3f;
}

// Builds one house centred on x. The wall is 3 deep around z -7.5, so its front face lies at z +
// 1.5, and doors, windows and signs sit just beyond that to stand proud of it.
void facade(eng::DrawList& out, const content::District& d, Dice& dice, float x, float width) {
    const street::FacadeHeights heights = street::facadeHeights(d.props);
    const float h = dice.range(heights.low, heights.high);
    // next() can return exactly 1, so the factor is 2.99 rather than 3: the index stays within 0
    // to 2. The 3.99 picks below do the same for four colours.
    const eng::Vec3 wall = d.facades[static_cast<std::size_t>(dice.next() * 2.99f)];
    const float z = -7.5f;
    add(out, eng::PropKind::Facade, {x, h * 0.5f, z}, {width, h, 3.0f}, rgba(wall));
    // made() changes the last prop pushed, so it has to follow its own add() before another prop
    // goes in.
    street::made(out, street::wallSurface(d.props));
    // A cornice and a door with a sign over it.
    add(out, eng::PropKind::Box, {x, h + 0.15f, z + 0.1f}, {width + 0.3f, 0.3f, 3.3f}, rgba(wall * 0.7f));
    street::made(out, eng::Surface::Concrete);
    // At 0.3 of the width either way the 1.2 wide door stays on the wall: the narrowest house,
    // 5.3, allows an offset of 1.59 plus 0.6 for half the door, within its half width of 2.65.
    const float door = x + dice.range(-width * 0.3f, width * 0.3f);
    add(out, eng::PropKind::Box, {door, 1.2f, z + 1.52f}, {1.2f, 2.4f, 0.06f}, rgba(wall * 0.35f));
    street::made(out, eng::Surface::Wood);
    const eng::Vec3 signs[] = {
        {1.0f, 0.25f, 0.5f}, {0.2f, 0.85f, 1.0f}, {1.0f, 0.8f, 0.2f}, {0.4f, 1.0f, 0.4f}};
    const eng::Vec3 sign = signs[static_cast<std::size_t>(dice.next() * 3.99f)];
    const bool glowing = d.night || d.props == content::PropStyle::Neon;
    add(out, eng::PropKind::Window, {door, 2.9f, z + 1.6f}, {dice.range(1.6f, 2.6f), 0.55f, 0.1f},
        rgba(sign * 0.6f), glowing ? sign * 1.6f : eng::Vec3{0.0f});
    if (d.props == content::PropStyle::Neon) {
        // Tall neon blades down the corners.
        add(out, eng::PropKind::Window, {x - width * 0.42f, h * 0.6f, z + 1.7f}, {0.25f, h * 0.5f, 0.25f},
            rgba(sign * 0.5f), sign * 2.0f);
    }
    // Windows: a grid on the upper floors, some lit after dark.
    const int cols = std::max(2, static_cast<int>(width / 1.8f));
    // Rows start above the door's sign and stop 0.8 short of the roof: a wall 8 high gets rows at
    // 4.2 and 6.6. Columns are centred in equal shares of the width, so a width of 8 gives 4
    // columns at x - 3, x - 1, x + 1 and x + 3.
    for (float y = 4.2f; y < h - 0.8f; y += 2.4f) {
        for (int c = 0; c < cols; ++c) {
            const float wx =
                x - width * 0.5f + (static_cast<float>(c) + 0.5f) * width / static_cast<float>(cols);
            // By day no dice are drawn here; at night each window takes one draw, and a lit one
            // takes a second for its brightness.
            const bool lit = d.night ? dice.next() < 0.55f : false;
            const eng::Vec3 glass = d.night ? eng::Vec3{0.05f, 0.05f, 0.08f} : mixSky(d);
            add(out, eng::PropKind::Window, {wx, y, z + 1.52f}, {0.9f, 1.3f, 0.06f}, rgba(glass),
                lit ? d.windowLit * dice.range(0.6f, 1.2f) : eng::Vec3{0.0f});
        }
    }
}

void lamp(eng::DrawList& out, const content::District& d, float x) {
    const float z = -4.3f;
    add(out, eng::PropKind::Box, {x, 2.0f, z}, {0.12f, 4.0f, 0.12f}, {0.15f, 0.15f, 0.17f, 1.0f});
    add(out, eng::PropKind::Box, {x - 0.35f, 4.0f, z + 0.1f}, {0.8f, 0.1f, 0.1f},
        {0.15f, 0.15f, 0.17f, 1.0f});
    const eng::Vec3 bulb = d.night ? d.windowLit * 2.2f : eng::Vec3{0.0f};
    add(out, eng::PropKind::Lamp, {x - 0.7f, 3.9f, z + 0.1f}, {0.35f, 0.15f, 0.3f}, {0.9f, 0.9f, 0.8f, 1.0f},
        bulb);
    // At height 0.02 the pool lies just above the neon district's puddles, which are centred at
    // 0.012, so the two sheets don't share a plane.
    if (d.night) {
        // The pool of light it throws on the ground.
        add(out, eng::PropKind::Glow, {x - 0.7f, 0.02f, z + 1.6f}, {4.0f, 0.01f, 3.5f},
            rgba(d.windowLit, 0.22f));
    }
}

// The depth and the colour are drawn before the switch, so each call spends two draws whatever the
// style, even where the colour goes unused.
void districtProps(eng::DrawList& out, const content::District& d, Dice& dice, float x) {
    using content::PropStyle;
    const float z = -5.2f + dice.range(-0.3f, 0.3f);
    const eng::Vec3 paint[] = {
        {0.75f, 0.2f, 0.15f}, {0.2f, 0.45f, 0.75f}, {0.9f, 0.7f, 0.2f}, {0.3f, 0.6f, 0.35f}};
    const eng::Vec3 c = paint[static_cast<std::size_t>(dice.next() * 3.99f)];
    switch (d.props) {
    case PropStyle::Stalls: // a market stall under a striped awning
        add(out, eng::PropKind::Box, {x, 0.5f, z}, {2.4f, 1.0f, 1.0f}, {0.5f, 0.35f, 0.2f, 1.0f});
        street::made(out, eng::Surface::Wood);
        add(out, eng::PropKind::Box, {x, 2.3f, z + 0.2f}, {2.8f, 0.12f, 1.6f}, rgba(c));
        add(out, eng::PropKind::Box, {x - 1.3f, 1.2f, z + 0.7f}, {0.08f, 2.4f, 0.08f},
            {0.3f, 0.3f, 0.3f, 1.0f});
        add(out, eng::PropKind::Box, {x + 1.3f, 1.2f, z + 0.7f}, {0.08f, 2.4f, 0.08f},
            {0.3f, 0.3f, 0.3f, 1.0f});
        add(out, eng::PropKind::Box, {x - 0.5f, 1.15f, z}, {0.6f, 0.3f, 0.5f}, {0.85f, 0.45f, 0.15f, 1.0f});
        add(out, eng::PropKind::Box, {x + 0.5f, 1.15f, z}, {0.6f, 0.3f, 0.5f}, {0.4f, 0.7f, 0.25f, 1.0f});
        break;
    case PropStyle::Cargo: // a shipping container and a bollard
        add(out, eng::PropKind::Box, {x, 1.3f, z - 0.6f}, {6.0f, 2.6f, 2.4f}, rgba(c * 0.8f));
        street::made(out, eng::Surface::Metal);
        // Ten ribs, from -2.7 to 2.7. The limit of 2.75 leaves room for rounding in the repeated
        // 0.6 steps, which could otherwise lose the last one.
        for (float rib = -2.7f; rib <= 2.75f; rib += 0.6f) {
            add(out, eng::PropKind::Box, {x + rib, 1.3f, z + 0.62f}, {0.08f, 2.5f, 0.05f}, rgba(c * 0.6f));
        }
        add(out, eng::PropKind::Box, {x + 3.8f, 0.45f, z + 0.4f}, {0.35f, 0.9f, 0.35f},
            {0.2f, 0.2f, 0.22f, 1.0f});
        break;
    case PropStyle::Neon: // a parked car
        add(out, eng::PropKind::Box, {x, 0.55f, z}, {4.0f, 0.7f, 1.8f}, rgba(c * 0.7f));
        add(out, eng::PropKind::Box, {x + 0.2f, 1.15f, z}, {2.2f, 0.6f, 1.6f}, {0.08f, 0.1f, 0.14f, 1.0f});
        add(out, eng::PropKind::Lamp, {x - 2.0f, 0.6f, z + 0.6f}, {0.06f, 0.18f, 0.3f}, {1, 0.3f, 0.2f, 1},
            {1.5f, 0.2f, 0.1f});
        add(out, eng::PropKind::Lamp, {x - 2.0f, 0.6f, z - 0.6f}, {0.06f, 0.18f, 0.3f}, {1, 0.3f, 0.2f, 1},
            {1.5f, 0.2f, 0.1f});
        // Wheels go on the +z side alone, the side that faces away from the facades.
        for (float wx : {-1.3f, 1.3f}) {
            add(out, eng::PropKind::Box, {x + wx, 0.3f, z + 0.9f}, {0.6f, 0.6f, 0.1f},
                {0.05f, 0.05f, 0.05f, 1.0f});
        }
        break;
    case PropStyle::Tunnel: // concrete pillars and a wire fence
        add(out, eng::PropKind::Box, {x, 3.0f, z - 1.2f}, {0.9f, 6.0f, 0.9f}, {0.42f, 0.41f, 0.38f, 1.0f});
        street::made(out, eng::Surface::Concrete);
        add(out, eng::PropKind::Box, {x + 2.5f, 1.0f, z}, {4.0f, 2.0f, 0.04f}, {0.5f, 0.5f, 0.5f, 0.5f});
        add(out, eng::PropKind::Box, {x + 2.5f, 2.0f, z}, {4.0f, 0.06f, 0.06f}, {0.4f, 0.4f, 0.4f, 1.0f});
        add(out, eng::PropKind::Box, {x - 1.6f, 0.5f, z + 0.3f}, {0.8f, 1.0f, 0.8f},
            {0.2f, 0.35f, 0.22f, 1.0f});
        break;
    case PropStyle::Roof: // air-conditioning boxes, a chimney and a railing
        add(out, eng::PropKind::Box, {x, 0.6f, z}, {1.6f, 1.2f, 1.2f}, {0.6f, 0.62f, 0.64f, 1.0f});
        street::made(out, eng::Surface::Metal);
        add(out, eng::PropKind::Box, {x, 1.25f, z}, {1.0f, 0.1f, 1.0f}, {0.3f, 0.3f, 0.32f, 1.0f});
        add(out, eng::PropKind::Box, {x + 2.6f, 1.6f, z - 1.2f}, {0.7f, 3.2f, 0.7f},
            {0.5f, 0.3f, 0.25f, 1.0f});
        // Brick goes to the chimney just added; the cap before it keeps its default surface.
        street::made(out, eng::Surface::Brick);
        add(out, eng::PropKind::Box, {x + 1.0f, 1.0f, z + 0.9f}, {5.0f, 0.06f, 0.06f},
            {0.3f, 0.3f, 0.35f, 1.0f});
        break;
    }
}

} // namespace

// Placement runs from hi downwards, so the street's ends should hold still between frames: a
// change in hi slides the houses, and a change in lo can alter how many are drawn and so shift the
// later dice.
void dressStreet(int level, float fromX, float toX, eng::Vec3 camera, double now, eng::DrawList& out) {
    const content::District& d = content::districtFor(level);
    eng::DrawScene& sc = out.scene;
    sc.sky = true;
    sc.skyTop = d.skyTop;
    sc.skyBottom = d.skyBottom;
    sc.fog = d.fog;
    sc.fogStart = d.fogStart;
    sc.fogRange = d.fogRange;
    sc.fogMax = d.fogMax;
    sc.light = d.light;
    sc.ambient = d.ambient;
    sc.rain = d.rain;
    sc.night = d.night;
    out.background = rgba(d.skyBottom);
    Dice dice{content::streetSeed(level)};
    // min and max let the ends come in either order; the margin of 6 carries the dressing past
    // both.
    const float lo = std::min(fromX, toX) - 6.0f;
    const float hi = std::max(fromX, toX) + 6.0f;
    // Facades from one end of the street to the other, each its own width and height, where the
    // district has buildings along its street.
    for (float x = hi; street::facadeHeights(d.props).any && x > lo;) {
        // The house takes w of the street but is built 0.2 narrower, leaving a gap to its
        // neighbour. The last one may reach past lo.
        const float w = dice.range(5.5f, 9.0f);
        facade(out, d, dice, x - w * 0.5f, w - 0.2f);
        x -= w;
    }
    // This draws from the same dice, so its draws decide where lamps and props land. `now` moves
    // the train without taking a draw, which keeps the rest of the street still.
    street::districtShapes(out, d, dice, lo, hi, now);
    // Lamps at a steady step (none underground nor on the roofs); the district's props between
    // them, placed by the street's dice.
    const float lampStep = dice.range(10.0f, 14.0f);
    // The flag is tested in the loop's condition, after the start position is drawn, so districts
    // without lamps still spend that draw.
    const bool lamps = d.props != content::PropStyle::Tunnel && d.props != content::PropStyle::Roof;
    for (float x = hi - dice.range(2.0f, 6.0f); lamps && x > lo; x -= lampStep) {
        lamp(out, d, x);
    }
    for (float x = hi - dice.range(4.0f, 9.0f); x > lo; x -= dice.range(9.0f, 16.0f)) {
        districtProps(out, d, dice, x);
    }
    // The skyline: far blocks that slide at half the camera's pace, for depth.
    Dice far{content::streetSeed(level + 101)};
    // Blocks follow the camera less half its travel: as camera.x goes from 0 to 10, the middle
    // block goes from 0 to 5. The fmod keeps the row less than one 7 unit spacing off the camera's
    // centre.
    const float shift = camera.x * 0.5f;
    const eng::Vec3 tone = d.skyBottom * 0.45f + d.fog * 0.2f;
    for (int i = -8; i <= 8; ++i) {
        const float bx = camera.x + static_cast<float>(i) * 7.0f - std::fmod(shift, 7.0f);
        const float h = 10.0f + 18.0f * far.next();
        // From the rooftops the city lies below, its lights brighter.
        const bool below = d.props == content::PropStyle::Roof;
        // Half the height less a constant puts all bases on one level, -2 normally and -27 from
        // the roofs, where even the tallest block, 28, tops out at 1.
        add(out, eng::PropKind::Skyline, {bx, h * 0.5f - (below ? 27.0f : 2.0f), -45.0f}, {6.0f, h, 4.0f},
            rgba(tone), d.night ? d.windowLit * (below ? 0.2f : 0.08f) : eng::Vec3{0.0f});
    }
}

} // namespace app
