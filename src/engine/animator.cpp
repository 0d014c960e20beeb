/*
 * Steps an object through the states of its graph, sending clip events to that object and moving
 * it by root motion. Parameter names become numbers first, and makePlan turns the graph into flat
 * lists of steps that animators with equal plans share. Each frame onFrame settles the graph,
 * takes transitions, drops leftover triggers, and only then advances time, events, motion and the
 * clip's end. Every change of state goes through enter, which ties current_ to the graph it points
 * into.
 */
#include "engine/animator.hpp"

#include "engine/object.hpp"
#include "engine/world.hpp"

#include <algorithm>
#include <mutex>
#include <unordered_map>

namespace eng {

// The first state of that name wins, and null means there is none. The pointer goes into `states`,
// so it holds only while that vector is unchanged.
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
            // The size is read before the insertion, so ids run 0, 1, 2 without gaps, which lets
            // bools_ be a plain vector indexed by id.
            it = ids.emplace(std::string(name), static_cast<int>(ids.size())).first;
        }
        id = it->second;
    }
    // Entries are never erased or renumbered, so a thread's own copy cannot go stale.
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
        // Grows only as far as the highest id set true: id 5 on an empty vector gives six entries,
        // the first five false.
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
    // Comparing pointers is enough because planGraph_ holds the old graph: its address cannot be
    // reused by a new one while the plan stands. Without a graph the plan is empty.
    if (!plan_ || planGraph_ != graph) {
        static const auto none = std::make_shared<const Plan>();
        plan_ = graph ? planFor(*graph) : none;
        planGraph_ = graph;
    }
    return *plan_;
}

std::shared_ptr<const Animator::Plan> Animator::planFor(const AnimGraph& graph) {
    // The plans go with the last animator that plays them.
    static std::mutex mutex;
    static std::vector<std::weak_ptr<const Plan>> plans;
    // Built before the lock is taken, so other threads wait only for the search of the list, not
    // for makePlan and its name look-ups.
    Plan made = makePlan(graph);
    const std::lock_guard<std::mutex> lock(mutex);
    std::erase_if(plans, [](const std::weak_ptr<const Plan>& w) { return w.expired(); });
    for (const std::weak_ptr<const Plan>& w : plans) {
        if (auto p = w.lock(); p && *p == made) {
            return p;
        }
    }
    auto shared = std::make_shared<const Plan>(std::move(made));
    plans.push_back(shared);
    return shared;
}

Animator::Plan Animator::makePlan(const AnimGraph& g) {
    Plan plan;
    // Resolves a name as AnimGraph::find does: with duplicates the first index stands for all of
    // them, and -1 means no such state.
    auto firstNamed = [&](const std::string& name) {
        for (std::size_t i = 0; i < g.states.size(); ++i) {
            if (g.states[i].name == name) {
                return static_cast<int>(i);
            }
        }
        return -1;
    };
    const std::size_t n = g.states.size();
    plan.states.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        plan.states[i].name = firstNamed(g.states[i].name);
        plan.states[i].next = g.states[i].next.empty() ? -1 : firstNamed(g.states[i].next);
    }
    std::vector<Step> all;
    std::vector<int> fromName; // each transition's state to leave, -1 any
    for (const AnimTransition& t : g.transitions) {
        Step step;
        step.trigger = t.trigger.empty() ? -1 : parameterId(t.trigger);
        step.boolean = t.boolean.empty() ? -1 : parameterId(t.boolean);
        step.value = t.value;
        step.to = firstNamed(t.to);
        step.toName = step.to;
        all.push_back(step);
        fromName.push_back(t.from.empty() ? -1 : firstNamed(t.from));
    }
    for (std::size_t i = 0; i < n; ++i) {
        StatePlan& sp = plan.states[i];
        // An empty `from` is tested on the transition itself, since -1 in fromName also stands for
        // a name the graph lacks. Such a transition leaves no state, as sp.name is never -1.
        auto leaves = [&](std::size_t k) { return g.transitions[k].from.empty() || fromName[k] == sp.name; };
        // With a trigger step from any state and a boolean step from this one, the first state
        // gets begin 0, end 2, and a second copy of the boolean step at 2, so boolEnd is 3.
        sp.begin = static_cast<std::uint32_t>(plan.steps.size());
        for (std::size_t k = 0; k < all.size(); ++k) {
            if (leaves(k)) {
                plan.steps.push_back(all[k]);
            }
        }
        sp.end = static_cast<std::uint32_t>(plan.steps.size());
        for (std::size_t k = 0; k < all.size(); ++k) {
            if (leaves(k) && all[k].trigger < 0 && all[k].boolean >= 0) {
                plan.steps.push_back(all[k]);
            }
        }
        sp.boolEnd = static_cast<std::uint32_t>(plan.steps.size());
    }
    return plan;
}

void Animator::play(const std::string& state) {
    if (graph) {
        if (const AnimState* s = graph->find(state)) {
            enter(*s);
        }
    }
}

// The state must belong to `graph`, because takeTransition finds its index by pointer distance.
// Clearing nextEvent_ along with the time lets the clip's events go out again.
void Animator::enter(const AnimState& s) {
    playing_ = graph;
    current_ = &s;
    state_ = s.name;
    time_ = 0.0;
    nextEvent_ = 0;
}

void Animator::onStart() {
    // A state chosen by play() before the start is kept; otherwise the entry state is used, or the
    // first one when the entry is not found.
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
    // The check above makes current_ a pointer into this graph's states, so the subtraction gives
    // its index.
    const auto here = static_cast<std::size_t>(current_ - graph->states.data());
    if (here >= p.states.size()) {
        return false;
    }
    const StatePlan& sp = p.states[here];
    const int hereName = sp.name;
    // With no trigger set, none on a trigger fires and none resets one: the rest, in their order,
    // choose the same.
    const bool none = triggers_.empty();
    const Step* first = p.steps.data() + (none ? sp.end : sp.begin);
    const Step* last = p.steps.data() + (none ? sp.boolEnd : sp.end);
    for (const Step* it = first; it != last; ++it) {
        const Step& t = *it;
        bool fire = false;
        if (t.trigger >= 0) {
            // A trigger whose boolean does not match is left set, so a later step in the list may
            // still use it.
            fire = triggerSet(t.trigger) && (t.boolean < 0 || getBool(t.boolean) == t.value);
            if (fire) {
                // Used up on firing, so one trigger cannot drive two transitions of the same
                // chain.
                resetTrigger(t.trigger);
            }
        } else if (t.boolean >= 0) {
            // A condition that holds keeps holding: do not restart the state it leads to.
            fire = getBool(t.boolean) == t.value && t.toName != hereName;
        }
        // The first step that fires with a known target wins, so the order of transitions in the
        // graph is their priority.
        if (fire && t.to >= 0) {
            enter(graph->states[static_cast<std::size_t>(t.to)]);
            return true;
        }
    }
    return false;
}

void Animator::onFrame() {
    if (graph != playing_) {
        // Cleared before playing_ lets go of the old graph, which may free the state it pointed
        // to.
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

    // Read after the transitions, so a state entered this frame already advances by this frame's
    // time at its own speed.
    const double dt =
        clock().gameDeltaSeconds() * static_cast<double>(speed) * static_cast<double>(current_->speed);
    if (dt <= 0.0) {
        return;
    }
    const AnimState* playing = current_;
    // The floor keeps the division for root motion below away from zero.
    const double duration = std::max(1e-4, static_cast<double>(playing->duration));
    const double before = time_;
    time_ += dt;
    // Events and the clip's end come on the frame nearest to their time, as waits do.
    const double reached = time_ + dt * 0.5;
    while (current_ == playing && nextEvent_ < playing->events.size() &&
           static_cast<double>(playing->events[nextEvent_].time) <= reached) {
        // Copied, because a handler that enters a state of a new graph may free the old one. The
        // index moves on before the send so that it does not disturb a reset made by the handler.
        const Message message = playing->events[nextEvent_].message;
        ++nextEvent_;
        world().send(&object(), message);
    }
    if (current_ != playing) {
        return; // an event handler moved the animator on
    }
    if (applyRootMotion && playing->rootMotion != Vec3{0.0f}) {
        // Both times are cut at the duration so that overrun adds no motion: from 0.45 to 0.55 in
        // a clip of 0.5 the step is 0.05, a tenth of rootMotion.
        const double step = std::min(time_, duration) - std::min(before, duration);
        if (step > 0.0) {
            object().setLocalPosition(object().localPosition() +
                                      playing->rootMotion * static_cast<float>(step / duration));
        }
    }
    if (reached >= duration) {
        if (playing->loop) {
            // The overrun carries into the next play. The clip may also end up to half a step
            // early, as at 0.98 of 1.0 with dt 0.1, and the negative rest becomes 0.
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
                if (here < p.states.size() && p.states[here].next >= 0) {
                    enter(graph->states[static_cast<std::size_t>(p.states[here].next)]);
                }
            }
        } else {
            // Held at the end: later frames add no root motion, and the events already sent stay
            // sent, until something enters a state.
            time_ = duration;
        }
    }
}

} // namespace eng
