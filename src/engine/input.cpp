/*
 * Holds the keys, buttons, axes and touches that the rest of the engine polls. Setters change the
 * current state at once, while endFrame, hooked to the world's frame end, copies the held keys as
 * the base for the next edges and moves each touch on to its next phase.
 */
#include "engine/input.hpp"

#include "engine/world.hpp"

#include <algorithm>

namespace eng {

Input::Input(World& world) {
    // The hook captures this object by bare pointer, so it must outlive the frames the world runs.
    world.addHook(Hook::FrameEnd, [this] { endFrame(); });
}

void Input::setKey(KeyCode key, bool down) {
    if (down) {
        down_.insert(key);
    } else {
        down_.erase(key);
    }
}

void Input::setButton(std::string_view name, bool down) {
    if (down) {
        buttons_.emplace(name);
    } else if (auto it = buttons_.find(name); it != buttons_.end()) {
        buttons_.erase(it);
    }
}

void Input::setAxis(std::string_view name, float value) {
    const float v = std::clamp(value, -1.0f, 1.0f);
    if (auto it = axes_.find(name); it != axes_.end()) {
        it->second = v;
    } else {
        axes_.emplace(std::string(name), v);
    }
}

float Input::axis(std::string_view name) const {
    auto it = axes_.find(name);
    return it == axes_.end() ? 0.0f : it->second;
}

void Input::touchBegin(int id, Vec2 position) {
    // Dropping a leftover touch with the same id keeps ids unique, which touch() relies on.
    std::erase_if(touches_, [id](const Touch& t) { return t.id == id; });
    touches_.push_back({id, position, Vec2{0.0f}, TouchPhase::Began});
}

void Input::touchMove(int id, Vec2 position) {
    for (Touch& t : touches_) {
        if (t.id == id && t.phase != TouchPhase::Ended) {
            // Several moves in one frame add up: x going 10, 14, 20 gives a delta of 10.
            t.delta += position - t.position;
            t.position = position;
            if (t.phase != TouchPhase::Began) {
                t.phase = TouchPhase::Moved;
            }
        }
    }
}

void Input::touchEnd(int id) {
    for (Touch& t : touches_) {
        if (t.id != id) {
            continue;
        }
        if (t.phase == TouchPhase::Began) {
            t.endsNextFrame = true;
        } else {
            t.phase = TouchPhase::Ended;
        }
    }
}

const Touch* Input::touch(int id) const {
    for (const Touch& t : touches_) {
        if (t.id == id) {
            return &t;
        }
    }
    return nullptr;
}

void Input::clear() {
    down_.clear();
    axes_.clear();
    buttons_.clear();
    // Touches end instead of vanishing, so readers still see them lift; before_ is kept, so held
    // keys read as released until endFrame.
    for (Touch& t : touches_) {
        t.phase = TouchPhase::Ended;
    }
}

void Input::endFrame() {
    before_ = down_;
    // Erasing must come first: a quick tap turned to Ended below would otherwise vanish unseen.
    std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended; });
    for (Touch& t : touches_) {
        t.phase = t.endsNextFrame ? TouchPhase::Ended : TouchPhase::Stationary;
        t.endsNextFrame = false;
        t.delta = Vec2{0.0f};
    }
}

} // namespace eng
