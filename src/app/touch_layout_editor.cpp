/*
 * Lets the player drag touch buttons about on the open layout panel. fit() measures the window,
 * lays out the preview and passes the choice on to the panel; touchBegan() picks a button,
 * touchMoved() shifts it and touchEnded() stores its place in PlayerSettings. Two pieces of state
 * tie these together: grab_ lasts only while a finger holds a button, while chosen_ outlives the
 * release so that the panel still knows which button is meant. fit() has to run before touches,
 * because places are stored against the screen and shape it sets.
 */
#include "app/touch_layout_editor.hpp"

#include "app/menu_layout.hpp"
#include "brawler/input_dispatcher.hpp"
#include "engine/object.hpp"
#include "engine/ui.hpp"
#include "engine/world.hpp"
#include "frontend/touch_layout_panel.hpp"
#include "state/player_settings.hpp"

#include <algorithm>
#include <string>

namespace app {

namespace {

constexpr eng::Vec4 kIdle{1.0f, 1.0f, 1.0f, 0.25f};
constexpr eng::Vec4 kChosen{1.0f, 0.82f, 0.25f, 0.7f};

// Only the names listed in kButtons can be dragged; a touch on other children of the preview
// passes through to what lies behind them.
bool placeable(const eng::Object& o) {
    return std::find(TouchPlaces::kButtons.begin(), TouchPlaces::kButtons.end(), o.name()) !=
           TouchPlaces::kButtons.end();
}

// What the chosen button is called on the panel.
std::string shownName(const eng::Object& o) {
    if (o.name() == "touchstick") {
        return "Stick";
    }
    if (o.name() == "pausebutton") {
        return "Pause";
    }
    // The control's action is its label, except that "Defend" reads "Guard". Controls without an
    // action component fall back to the object's name.
    if (const auto* tc = o.get<TouchControl>()) {
        return tc->action == "Defend" ? "Guard" : tc->action;
    }
    return o.name();
}

// Sets a widget over the canvas-wide panel at `rect` (canvas units).
void placeAt(eng::World& world, std::string_view name, const eng::Rect& rect, float textSize) {
    eng::Object* o = world.findByName(name);
    auto* w = o ? o->get<eng::Widget>() : nullptr;
    if (!w) {
        return;
    }
    // With both anchors at zero the offsets are the rectangle itself, not distances from a
    // stretched edge.
    w->anchorMin = w->anchorMax = eng::Vec2{0.0f};
    w->offsetMin = rect.min;
    w->offsetMax = rect.max;
    if (auto* l = o->get<eng::Label>()) {
        l->size = textSize;
    }
}

} // namespace

void TouchLayoutEditor::layOutPanel(eng::World& world, double pixelRatio) const {
    // Converts sizes in CSS pixels to canvas units. At 1.5 pixels per unit and a pixel ratio of 3,
    // a unit is 0.5 CSS pixels, so 15 pixel text becomes 30 units. The floor of 0.1 keeps a zero
    // ratio from dividing by zero.
    const float cssPerUnit = fit_.pixelsPerUnit / static_cast<float>(std::max(pixelRatio, 0.1));
    const float text = std::max(26.0f, 15.0f / cssPerUnit);
    const float height = std::max(64.0f, kThumbCss / cssPerUnit);
    const float gap = 16.0f;
    const float row = std::min(fit_.screen.size().x * 0.92f, 848.0f);
    // Four equal buttons share what the three gaps leave: a full row of 848 gives (848 - 48) / 4 =
    // 200 units each.
    const float width = (row - 3.0f * gap) / 4.0f;
    // A third of the way down: above the fight's buttons sideways, over the street upright.
    const eng::Vec2 mid{fit_.screen.center().x, fit_.screen.min.y + fit_.screen.size().y * 0.36f};
    static constexpr std::string_view kRow[] = {"touchlayoutsmaller", "touchlayoutbigger", "touchlayoutreset",
                                                "closetouchlayout"};
    float x = mid.x - row * 0.5f;
    for (std::string_view name : kRow) {
        placeAt(world, name, {{x, mid.y - height * 0.5f}, {x + width, mid.y + height * 0.5f}},
                std::min(text, height * 0.45f));
        x += width + gap;
    }
    const float line = text * 1.5f;
    const float across = fit_.screen.size().x * 0.96f;
    // The size is also capped by the width, so a narrow window shrinks the title instead of
    // letting it outgrow its line.
    placeAt(world, "touchlayouttitle",
            {{mid.x - across * 0.5f, mid.y - height * 0.5f - gap - line},
             {mid.x + across * 0.5f, mid.y - height * 0.5f - gap}},
            std::min(text * 1.15f, across / 26.0f));
    placeAt(world, "touchlayoutchosen",
            {{mid.x - across * 0.5f, mid.y + height * 0.5f + gap},
             {mid.x + across * 0.5f, mid.y + height * 0.5f + gap + line}},
            text);
}

// A closed panel and a missing one both give null, so callers need a single check.
TouchLayoutPanel* TouchLayoutEditor::openPanel(eng::World& world) const {
    auto* panel = world.findOfType<TouchLayoutPanel>();
    return panel && panel->isOpen() ? panel : nullptr;
}

void TouchLayoutEditor::fit(eng::World& world, int width, int height, double pixelRatio) {
    fit_ = screenFit(width, height);
    shape_ = fit_.portrait ? TouchPlaces::Shape::Upright : TouchPlaces::Shape::Sideways;
    TouchLayoutPanel* panel = openPanel(world);
    if (!panel) {
        // Closing the panel ends a drag without storing it and forgets the choice; the next
        // opening starts with nothing chosen.
        grab_.reset();
        chosen_.reset();
        layout_.fit(world, width, height, pixelRatio);
        return;
    }
    // Laying out again during a drag would put the held button back at its stored place, so the
    // layout waits until the finger lifts.
    if (!grab_) {
        layout_.fit(world, width, height, pixelRatio);
    }
    // The stick shows its ring at its place: no thumb holds it here.
    if (eng::Object* preview = world.findByName(screens::touchlayoutpreview)) {
        for (eng::Object* o : preview->children()) {
            if (auto* tc = o->get<TouchControl>(); tc && tc->stick) {
                tc->readStick(world);
            }
        }
    }
    panel->shape = shape_;
    panel->chosen = chosen_.get() ? chosen_.get()->name() : std::string();
    if (const eng::Object* box = chosen_.get()) {
        // A fraction of the screen, 0 to 1 from its minimum corner; the lower bound of 1 avoids
        // dividing by an empty screen. With nothing chosen, chosenAt keeps its last value.
        panel->chosenAt = (box->get<eng::Widget>()->rect().center() - fit_.screen.min) /
                          glm::max(fit_.screen.size(), eng::Vec2{1.0f});
    }
    showChosen(world, *panel);
    layOutPanel(world, pixelRatio);
}

void TouchLayoutEditor::showChosen(eng::World& world, TouchLayoutPanel& panel) {
    eng::Object* preview = world.findByName(screens::touchlayoutpreview);
    if (!preview) {
        return;
    }
    for (eng::Object* o : preview->children()) {
        if (auto* img = o->get<eng::Image>();
            img && o->get<TouchControl>() && !o->get<TouchControl>()->stick) {
            // Recoloured on each fit, so the previous choice fades back to idle without being
            // remembered. The stick is left out.
            img->color = o == chosen_.get() ? kChosen : kIdle;
        }
    }
    if (eng::Label* l = panel.chosenLabel.get()) {
        const eng::Object* box = chosen_.get();
        const auto place =
            box ? world.service<PlayerSettings>().touchPlaces().place(shape_, box->name()) : std::nullopt;
        // A button with no stored place counts as 100 %; the text reads, for example, "Guard: 120
        // %".
        l->text = box ? shownName(*box) + ": " + std::to_string(place ? place->size : 100) + " %"
                      : "Touch a button to choose it";
    }
}

void TouchLayoutEditor::keep(eng::World& world, eng::Object& box, int size) {
    const eng::Vec2 span = glm::max(fit_.screen.size(), eng::Vec2{1.0f});
    // Stored as a fraction, so the place follows the window's size: a centre 320 units into a
    // screen 1280 wide is kept as 0.25.
    const eng::Vec2 f = (box.get<eng::Widget>()->rect().center() - fit_.screen.min) / span;
    world.service<PlayerSettings>().touchPlaces().set(shape_, box.name(), {f.x, f.y, size});
}

bool TouchLayoutEditor::touchBegan(eng::World& world, int id, eng::Vec2 at) {
    eng::Object* preview = openPanel(world) ? world.findByName(screens::touchlayoutpreview) : nullptr;
    // One finger drags at a time; a second touch is refused until the first is let go.
    if (!preview || grab_) {
        return false;
    }
    // The front-most: the last drawn.
    const auto& kids = preview->children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        eng::Object* o = *it;
        const auto* w = o->get<eng::Widget>();
        if (w && placeable(*o) && w->rect().contains(at)) {
            grab_ = Grab{id, w->rect().center() - at};
            chosen_ = o;
            return true;
        }
    }
    return false;
}

bool TouchLayoutEditor::touchMoved(eng::World& world, int id, eng::Vec2 at) {
    eng::Object* box = chosen_.get();
    if (!grab_ || grab_->finger != id || !box || !openPanel(world)) {
        return false;
    }
    auto* w = box->get<eng::Widget>();
    // The offset taken at the grab keeps the button from jumping under the finger. Grabbed at x
    // 110 with its centre at 100, the offset is -10; a finger at 130 then asks for 120, a move of
    // 20. Shifting both offsets alike keeps the size.
    const eng::Vec2 by = at + grab_->offset - w->rect().center();
    w->offsetMin += by;
    w->offsetMax += by;
    return true;
}

bool TouchLayoutEditor::touchEnded(eng::World& world, int id, eng::Vec2 at) {
    if (!grab_ || grab_->finger != id) {
        return false;
    }
    // The last movement must come before the reset, since touchMoved() ignores a finger without a
    // grab.
    touchMoved(world, id, at);
    grab_.reset();
    if (eng::Object* box = chosen_.get(); box && openPanel(world)) {
        // The stored size is read back so that a drag changes only the position.
        const auto place = world.service<PlayerSettings>().touchPlaces().place(shape_, box->name());
        keep(world, *box, place ? place->size : 100);
    }
    return true;
}

} // namespace app
