/*
 * Builds the pieces of the game's screens. Each function creates a named object, gives it its
 * components and returns it, or its label or button, for the caller to fill or adjust. A canvas is
 * made without a parent and the other pieces hang below the parent they are given. The touch and
 * modal flags set here decide what can still be pressed behind a piece.
 */
#include "content/ui_kit.hpp"

#include "engine/object.hpp"
#include "engine/world.hpp"

namespace content::ui {

eng::Object& canvas(eng::World& w, const std::string& name, int order) {
    eng::Object& c = w.create(name);
    c.add<eng::Canvas>().order = order;
    return c;
}

eng::Object& group(eng::World& w, const std::string& name, eng::Object& parent) {
    eng::Object& g = w.create(name, &parent);
    auto& wd = g.add<eng::Widget>();
    wd.stretch();
    // A group covers its whole parent, so if it caught touches it would block what lies behind it.
    wd.catchesTouches = false;
    return g;
}

eng::Object& panel(eng::World& w, const std::string& name, eng::Object& parent, eng::Vec4 color,
                   float inset) {
    eng::Object& p = w.create(name, &parent);
    p.add<eng::Widget>().stretch(inset);
    p.add<eng::Image>().color = color;
    return p;
}

eng::Object& box(eng::World& w, const std::string& name, eng::Object& parent, eng::Vec2 anchor, eng::Vec2 at,
                 eng::Vec2 size, eng::Vec4 color) {
    eng::Object& b = w.create(name, &parent);
    b.add<eng::Widget>().place(anchor, at, size);
    b.add<eng::Image>().color = color;
    return b;
}

eng::Object& screenPanel(eng::World& w, const std::string& name, eng::Object& parent, eng::Vec4 color) {
    eng::Object& p = panel(w, name, parent, color);
    p.get<eng::Widget>()->modal = true;
    return p;
}

eng::Object& dialog(eng::World& w, const std::string& name, eng::Object& parent, eng::Vec2 size) {
    eng::Object& shade = panel(w, name, parent, kShade);
    shade.get<eng::Widget>()->modal = true;
    // The caller fills the box, but hiding the box alone would leave its parent, the modal shade,
    // over the screen.
    return box(w, name + "box", shade, {0.5f, 0.5f}, {0, 0}, size, kPanel);
}

eng::Object& overlay(eng::World& w, const std::string& name, eng::Object& parent) {
    eng::Object& o = w.create(name, &parent);
    auto& wd = o.add<eng::Widget>();
    wd.stretch();
    wd.catchesTouches = false;
    auto& img = o.add<eng::Image>();
    img.color = {0, 0, 0, 0};
    // A fade has to switch the image on as well as raise its alpha.
    img.setEnabled(false);
    return o;
}

eng::Label& label(eng::World& w, const std::string& name, eng::Object& parent, const std::string& text,
                  eng::Vec2 anchor, eng::Vec2 at, float size, eng::Vec4 color, eng::Vec2 boxSize) {
    eng::Object& o = w.create(name, &parent);
    auto& wd = o.add<eng::Widget>();
    wd.place(anchor, at, boxSize);
    // Text laid over something pressable must not swallow the press.
    wd.catchesTouches = false;
    auto& l = o.add<eng::Label>();
    l.text = text;
    l.size = size;
    l.color = color;
    return l;
}

eng::Button& button(eng::World& w, const std::string& name, eng::Object& parent, const std::string& text,
                    eng::Vec2 anchor, eng::Vec2 at, eng::Component* target, const std::string& operation,
                    std::optional<std::string> argument, eng::Vec2 size, eng::Vec4 color) {
    eng::Object& o = w.create(name, &parent);
    o.add<eng::Widget>().place(anchor, at, size);
    o.add<eng::Image>().color = color;
    auto& l = o.add<eng::Label>();
    l.text = text;
    l.size = 26.0f;
    auto& b = o.add<eng::Button>();
    // Without a target the button is left unbound, and the caller can bind the one returned.
    if (target) {
        b.bind(target, operation, std::move(argument));
    }
    return b;
}

} // namespace content::ui
