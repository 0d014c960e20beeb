#pragma once

#include "engine/math.hpp"
#include "engine/ui.hpp"

#include <optional>
#include <string>

namespace eng {
class Component;
class Object;
class World;
} // namespace eng

// Building blocks of the game's screens. Positions are offsets from an anchor of the parent
// (0,0 top left .. 1,1 bottom right) in reference pixels.
namespace content::ui {

// Panels are opaque: nothing behind an open one may read as something to press.
inline const eng::Vec4 kPanel{0.06f, 0.07f, 0.10f, 1.0f};
inline const eng::Vec4 kShade{0.0f, 0.0f, 0.0f, 0.8f};
// White text on it stands at 5.7 to 1.
inline const eng::Vec4 kButton{0.72f, 0.24f, 0.08f, 1.0f};
inline const eng::Vec4 kText{1.0f, 1.0f, 1.0f, 1.0f};
inline const eng::Vec4 kGold{1.0f, 0.82f, 0.25f, 1.0f};

eng::Object& canvas(eng::World& w, const std::string& name, int order = 0);
eng::Object& group(eng::World& w, const std::string& name, eng::Object& parent);
eng::Object& panel(eng::World& w, const std::string& name, eng::Object& parent, eng::Vec4 color = kPanel,
                   float inset = 0.0f);
eng::Object& box(eng::World& w, const std::string& name, eng::Object& parent, eng::Vec2 anchor, eng::Vec2 at,
                 eng::Vec2 size, eng::Vec4 color = kPanel);
// A screen over the screen: fills it, opaque, and modal.
eng::Object& screenPanel(eng::World& w, const std::string& name, eng::Object& parent,
                         eng::Vec4 color = kPanel);
// A dialog: a modal shade over the whole screen, named `name` (the object its screen shows and
// hides), holding an opaque box of `size` in the middle, which is returned for the content.
eng::Object& dialog(eng::World& w, const std::string& name, eng::Object& parent, eng::Vec2 size);
// A full-screen overlay for fades: clear black, switched off, letting touches through.
eng::Object& overlay(eng::World& w, const std::string& name, eng::Object& parent);
eng::Label& label(eng::World& w, const std::string& name, eng::Object& parent, const std::string& text,
                  eng::Vec2 anchor, eng::Vec2 at, float size = 28.0f, eng::Vec4 color = kText,
                  eng::Vec2 box = {360.0f, 48.0f});
eng::Button& button(eng::World& w, const std::string& name, eng::Object& parent, const std::string& text,
                    eng::Vec2 anchor, eng::Vec2 at, eng::Component* target, const std::string& operation,
                    std::optional<std::string> argument = std::nullopt, eng::Vec2 size = {220.0f, 64.0f},
                    eng::Vec4 color = kButton);

// Marks the choice of a panel that the keys' focus starts on: the one that keeps the player
// playing.
inline eng::Button& keepsPlaying(eng::Button& b) {
    b.preferredFocus = true;
    return b;
}

} // namespace content::ui
