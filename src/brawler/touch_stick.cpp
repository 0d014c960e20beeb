#include "brawler/input_dispatcher.hpp"
#include "engine/input.hpp"
#include "engine/object.hpp"
#include "engine/ui.hpp"

#include <algorithm>
#include <cmath>

bool TouchControl::takes(const eng::World& world, eng::Vec2 at) const {
    const eng::Rect home = object().get<eng::Widget>()->rect();
    if (home.contains(at)) {
        return true;
    }
    // The left half of the screen, from a stick's height above its place down to the bottom
    // edge; what lies on another control or a button stays theirs.
    if (at.x >= eng::kCanvasWidth * 0.5f || at.y < home.min.y - home.size().y) {
        return false;
    }
    for (const TouchControl* other : world.findAllOfType<TouchControl>()) {
        const auto* w = other->object().get<eng::Widget>();
        if (other != this && w && other->activeAndEnabled() && w->rect().contains(at)) {
            return false;
        }
    }
    for (const eng::Button* b : world.ui().reachableButtons()) {
        if (const auto* w = b->object().get<eng::Widget>(); w && w->rect().contains(at)) {
            return false;
        }
    }
    return true;
}

eng::Vec2 TouchControl::readStick(const eng::World& world) {
    const eng::Input& in = world.input();
    const eng::Touch* thumb = finger_ >= 0 ? in.touch(finger_) : nullptr;
    if (!thumb || thumb->phase == eng::TouchPhase::Ended) {
        finger_ = -1;
        thumb = nullptr;
        for (const eng::Touch& t : in.touches()) {
            // A thumb makes the stick where it lands; one already down takes it only on its place.
            const bool lands = t.phase == eng::TouchPhase::Began && takes(world, t.position);
            if (t.phase != eng::TouchPhase::Ended &&
                (lands || object().get<eng::Widget>()->rect().contains(t.position))) {
                finger_ = t.id;
                base_ = lands ? t.position : object().get<eng::Widget>()->rect().center();
                thumb = &t;
                break;
            }
        }
    }
    if (!thumb) {
        base_ = knob_ = object().get<eng::Widget>()->rect().center();
        return eng::Vec2{0.0f};
    }
    const float radius = std::max(1.0f, stickRadius);
    eng::Vec2 d = (thumb->position - base_) / radius;
    if (glm::length(d) > 1.0f) {
        d = glm::normalize(d);
    }
    knob_ = base_ + d * radius;
    return {d.x, -d.y}; // screen y grows downwards; up on the stick is up
}
