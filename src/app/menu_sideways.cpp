#include "app/menu_layout_parts.hpp"

#include <algorithm>

namespace app::menu {

void growInPlace(std::vector<Item>& items, const Units& u) {
    for (Item& i : items) {
        const eng::Object& o = *i.objects.front();
        const eng::Vec2 anchor = o.get<eng::Widget>()->anchorMin;
        // On a wider window what hugs the canvas's sides hugs the window's.
        const float shift = anchor.x == 0.0f   ? u.screen.min.x - kCanvas.min.x
                            : anchor.x == 1.0f ? u.screen.max.x - kCanvas.max.x
                                               : 0.0f;
        eng::Vec2 size = i.built.size();
        if (i.button) {
            const eng::Vec2 grown = glm::max(size, eng::Vec2{u.thumb});
            i.text = size.y > 0.0f ? std::min(kSidewaysTextGrowth, grown.y / size.y) : 1.0f;
            size = grown;
        }
        i.now = around(i.built.center() + eng::Vec2{shift, 0.0f}, size);
        const eng::Vec2 low = u.screen.min + eng::Vec2{u.gap} - i.now.min;
        const eng::Vec2 high = u.screen.max - eng::Vec2{u.gap} - i.now.max;
        i.now = moved(i.now, glm::min(glm::max(eng::Vec2{0.0f}, low), high));
    }
    std::vector<Item*> order;
    for (Item& i : items) {
        order.push_back(&i);
    }
    // A gap apart above and below; side by side, as close as the screen's design put its blocks'
    // buttons (a grown button's height is what crowds them, not its width).
    const eng::Vec2 margin{u.gap * 0.25f, u.gap * 0.5f};
    auto clash = [&](const Item* a, const Item* b) {
        return (a->button || b->button) && eng::Rect{a->now.min - margin, a->now.max + margin}.overlaps(
                                               {b->now.min - margin, b->now.max + margin});
    };
    auto byY = [](const Item* a, const Item* b) { return a->now.center().y < b->now.center().y; };
    std::stable_sort(order.begin(), order.end(), byY);
    for (std::size_t k = 0; k < order.size(); ++k) {
        for (std::size_t j = 0; j < k; ++j) {
            if (clash(order[j], order[k])) {
                order[k]->now =
                    moved(order[k]->now, {0.0f, order[j]->now.max.y + u.gap - order[k]->now.min.y});
            }
        }
    }
    // From the bottom up, what went past the window's bottom comes back up and what lies on a
    // banner's place or on a button below it moves above them, pushing what it meets in turn.
    const eng::BannerSlots slots = eng::bannerSlots(u.screen.size().x / u.screen.size().y);
    std::vector<Item> banners;
    for (const eng::Rect& r : {slots.top, slots.side, slots.rectangle}) {
        banners.push_back({{}, r, r, true, 1.0f, 0});
    }
    std::vector<const Item*> settled;
    for (const Item& b : banners) {
        settled.push_back(&b);
    }
    std::stable_sort(order.begin(), order.end(), byY);
    for (std::size_t k = order.size(); k-- > 0;) {
        Item& item = *order[k];
        const float over = item.now.max.y - (u.screen.max.y - u.gap);
        if (over > 0.0f) {
            item.now = moved(item.now, {0.0f, -over});
        }
        for (std::size_t pass = 0; pass < settled.size(); ++pass) {
            bool moved_ = false;
            for (const Item* below : settled) {
                const bool banner = below->objects.empty();
                // Never off the window's top: there it stays, where the test of the screens finds it.
                const float up = below->now.min.y - u.gap - item.now.max.y;
                if ((item.button || !banner) && clash(below, &item) &&
                    item.now.min.y + up >= u.screen.min.y) {
                    item.now = moved(item.now, {0.0f, up});
                    moved_ = true;
                }
            }
            if (!moved_) {
                break;
            }
        }
        settled.push_back(&item);
    }
}

} // namespace app::menu
