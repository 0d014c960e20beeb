#include "engine/animator.hpp"

#include "engine/object.hpp"
#include "engine/world.hpp"

#include <algorithm>
#include <mutex>
#include <unordered_map>

namespace eng {

const AnimState* AnimGraph::find(const std::string& name) const {
    for (const AnimState& s : states) {
        if (s.name == name) {
            return &s;
        }
    }
    return nullptr;
}

int Animator::parameterId(std::string_view name) {
    // One table for the run behind a mutex; each thread keeps the names it has asked for, so
    // that a frame's look-ups take no lock.
    static std::mutex mutex;
    static std::unordered_map<std::string, int, StringHash, std::equal_to<>> ids;
    thread_local std::unordered_map<std::string, int, StringHash, std::equal_to<>> known;
    if (auto it = known.find(name); it != known.end()) {
        return it->second;
    }
    int id = 0;
    {
        const std::lock_guard<std::mutex> lock(mutex);
        auto it = ids.find(name);
        if (it == ids.end()) {
            it = ids.emplace(std::string(name), static_cast<int>(ids.size())).first;
        }
        id = it->second;
    }
    known.emplace(std::string(name), id);
    return id;
}

void Animator::setBool(int id, bool value) {
    if (id < 0) {
        return;
    }
    const auto i = static_cast<std::size_t>(id);
    if (i >= bools_.size()) {
        if (!value) {
            return; // unset reads false already
        }
        bools_.resize(i + 1, 0);
    }
    bools_[i] = value ? 1 : 0;
}

bool Animator::getBool(int id) const {
    const auto i = static_cast<std::size_t>(id);
    return id >= 0 && i < bools_.size() && bools_[i] != 0;
}

void Animator::setTrigger(int id) {
    if (id >= 0 && !triggerSet(id)) {
        triggers_.push_back(id);
    }
}

void Animator::resetTrigger(int id) {
    std::erase(triggers_, id);
}

bool Animator::triggerSet(int id) const {
    return std::find(triggers_.begin(), triggers_.end(), id) != triggers_.end();
}

const Animator::Plan& Animator::plan() {
    if (plan_.graph == graph) {
        return plan_;
    }
    plan_ = Plan{};
    plan_.graph = graph;
    if (!graph) {
        return plan_;
    }
    const AnimGraph& g = *graph;
    auto firstNamed = [&](const std::string& name) {
        for (std::size_t i = 0; i < g.states.size(); ++i) {
            if (g.states[i].name == name) {
                return static_cast<int>(i);
            }
        }
        return -1;
    };
    const std::size_t n = g.states.size();
    plan_.stateName.resize(n);
    plan_.next.resize(n);
    plan_.leaving.resize(n);
    plan_.leavingOnBool.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        plan_.stateName[i] = firstNamed(g.states[i].name);
        plan_.next[i] = g.states[i].next.empty() ? -1 : firstNamed(g.states[i].next);
    }
    for (const AnimTransition& t : g.transitions) {
        Step step;
        step.trigger = t.trigger.empty() ? -1 : parameterId(t.trigger);
        step.boolean = t.boolean.empty() ? -1 : parameterId(t.boolean);
        step.value = t.value;
        step.to = firstNamed(t.to);
        step.toName = step.to;
        const int from = t.from.empty() ? -1 : firstNamed(t.from);
        for (std::size_t i = 0; i < n; ++i) {
            if (t.from.empty() || from == plan_.stateName[i]) {
                plan_.leaving[i].push_back(step);
                if (step.trigger < 0 && step.boolean >= 0) {
                    plan_.leavingOnBool[i].push_back(step);
                }
            }
        }
    }
    return plan_;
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
    if (graph != playing_) {
        return false; // onFrame starts a new graph afresh before any transition
    }
    const Plan& p = plan();
    const auto here = static_cast<std::size_t>(current_ - graph->states.data());
    if (here >= p.leaving.size()) {
        return false;
    }
    const int hereName = p.stateName[here];
    // With no trigger set, none on a trigger fires and none resets one: the rest, in their order,
    // choose the same.
    for (const Step& t : triggers_.empty() ? p.leavingOnBool[here] : p.leaving[here]) {
        bool fire = false;
        if (t.trigger >= 0) {
            fire = triggerSet(t.trigger) && (t.boolean < 0 || getBool(t.boolean) == t.value);
            if (fire) {
                resetTrigger(t.trigger);
            }
        } else if (t.boolean >= 0) {
            // A condition that holds keeps holding: do not restart the state it leads to.
            fire = getBool(t.boolean) == t.value && t.toName != hereName;
        }
        if (fire && t.to >= 0) {
            enter(graph->states[static_cast<std::size_t>(t.to)]);
            return true;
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
        const Message message = playing->events[nextEvent_].message;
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
            if (graph != playing_) {
                // An event handler gave a new graph: the next state is looked for in it.
                if (const AnimState* n = graph ? graph->find(playing->next) : nullptr) {
                    enter(*n);
                }
            } else {
                const Plan& p = plan();
                const auto here = static_cast<std::size_t>(playing - graph->states.data());
                if (here < p.next.size() && p.next[here] >= 0) {
                    enter(graph->states[static_cast<std::size_t>(p.next[here])]);
                }
            }
        } else {
            time_ = duration;
        }
    }
}

} // namespace eng
