#pragma once

#include "engine/component.hpp"
#include "engine/math.hpp"
#include "engine/operation.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// A moment in a clip at which the animator sends a message to its own object (a hit frame,
// the end of an action).
struct AnimEvent {
    float time = 0.0f;
    Message message;
};

struct AnimState {
    std::string name;
    float duration = 1.0f; // seconds at speed 1
    float speed = 1.0f;
    bool loop = false;
    // Where a clip that does not loop goes when it ends; empty: it holds its last pose.
    std::string next;
    std::vector<AnimEvent> events; // in time order
    // How far the clip moves its object over one play, in the object's local space.
    Vec3 rootMotion{0.0f};
};

// A way from one state (or from any, when `from` is empty) to another: on a trigger, or while a
// boolean has a value.
struct AnimTransition {
    std::string from;
    std::string to;
    std::string trigger;
    std::string boolean;
    bool value = true;
};

// The states and transitions of one kind of unit; shared by every unit of that kind.
struct AnimGraph {
    std::string entry;
    std::vector<AnimState> states;
    std::vector<AnimTransition> transitions;
    const AnimState* find(const std::string& name) const;
};

// Plays a graph. A graph is not changed once an animator plays it: the animator works out once
// which transitions leave each state, by number rather than by name.
class Animator final : public Component {
public:
    std::shared_ptr<const AnimGraph> graph;
    bool applyRootMotion = true;
    float speed = 1.0f;

    // The number of a parameter (a boolean or a trigger) by its name, the same for every
    // animator for the whole run: look it up once and keep it.
    static int parameterId(std::string_view name);

    void setBool(const std::string& name, bool value) { setBool(parameterId(name), value); }
    bool getBool(const std::string& name) const { return getBool(parameterId(name)); }
    void setTrigger(const std::string& name) { setTrigger(parameterId(name)); }
    void resetTrigger(const std::string& name) { resetTrigger(parameterId(name)); }
    bool triggerSet(const std::string& name) const { return triggerSet(parameterId(name)); }
    // The same by number; a number that parameterId never gave is ignored (reads false).
    void setBool(int id, bool value);
    bool getBool(int id) const;
    void setTrigger(int id);
    void resetTrigger(int id);
    bool triggerSet(int id) const;
    // Jumps to a state at its start.
    void play(const std::string& state);

    const std::string& state() const { return state_; }
    // Seconds into the current state's clip.
    double stateTime() const { return time_; }

protected:
    void onStart() override;
    void onFrame() override;

private:
    // A transition as numbers: parameters by id (-1 none), states by index in the graph.
    struct Step {
        int trigger = -1;
        int boolean = -1;
        bool value = true;
        int to = -1;     // the first state of that name, or -1 when the graph has none
        int toName = -1; // the same, standing for the name in comparisons
        bool operator==(const Step&) const = default;
    };
    // A state's part of the plan: the transitions that may leave it are steps[begin, end), in
    // the graph's order, and those of them not on a trigger (all that can fire on a frame with no
    // trigger set, which is most frames) steps[end, boolEnd).
    struct StatePlan {
        int name = -1; // the state's name, as its first state's index
        int next = -1; // where it goes when its clip ends, or -1
        std::uint32_t begin = 0;
        std::uint32_t end = 0;
        std::uint32_t boolEnd = 0;
        bool operator==(const StatePlan&) const = default;
    };
    // In two flat lists of numbers only, so that graphs of the same states and transitions (each
    // enemy of a kind has its own copy) share one: a crowd's frame then reads a few plans rather
    // than one for each unit.
    struct Plan {
        std::vector<StatePlan> states; // by state index
        std::vector<Step> steps;
        bool operator==(const Plan&) const = default;
    };
    void enter(const AnimState& s);
    bool takeTransition();
    const Plan& plan();
    static std::shared_ptr<const Plan> planFor(const AnimGraph& graph);
    static Plan makePlan(const AnimGraph& graph);

    std::vector<signed char> bools_; // by parameter id
    std::vector<int> triggers_;      // ids set this frame
    std::shared_ptr<const Plan> plan_;
    std::shared_ptr<const AnimGraph> planGraph_; // the graph plan_ was made for, kept alive
    std::string state_;
    const AnimState* current_ = nullptr;
    // The graph `current_` points into, kept alive and compared, so that a new graph never
    // leaves the animator pointing into the old one.
    std::shared_ptr<const AnimGraph> playing_;
    double time_ = 0.0;
    std::size_t nextEvent_ = 0;
};

} // namespace eng
