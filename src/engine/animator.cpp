#include "engine/animator.hpp"

#include "engine/object.hpp"
#include "engine/world.hpp"

namespace eng {

const AnimState* AnimGraph::find(const std::string& name) const {
    for (const AnimState& s : states) {
        if (s.name == name) {
            return &s;
        }
    }
    return nullptr;
}

void Animator::setBool(const std::string& name, bool value) {
    bools_[name] = value;
}

bool Animator::getBool(const std::string& name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

void Animator::setTrigger(const std::string& name) {
    triggers_.insert(name);
}
void Animator::resetTrigger(const std::string& name) {
    triggers_.erase(name);
}

void Animator::play(const std::string& state) {
    if (graph) {
        if (const AnimState* s = graph->find(state)) {
            enter(*s);
        }
    }
}

void Animator::enter(const AnimState& s) {
    playing_ = graph;
    current_ = &s;
    state_ = s.name;
    time_ = 0.0;
    nextEvent_ = 0;
}

void Animator::onStart() {
    if (graph && !current_) {
        if (const AnimState* s = graph->find(graph->entry)) {
            enter(*s);
        } else if (!graph->states.empty()) {
            enter(graph->states.front());
        }
    }
}

bool Animator::takeTransition() {
    for (const AnimTransition& t : graph->transitions) {
        if (!t.from.empty() && t.from != state_) {
            continue;
        }
        bool fire = false;
        if (!t.trigger.empty()) {
            fire = triggers_.contains(t.trigger) && (t.boolean.empty() || getBool(t.boolean) == t.value);
            if (fire) {
                triggers_.erase(t.trigger);
            }
        } else if (!t.boolean.empty()) {
            // A condition that holds keeps holding: do not restart the state it leads to.
            fire = getBool(t.boolean) == t.value && t.to != state_;
        }
        if (fire) {
            if (const AnimState* s = graph->find(t.to)) {
                enter(*s);
                return true;
            }
        }
    }
    return false;
}

void Animator::onFrame() {
    if (graph != playing_) {
        current_ = nullptr;
        playing_ = graph;
        if (graph) {
            if (const AnimState* s = graph->find(graph->entry)) {
                enter(*s);
            } else if (!graph->states.empty()) {
                enter(graph->states.front());
            }
        }
    }
    if (!graph || !current_) {
        return;
    }
    // A few transitions may chain in one frame (a trigger, then a condition), never forever.
    for (int i = 0; i < 4 && takeTransition(); ++i) {
    }
    // A trigger that no transition wanted this frame is stale by the next.
    triggers_.clear();

    const double dt =
        clock().gameDeltaSeconds() * static_cast<double>(speed) * static_cast<double>(current_->speed);
    if (dt <= 0.0) {
        return;
    }
    const AnimState* playing = current_;
    const double duration = std::max(1e-4, static_cast<double>(playing->duration));
    const double before = time_;
    time_ += dt;
    // Events and the clip's end come on the frame nearest to their time, as waits do.
    const double reached = time_ + dt * 0.5;
    while (current_ == playing && nextEvent_ < playing->events.size() &&
           static_cast<double>(playing->events[nextEvent_].time) <= reached) {
        const std::string message = playing->events[nextEvent_].message;
        ++nextEvent_;
        world().send(&object(), message);
    }
    if (current_ != playing) {
        return; // an event handler moved the animator on
    }
    if (applyRootMotion && playing->rootMotion != Vec3{0.0f}) {
        const double step = std::min(time_, duration) - std::min(before, duration);
        if (step > 0.0) {
            object().setLocalPosition(object().localPosition() +
                                      playing->rootMotion * static_cast<float>(step / duration));
        }
    }
    if (reached >= duration) {
        if (playing->loop) {
            time_ = std::max(0.0, time_ - duration);
            nextEvent_ = 0;
        } else if (!playing->next.empty()) {
            if (const AnimState* n = graph->find(playing->next)) {
                enter(*n);
            }
        } else {
            time_ = duration;
        }
    }
}

} // namespace eng
