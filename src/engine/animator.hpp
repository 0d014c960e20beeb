#pragma once

#include "engine/component.hpp"
#include "engine/math.hpp"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace eng {

// A moment in a clip at which the animator sends a message to its own object (a hit frame,
// the end of an action).
struct AnimEvent {
    float time = 0.0f;
    std::string message;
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

class Animator final : public Component {
public:
    std::shared_ptr<const AnimGraph> graph;
    bool applyRootMotion = true;
    float speed = 1.0f;

    void setBool(const std::string& name, bool value);
    bool getBool(const std::string& name) const;
    void setTrigger(const std::string& name);
    void resetTrigger(const std::string& name);
    bool triggerSet(const std::string& name) const { return triggers_.contains(name); }
    // Jumps to a state at its start.
    void play(const std::string& state);

    const std::string& state() const { return state_; }
    // Seconds into the current state's clip.
    double stateTime() const { return time_; }

protected:
    void onStart() override;
    void onFrame() override;

private:
    void enter(const AnimState& s);
    bool takeTransition();

    std::map<std::string, bool, std::less<>> bools_;
    std::set<std::string, std::less<>> triggers_;
    std::string state_;
    const AnimState* current_ = nullptr;
    // The graph `current_` points into, kept alive and compared, so that a new graph never
    // leaves the animator pointing into the old one.
    std::shared_ptr<const AnimGraph> playing_;
    double time_ = 0.0;
    std::size_t nextEvent_ = 0;
};

} // namespace eng
