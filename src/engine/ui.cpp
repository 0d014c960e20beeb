/*
 * Lays out widgets on a fixed-size canvas and turns touches and focus moves into button presses.
 * Hit testing walks the draw order backwards, and the reachable buttons that focus and lookup work
 * with are found by that same hit test, so a finger and a focus move agree on what is covered.
 * Presses from either source wait in one queue, which the world's UiPresses hook empties through
 * step(). Focus is kept as a reference and checked against the current layout when used, since
 * objects may vanish or be covered between frames.
 */
#include "engine/ui.hpp"

#include "engine/input.hpp"
#include "engine/object.hpp"
#include "engine/world.hpp"

#include <algorithm>
#include <cmath>

namespace eng {

BannerSlots bannerSlots(float aspect) {
    const float canvasAspect = kCanvasWidth / kCanvasHeight;
    // The window's edges in canvas units: beyond the canvas on the sides of a wider window, above
    // and below it on a narrower one.
    float left = 0.0f;
    float top = 0.0f;
    // At twice the canvas aspect the window is 2 * kCanvasWidth wide in canvas units, so left
    // becomes -kCanvasWidth / 2. A zero, negative or NaN aspect passes neither test and leaves the
    // canvas's own edges.
    if (aspect > canvasAspect) {
        left = -(kCanvasHeight * aspect - kCanvasWidth) * 0.5f;
    } else if (aspect > 0.0f && aspect < canvasAspect) {
        top = -(kCanvasWidth / aspect - kCanvasHeight) * 0.5f;
    }
    const float bottom = kCanvasHeight - top;
    BannerSlots s;
    s.top = {{(kCanvasWidth - kBannerSize.x) * 0.5f, top},
             {(kCanvasWidth + kBannerSize.x) * 0.5f, top + kBannerSize.y}};
    s.side = {{left, top}, {left + kBannerSize.x, top + kBannerSize.y}};
    s.rectangle = {{left, bottom - kRectangleBannerSize.y}, {left + kRectangleBannerSize.x, bottom}};
    return s;
}

// Worked out afresh up the parent chain on each call, so a moved parent takes effect at once. A
// parent without a Widget ends the climb: the whole canvas is used, even if a grandparent has one.
Rect Widget::rect() const {
    Rect parent{{0.0f, 0.0f}, {kCanvasWidth, kCanvasHeight}};
    if (Object* p = object().parent()) {
        if (auto* w = p->get<Widget>()) {
            parent = w->rect();
        }
    }
    const Vec2 size = parent.size();
    return {parent.min + anchorMin * size + offsetMin, parent.min + anchorMax * size + offsetMax};
}

// With both anchors on one point the parent's size no longer affects the widget's. An offset of 0
// and a size of 200 by 100 give offsets from (-100, -50) to (100, 50), centred on the anchor.
void Widget::place(Vec2 anchor, Vec2 offset, Vec2 size) {
    anchorMin = anchorMax = anchor;
    offsetMin = offset - size * 0.5f;
    offsetMax = offset + size * 0.5f;
}

// An inset of 10 in a parent 300 wide leaves a width of 280; a negative inset reaches past the
// parent.
void Widget::stretch(float inset) {
    anchorMin = Vec2{0.0f};
    anchorMax = Vec2{1.0f};
    offsetMin = Vec2{inset};
    offsetMax = Vec2{-inset};
}

void Image::setFillAmount(float amount) {
    fillAmount_ = amount != amount ? 0.0f : std::clamp(amount, 0.0f, 1.0f); // NaN reads as empty
}

void Button::bind(Component* target, std::string operation, std::optional<std::string> argument) {
    bindings.push_back({Ref<Component>(target), std::move(operation), std::move(argument)});
}

// Without an argument, a binding of the operation matches whatever its argument; with one, a
// binding that has no argument does not match.
bool Button::hasBinding(std::string_view operation, const std::optional<std::string>& argument) const {
    return std::any_of(bindings.begin(), bindings.end(), [&](const Binding& b) {
        return b.operation == operation && (!argument || b.argument == argument);
    });
}

void Button::press() {
    // Copied: an operation may rebind the button or destroy its object.
    const std::vector<Binding> bs = bindings;
    const auto ls = listeners;
    for (const Binding& b : bs) {
        if (Component* c = b.target.get()) {
            if (b.argument) {
                c->call(b.operation, MethodArg(*b.argument));
            } else {
                c->call(b.operation);
            }
        } else {
            world().log().error("button " + object().name() + ": the target of " + b.operation + " is gone");
        }
    }
    for (const auto& l : ls) {
        l();
    }
}

Ui::Ui(World& world) : world_(world) {
    // The hook captures this object's address, so the Ui must stay in place for as long as the
    // world may run the hook.
    world_.addHook(Hook::UiPresses, [this] { step(); });
}

// Parents go in before their children, so later entries lie in front. An inactive object hides its
// whole subtree, but a disabled widget is still listed and callers must check for it.
void Ui::collect(Object& o, std::vector<Widget*>& out) const {
    if (!o.activeInHierarchy() || o.destroying()) {
        return;
    }
    if (auto* w = o.get<Widget>()) {
        out.push_back(w);
    }
    for (Object* child : o.children()) {
        collect(*child, out);
    }
}

std::vector<Widget*> Ui::drawOrder() const {
    std::vector<Canvas*> canvases = world_.findAllOfType<Canvas>();
    // Stable, so canvases of equal order keep the sequence in which the world returned them.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->order < b->order; });
    std::vector<Widget*> out;
    for (Canvas* c : canvases) {
        collect(c->object(), out);
    }
    return out;
}

Button* Ui::buttonAt(Vec2 p) const {
    const std::vector<Widget*> order = drawOrder();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        Widget* w = *it;
        if (!w->activeAndEnabled()) {
            continue;
        }
        // The walk runs front to back, so widgets in front of the panel have had their chance
        // before this cuts off the rest.
        if (w->modal && !w->rect().contains(p)) {
            return nullptr; // outside an open panel: what lies behind it is out of reach
        }
        if (!w->catchesTouches || !w->rect().contains(p)) {
            continue;
        }
        // The front-most thing under the finger takes the touch, a button or not.
        Button* b = w->object().getInParent<Button>();
        // A button that cannot be pressed still absorbs the touch; nothing behind it is tried.
        return b && b->pressable() ? b : nullptr;
    }
    return nullptr;
}

Button* Ui::findButton(std::string_view operation, const std::optional<std::string>& argument) const {
    const std::vector<Button*> buttons = reachableButtons();
    // Backwards through the draw order, so the front-most match wins.
    for (auto it = buttons.rbegin(); it != buttons.rend(); ++it) {
        if ((*it)->hasBinding(operation, argument)) {
            return *it;
        }
    }
    return nullptr;
}

std::vector<Button*> Ui::pressableButtons() const {
    std::vector<Button*> out;
    for (Widget* w : drawOrder()) {
        if (auto* b = w->object().get<Button>(); b && b->pressable()) {
            out.push_back(b);
        }
    }
    return out;
}

void Ui::queuePress(Button* button) {
    if (button) {
        pending_.emplace_back(button);
    }
}

void Ui::step() {
    // A full-screen ad takes every touch while it covers the game.
    if (world_.clock().suspended()) {
        // Dropping the held touches too means that a finger put down before the suspension cannot
        // complete a press after it.
        pending_.clear();
        downOn_.clear();
        return;
    }
    // Touches: a press is a touch that lifts over the button it went down on.
    for (const Touch& t : world_.input().touches()) {
        if (t.phase == TouchPhase::Began) {
            // Keeps at most one entry per touch id, even if the id comes back without its earlier
            // touch having ended.
            std::erase_if(downOn_, [&](const auto& d) { return d.first == t.id; });
            if (Button* b = buttonAt(t.position)) {
                downOn_.emplace_back(t.id, Ref<Button>(b));
            }
        }
        if (t.phase == TouchPhase::Ended) {
            for (const auto& [id, ref] : downOn_) {
                // The hit test is repeated at the lift, so a button covered or made unpressable
                // since the touch began gets no press.
                if (id == t.id && ref && buttonAt(t.position) == ref.get()) {
                    pending_.push_back(ref);
                }
            }
            std::erase_if(downOn_, [&](const auto& d) { return d.first == t.id; });
        }
    }
    std::vector<Ref<Button>> presses;
    // Presses queued by an operation during the loop land in the emptied list and wait for the
    // next step, leaving this iteration undisturbed.
    presses.swap(pending_);
    for (const Ref<Button>& r : presses) {
        // Checked again because an earlier press in this round may have disabled or destroyed the
        // button.
        if (Button* b = r.get(); b && b->pressable()) {
            b->press();
        }
    }
    keepFocusUsable();
}

// Tests the centre alone: a button whose centre is covered is left out even if its edges show.
// Each result has a Widget, which the focus code relies on when it dereferences one unchecked.
std::vector<Button*> Ui::reachableButtons() const {
    std::vector<Button*> out;
    for (Button* b : pressableButtons()) {
        auto* w = b->object().get<Widget>();
        if (w && buttonAt(w->rect().center()) == b) {
            out.push_back(b);
        }
    }
    return out;
}

Button* Ui::focused() const {
    Button* b = focus_.get();
    if (!b) {
        return nullptr;
    }
    const auto reach = reachableButtons();
    // A covered button yields null but stays in focus_, so the focus returns once it is uncovered.
    return std::find(reach.begin(), reach.end(), b) != reach.end() ? b : nullptr;
}

void Ui::moveFocus(Vec2 direction) {
    const auto reach = reachableButtons();
    if (reach.empty()) {
        focus_.reset();
        return;
    }
    Button* from = focused();
    if (!from || !focusShown_) {
        // The first press shows the focus: on the screen's own button, else the one nearest the
        // top left, or kept.
        if (!from) {
            from = firstFocus();
        }
        focus_ = from;
        focusShown_ = true;
        return;
    }
    const Vec2 at = from->object().get<Widget>()->rect().center();
    const Vec2 d = glm::length(direction) > 0.0f ? glm::normalize(direction) : Vec2{0.0f, 1.0f};
    Button* best = nullptr;
    float bestScore = 1e30f;
    for (Button* b : reach) {
        if (b == from) {
            continue;
        }
        const Vec2 v = b->object().get<Widget>()->rect().center() - at;
        const float along = glm::dot(v, d);
        // Skips buttons level with or behind the current one; a candidate must lie more than one
        // canvas unit ahead.
        if (along <= 1.0f) {
            continue;
        }
        const float across = std::fabs(v.x * d.y - v.y * d.x);
        // Sideways distance counts double. Moving right, a button at (100, 0) from here scores 100
        // and one at (60, 30) scores 60 + 2 * 30 = 120, so the straight one wins.
        const float score = along + 2.0f * across;
        if (score < bestScore) {
            bestScore = score;
            best = b;
        }
    }
    if (best) {
        focus_ = best;
    }
}

Button* Ui::firstFocus() const {
    const auto reach = reachableButtons();
    if (reach.empty()) {
        return nullptr;
    }
    const auto preferred =
        std::find_if(reach.begin(), reach.end(), [](const Button* b) { return b->preferredFocus; });
    if (preferred != reach.end()) {
        return *preferred;
    }
    return *std::min_element(reach.begin(), reach.end(), [](Button* a, Button* b) {
        const Vec2 pa = a->object().get<Widget>()->rect().center();
        const Vec2 pb = b->object().get<Widget>()->rect().center();
        // Height outweighs horizontal position four to one: a centre at (200, 40) scores 90 and
        // beats one at (0, 100), which scores 100.
        return pa.y + pa.x * 0.25f < pb.y + pb.x * 0.25f;
    });
}

void Ui::focusOn(Button* button, bool shown) {
    focus_ = Ref<Button>(button);
    focusShown_ = shown && button != nullptr;
}

void Ui::keepFocusUsable() {
    Button* b = focus_.get();
    if (!b) {
        return;
    }
    if (!b->activeAndEnabled()) {
        focus_.reset();
        focusShown_ = false;
        return;
    }
    if (b->interactable) {
        return; // usable, or only covered for a moment
    }
    const Vec2 at = b->object().get<Widget>() ? b->object().get<Widget>()->rect().center() : Vec2{0.0f};
    Button* nearest = nullptr;
    float best = 1e30f;
    for (Button* r : reachableButtons()) {
        const float d = glm::length(r->object().get<Widget>()->rect().center() - at);
        if (d < best) {
            best = d;
            nearest = r;
        }
    }
    // With nothing reachable the focus stays where it is, and the next step looks again.
    if (nearest) {
        focus_ = Ref<Button>(nearest);
    }
}

void Ui::pressFocused() {
    if (Button* b = focused(); b && focusShown_) {
        queuePress(b);
    } else {
        // This call can only reveal a focus, never move it, because moveFocus returns before using
        // the direction when the focus is absent or hidden.
        moveFocus({0.0f, 1.0f});
    }
}

} // namespace eng
