#include "app/menu_layout.hpp"

#include "app/menu_layout_parts.hpp"
#include "engine/object.hpp"
#include "engine/world.hpp"
#include "state/keys.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace app {

namespace {

using namespace menu;

// Under this many page pixels a canvas unit, the desktop's buttons are too small for a thumb.
constexpr double kPhoneScale = 0.7;
// The widest letters of the game's faces, as a share of the text's size.
constexpr float kLetterWidth = 0.6f;

bool placed(const eng::Widget& w) {
    return w.anchorMin == w.anchorMax;
}

bool isItem(const eng::Object& o) {
    const auto* w = o.get<eng::Widget>();
    return w && placed(*w) && (o.get<eng::Label>() || o.get<eng::Button>());
}

eng::Rect parentRect(const eng::Object& o) {
    if (const eng::Object* p = o.parent()) {
        if (const auto* w = p->get<eng::Widget>()) {
            return w->rect();
        }
    }
    return kCanvas;
}

void put(eng::Object& o, const eng::Rect& r) {
    auto* w = o.get<eng::Widget>();
    const eng::Rect parent = parentRect(o);
    w->anchorMin = w->anchorMax = eng::Vec2{0.0f};
    w->offsetMin = r.min - parent.min;
    w->offsetMax = r.max - parent.min;
}

// What is drawn on a button (a level's lock, its word) grows with the button's text.
void growInside(eng::Object& o, float by) {
    for (eng::Object* c : o.children()) {
        if (auto* w = c->get<eng::Widget>(); w && placed(*w)) {
            w->offsetMin *= by;
            w->offsetMax *= by;
        }
        if (auto* l = c->get<eng::Label>()) {
            l->size *= by;
        }
        growInside(*c, by);
    }
}

// Puts each item where the layout placed it, its text grown, no wider than the item holds.
void apply(std::vector<Item>& items) {
    for (Item& item : items) {
        const float fits =
            item.longest ? item.now.size().x / (kLetterWidth * static_cast<float>(item.longest)) : 0.0f;
        for (eng::Object* o : item.objects) {
            put(*o, item.now);
            if (auto* l = o->get<eng::Label>()) {
                const float grown = l->size * item.text;
                // Narrowed to share a row, an item's words shrink as far as they must to fit it.
                const bool narrowed = item.now.size().x < item.built.size().x && fits > 0.0f;
                l->size = narrowed ? std::min(l->size, fits)
                                   : std::max(l->size, fits > 0.0f ? std::min(grown, fits) : grown);
            }
            growInside(*o, item.text);
        }
    }
}

void add(std::vector<Item>& items, eng::Object& o) {
    const eng::Rect r = o.get<eng::Widget>()->rect();
    const auto* label = o.get<eng::Label>();
    const std::size_t length = label ? label->text.size() : 0;
    for (Item& item : items) {
        if (item.built == r) {
            item.objects.push_back(&o);
            item.button = item.button || o.get<eng::Button>();
            item.longest = std::max(item.longest, length);
            return;
        }
    }
    items.push_back({{&o}, r, r, o.get<eng::Button>() != nullptr, 1.0f, length});
}

// The items of a screen: its placed labels and buttons, those of the groups stretched over it
// (pages, the fader) too; the panels shown over it are screens of their own.
void collect(eng::Object& screen, std::vector<Item>& items, std::vector<eng::Object*>& panels) {
    for (eng::Object* c : screen.children()) {
        const auto* w = c->get<eng::Widget>();
        if (!w || c->name() == screens::HUD || c->name() == screens::touchlayoutpanel) {
            continue; // the street's HUD and the touch buttons shown in the settings have a layout of their
                      // own
        }
        if (isItem(*c)) {
            add(items, *c);
        } else if (w->modal) {
            panels.push_back(c);
        } else if (!placed(*w)) {
            collect(*c, items, panels);
        }
    }
}

// A dialog's box: the placed backing its shade holds the dialog's content in.
eng::Object* dialogBox(eng::Object& shade) {
    for (eng::Object* c : shade.children()) {
        const auto* w = c->get<eng::Widget>();
        if (w && placed(*w) && !isItem(*c) && !c->children().empty()) {
            return c;
        }
    }
    return nullptr;
}

// Rows of items, top to bottom: an item joins the row whose first item's height holds its middle.
std::vector<std::vector<Item*>> rowsOf(std::vector<Item>& items) {
    std::vector<Item*> order;
    for (Item& i : items) {
        order.push_back(&i);
    }
    std::stable_sort(order.begin(), order.end(),
                     [](const Item* a, const Item* b) { return a->built.center().y < b->built.center().y; });
    std::vector<std::vector<Item*>> rows;
    for (Item* i : order) {
        const float y = i->built.center().y;
        if (rows.empty() || y > rows.back().front()->built.max.y || y < rows.back().front()->built.min.y) {
            rows.emplace_back();
        }
        rows.back().push_back(i);
    }
    for (auto& row : rows) {
        std::stable_sort(row.begin(), row.end(), [](const Item* a, const Item* b) {
            return a->built.center().x < b->built.center().x;
        });
    }
    return rows;
}

float heightOf(const std::vector<Item*>& row) {
    float h = 0.0f;
    for (const Item* i : row) {
        h = std::max(h, i->now.size().y);
    }
    return h;
}

// Upright: a row's items side by side across `width`, grown as far as `growth` and the width let
// them, buttons never under a thumb. Returns the row's height; items are placed from y = 0.
float spreadRow(std::vector<Item*>& row, float centreX, float width, float growth, const Units& u) {
    float built = 0.0f;
    for (const Item* i : row) {
        built += i->built.size().x;
    }
    const float gaps = u.gap * static_cast<float>(row.size() - 1);
    const float s = built > 0.0f ? std::min(growth, (width - gaps) / built) : growth;
    float total = gaps;
    for (Item* i : row) {
        eng::Vec2 size = i->built.size() * s;
        if (i->button) {
            size = glm::max(size, eng::Vec2{u.thumb});
        }
        i->now = {{0.0f, 0.0f}, size};
        i->text = s;
        total += size.x;
    }
    const float h = heightOf(row);
    float x = centreX - total * 0.5f;
    for (Item* i : row) {
        const eng::Vec2 size = i->now.size();
        i->now = around({x + size.x * 0.5f, h * 0.5f}, size);
        x += size.x + u.gap;
    }
    return h;
}

// Sideways: a row keeps its items' places across, each button grown to a thumb, and pushes its
// neighbours right where a grown one would cover them.
float growRow(std::vector<Item*>& row, float dx, const Units& u) {
    for (Item* i : row) {
        eng::Vec2 size = i->built.size();
        if (i->button) {
            const eng::Vec2 grown = glm::max(size, eng::Vec2{u.thumb});
            i->text = size.y > 0.0f ? std::min(kSidewaysTextGrowth, grown.y / size.y) : 1.0f;
            size = grown;
        }
        i->now = around({i->built.center().x + dx, 0.0f}, size);
    }
    for (std::size_t k = 1; k < row.size(); ++k) {
        const float push = row[k - 1]->now.max.x + u.gap - row[k]->now.min.x;
        if (push > 0.0f && (row[k]->button || row[k - 1]->button)) {
            row[k]->now = moved(row[k]->now, {push, 0.0f});
        }
    }
    const float h = heightOf(row);
    for (Item* i : row) {
        i->now = moved(i->now, {0.0f, h * 0.5f});
    }
    return h;
}

void stack(std::vector<Item*>& row, float top) {
    for (Item* i : row) {
        i->now = moved(i->now, {0.0f, top});
    }
}

// Upright, a screen's rows go down the tall window: those of its top half from the top, the
// others up from the bottom, so that the middle (where the fighter stands) stays open.
void flowScreen(std::vector<Item>& items, const eng::Rect& built, const Units& u) {
    auto rows = rowsOf(items);
    // Clear of the banners: the top one (and the side one) at the window's top, the rectangle at
    // its bottom left.
    eng::Rect area = widened(u.screen, -u.gap * 2.0f);
    area.min.y += eng::kBannerSize.y;
    area.max.y -= eng::kRectangleBannerSize.y;
    std::vector<float> heights;
    for (auto& row : rows) {
        heights.push_back(spreadRow(row, area.center().x, area.size().x, MenuLayout::kUprightGrowth, u));
    }
    float top = area.min.y;
    float bottom = area.max.y;
    std::size_t split = 0;
    while (split < rows.size() && rows[split].front()->built.center().y < built.center().y) {
        ++split;
    }
    float used = u.gap * static_cast<float>(rows.size());
    for (float h : heights) {
        used += h;
    }
    if (used > area.size().y) {
        split = rows.size(); // too tall to keep the middle open: one column from the top
    }
    for (std::size_t k = 0; k < split; ++k) {
        stack(rows[k], top);
        top += heights[k] + u.gap;
    }
    for (std::size_t k = rows.size(); k-- > split;) {
        bottom -= heights[k];
        stack(rows[k], bottom);
        bottom -= u.gap;
    }
}

// Sideways, a row too wide for its column: its items side by side from the middle, all narrowed
// alike (so that the rows of a list stay lined up), the buttons never under a thumb.
float packRow(std::vector<Item*>& row, float width, const Units& u) {
    const float gaps = u.gap * static_cast<float>(row.size() - 1);
    float built = 0.0f;
    for (const Item* i : row) {
        built += i->built.size().x;
    }
    const float s = built > 0.0f ? std::clamp((width - gaps) / built, 0.0f, 1.0f) : 1.0f;
    float total = gaps;
    for (Item* i : row) {
        eng::Vec2 size{i->built.size().x * s, i->built.size().y};
        if (i->button) {
            size = glm::max(size, eng::Vec2{u.thumb});
        }
        i->now = {{0.0f, 0.0f}, size};
        i->text = 1.0f;
        total += size.x;
    }
    const float h = heightOf(row);
    float x = -total * 0.5f;
    for (Item* i : row) {
        const eng::Vec2 size = i->now.size();
        i->now = around({x + size.x * 0.5f, h * 0.5f}, size);
        x += size.x + u.gap;
    }
    return h;
}

// A dialog's rows in `columns` columns of `width` each (the title across them all): where each
// row's items stand from the box's top middle, and the box's size.
eng::Vec2 columnsOf(std::vector<std::vector<Item*>>& rows, const eng::Rect& built, std::size_t columns,
                    float width, float firstEnd, const Units& u) {
    const bool upright = u.shape == MenuShape::Upright;
    const float pad = u.gap * 2.0f;
    const float columnGap = pad;
    const float whole = width * static_cast<float>(columns) + columnGap * static_cast<float>(columns - 1);
    // The title (a first row with nothing to press) spans the columns.
    const bool titled = columns > 1 && !rows.empty() &&
                        std::none_of(rows[0].begin(), rows[0].end(), [](const Item* i) { return i->button; });
    const std::size_t first = titled ? 1 : 0;
    std::vector<float> y(columns, pad);
    std::size_t column = 0;
    std::size_t inColumn = 0;
    std::size_t per = (rows.size() - first + columns - 1) / columns;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const bool title = k < first;
        const float across = title ? whole : width;
        const float h = upright ? spreadRow(rows[k], 0.0f, across - pad * 2.0f, MenuLayout::kUprightGrowth, u)
                        : title || width >= built.size().x ? growRow(rows[k], -built.center().x, u)
                                                           : packRow(rows[k], width - pad, u);
        if (title) {
            stack(rows[k], pad);
            std::fill(y.begin(), y.end(), pad + h + u.gap);
            continue;
        }
        // The rows share the columns alike, but the first ends where `firstEnd` says (above a
        // banner's place) and the others share what it could not hold.
        const bool full = inColumn == per || (column == 0 && inColumn > 0 && y[0] + h > firstEnd);
        if (full && column + 1 < columns) {
            ++column;
            inColumn = 0;
            per = (rows.size() - k + columns - column - 1) / (columns - column);
        }
        ++inColumn;
        const float centre =
            (static_cast<float>(column) - static_cast<float>(columns - 1) * 0.5f) * (width + columnGap);
        for (Item* i : rows[k]) {
            i->now = moved(i->now, {centre, 0.0f});
        }
        stack(rows[k], y[column]);
        y[column] += h + u.gap;
    }
    return {whole, *std::max_element(y.begin(), y.end()) - u.gap + pad};
}

// A dialog flows its rows down its box, the box fitted round them in the middle of the window:
// upright across the window's width, sideways as wide as built; in two or three columns where
// fewer would run past the window (narrowed to share its width where they must).
void flowDialog(eng::Object& box, std::vector<Item>& items, const Units& screen) {
    auto* bw = box.get<eng::Widget>();
    const eng::Rect built = bw->rect();
    auto rows = rowsOf(items);
    const bool upright = screen.shape == MenuShape::Upright;
    // A dialog's rows stand closer than a screen's, as a list's do.
    Units u = screen;
    u.gap = u.thumb / 16.0f;
    const float pad = u.gap * 2.0f;
    // In the middle of the window clear of the banners, or from its top when taller than that.
    eng::Rect area = widened(u.screen, -screen.gap);
    area.min.y += eng::kBannerSize.y;
    area.max.y -= upright ? eng::kRectangleBannerSize.y : 0.0f;
    const float room = upright ? area.size().y : u.screen.size().y - pad;
    const float across = u.screen.size().x - pad * 2.0f;
    auto placeOf = [&](eng::Vec2 size) {
        const float middle =
            size.y <= area.size().y ? area.center().y : u.screen.min.y + screen.gap + size.y * 0.5f;
        return around({u.screen.center().x, middle}, size);
    };
    // Sideways the rectangle banner's place is at the window's bottom left: a first column that
    // reaches over it ends above it.
    const eng::Rect rectangle = eng::bannerSlots(u.screen.size().x / u.screen.size().y).rectangle;
    eng::Vec2 size;
    for (std::size_t columns = 1; columns <= 3; ++columns) {
        const float gaps = pad * static_cast<float>(columns - 1);
        const float width =
            upright ? (across - gaps) / static_cast<float>(columns)
                    : std::min(built.size().x, (area.size().x - gaps) / static_cast<float>(columns));
        size = columnsOf(rows, built, columns, width, std::numeric_limits<float>::max(), u);
        const eng::Rect at = placeOf(size);
        if (!upright && columns > 1 && at.min.x < rectangle.max.x && at.max.y > rectangle.min.y) {
            size = columnsOf(rows, built, columns, width, rectangle.min.y - u.gap - at.min.y, u);
        }
        if (size.y <= room || rows.size() <= columns + 1) {
            break;
        }
    }
    const eng::Rect now = placeOf(size);
    put(box, now);
    for (Item& i : items) {
        i.now = moved(i.now, {now.center().x, now.min.y});
    }
}

void layOutScreen(eng::Object& screen, const eng::Rect& built, const Units& u) {
    std::vector<Item> items;
    std::vector<eng::Object*> panels;
    collect(screen, items, panels);
    if (std::any_of(items.begin(), items.end(), [](const Item& i) { return i.button; })) {
        if (u.shape == MenuShape::Upright) {
            flowScreen(items, built, u);
        } else {
            growInPlace(items, u);
        }
        apply(items);
    }
    for (eng::Object* p : panels) {
        if (eng::Object* box = dialogBox(*p)) {
            std::vector<Item> inside;
            std::vector<eng::Object*> over;
            collect(*box, inside, over);
            flowDialog(*box, inside, u);
            apply(inside);
        } else {
            layOutScreen(*p, p->get<eng::Widget>()->rect(), u);
        }
    }
}

} // namespace

MenuShape menuShape(const ScreenFit& fit, double pixelRatio) {
    const double css = fit.pixelsPerUnit / (pixelRatio > 0.0 ? pixelRatio : 1.0);
    if (css >= kPhoneScale) {
        return MenuShape::Desktop;
    }
    return fit.portrait ? MenuShape::Upright : MenuShape::Sideways;
}

float thumbUnits(const ScreenFit& fit, double pixelRatio) {
    return kThumbCss * static_cast<float>(std::max(pixelRatio, 0.1) / fit.pixelsPerUnit);
}

void MenuLayout::fit(eng::World& world, int width, int height, double pixelRatio) {
    std::vector<eng::ObjectRef> canvases;
    for (eng::Object* o : world.objects()) {
        if (!o->parent() && o->get<eng::Canvas>() && !o->destroying()) {
            canvases.push_back(o->ref());
        }
    }
    auto same = [](const std::vector<eng::ObjectRef>& a, const std::vector<eng::ObjectRef>& b) {
        return std::equal(
            a.begin(), a.end(), b.begin(), b.end(),
            [](const eng::ObjectRef& x, const eng::ObjectRef& y) { return x.get() == y.get(); });
    };
    if (!same(canvases, canvases_)) {
        // A new scene's screens, as built.
        built_.clear();
        canvases_ = canvases;
        for (const eng::ObjectRef& c : canvases_) {
            capture(*c.get());
        }
        width_ = height_ = 0;
    }
    if (width == width_ && height == height_ && pixelRatio == ratio_) {
        return;
    }
    width_ = width;
    height_ = height;
    ratio_ = pixelRatio;
    restore();
    const ScreenFit f = screenFit(width, height);
    Units u;
    u.shape = menuShape(f, pixelRatio);
    if (u.shape == MenuShape::Desktop) {
        return;
    }
    u.screen = f.screen;
    u.thumb = thumbUnits(f, pixelRatio);
    u.gap = u.thumb / 8.0f;
    for (const eng::ObjectRef& c : canvases_) {
        if (eng::Object* o = c.get()) {
            layOutScreen(*o, kCanvas, u);
        }
    }
}

void MenuLayout::capture(eng::Object& o) {
    if (o.name() == screens::HUD || o.name() == screens::touchlayoutpanel) {
        return;
    }
    if (const auto* w = o.get<eng::Widget>()) {
        built_.push_back(BuiltPlace::of(o, *w));
    }
    for (eng::Object* child : o.children()) {
        capture(*child);
    }
}

void MenuLayout::restore() {
    for (const Placed& p : built_) {
        p.restore();
    }
}

} // namespace app
