#pragma once

#include "engine/component.hpp"
#include "engine/math.hpp"
#include "engine/ref.hpp"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace eng {

class World;
class Button;

inline constexpr float kCanvasWidth = 1280.0f;
inline constexpr float kCanvasHeight = 720.0f;

// A rectangle on the canvas, in reference pixels, origin at the top left, y down.
struct Rect {
    Vec2 min{0.0f};
    Vec2 max{0.0f};
    Vec2 size() const { return max - min; }
    bool operator==(const Rect&) const = default;
    Vec2 center() const { return (min + max) * 0.5f; }
    bool contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
    // Whether the two share any area (touching edges do not count).
    bool overlaps(const Rect& o) const {
        return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y;
    }
};

// Where the ad banners sit over the game, in canvas coordinates, for a window of `aspect`
// (width / height) showing the whole canvas, scaled to fit and centred: the top banner in the
// middle of the top edge, the side banner at the top left, the rectangle at the bottom left,
// each at the window's own edges. The screens keep titles, labels and buttons out of them.
struct BannerSlots {
    Rect top;
    Rect side;
    Rect rectangle;
};
inline constexpr Vec2 kBannerSize{320.0f, 50.0f};
inline constexpr Vec2 kRectangleBannerSize{300.0f, 250.0f};
BannerSlots bannerSlots(float aspect);

// The root of a tree of widgets, drawn in `order` (higher on top), then creation order.
class Canvas final : public Component {
public:
    int order = 0;
};

// Where a UI object sits: anchors are fractions of the parent's rectangle (or the canvas), the
// offsets are reference pixels from those anchor points.
class Widget final : public Component {
public:
    Vec2 anchorMin{0.5f};
    Vec2 anchorMax{0.5f};
    Vec2 offsetMin{-50.0f, -20.0f};
    Vec2 offsetMax{50.0f, 20.0f};
    // Whether it catches touches (and so hides what lies under it from them).
    bool catchesTouches = true;
    // An open panel: while it is shown no touch reaches anything drawn behind it, inside its
    // rectangle or out of it.
    bool modal = false;

    Rect rect() const;
    // Anchored at one point, `size` big, centred on `offset` from it.
    void place(Vec2 anchor, Vec2 offset, Vec2 size);
    // Stretched over the parent, inset by `inset` on every side.
    void stretch(float inset = 0.0f);
};

enum class TextAlign { Left, Center, Right };

class Label final : public Component {
public:
    std::string text;
    Vec4 color{1.0f};
    float size = 24.0f;
    TextAlign align = TextAlign::Center;
};

enum class FillMethod { None, Horizontal, Vertical, Radial };

class Image final : public Component {
public:
    Vec4 color{1.0f};
    std::string sprite;
    FillMethod fill = FillMethod::None;

    float fillAmount() const { return fillAmount_; }
    void setFillAmount(float amount);

private:
    float fillAmount_ = 1.0f;
};

// One thing a press does: an operation of a component, with at most one string argument.
struct Binding {
    Ref<Component> target;
    std::string operation;
    std::optional<std::string> argument;
};

class Button final : public Component {
public:
    bool interactable = true;
    // The button a screen is for (Play, Select, Resume): the keyboard's and the pad's focus
    // starts on it, so that Enter does what the screen is there for.
    bool preferredFocus = false;
    std::vector<Binding> bindings;
    // For template code that reacts to its own buttons without a named operation.
    std::vector<std::function<void()>> listeners;

    void bind(Component* target, std::string operation, std::optional<std::string> argument = std::nullopt);
    bool hasBinding(std::string_view operation, const std::optional<std::string>& argument) const;
    // Whether a touch could press it now.
    bool pressable() const { return interactable && activeAndEnabled(); }
    // Runs the bindings in order, then the listeners.
    void press();
};

class Ui {
public:
    explicit Ui(World& world);
    Ui(const Ui&) = delete;
    Ui& operator=(const Ui&) = delete;

    // The active widgets from back to front.
    std::vector<Widget*> drawOrder() const;
    // The front-most active button that a touch at `p` would press, or none.
    Button* buttonAt(Vec2 p) const;
    // The front-most pressable button with this binding that a touch could reach, for scripts
    // and the bot.
    Button* findButton(std::string_view operation, const std::optional<std::string>& argument) const;
    std::vector<Button*> pressableButtons() const;

    // Presses run in the UI step of the frame, after the frame steps.
    void queuePress(Button* button);

    // Keyboard and gamepad: a focus that moves between the buttons a touch could reach.
    std::vector<Button*> reachableButtons() const;
    Button* focused() const;
    bool focusShown() const { return focusShown_ && focused() != nullptr; }
    // Moves the focus to the nearest reachable button that way (x right, y down).
    void moveFocus(Vec2 direction);
    void pressFocused();
    void hideFocus() { focusShown_ = false; }
    // Puts the focus on `button` (shown or not): where a panel's keys start.
    void focusOn(Button* button, bool shown);
    // The button the keyboard's focus starts on among those reachable now: the screen's own
    // (preferred) one, else the one nearest the top left; none when nothing is reachable.
    Button* firstFocus() const;

private:
    void step();
    // A focused button turned unusable where it stands: the focus goes to the nearest usable
    // one; its panel gone, the focus goes with it.
    void keepFocusUsable();
    void collect(Object& o, std::vector<Widget*>& out) const;

    World& world_;
    std::vector<Ref<Button>> pending_;
    std::vector<std::pair<int, Ref<Button>>> downOn_; // touch id, the button it went down on
    Ref<Button> focus_;
    bool focusShown_ = false;
};

} // namespace eng
