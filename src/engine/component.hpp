#pragma once

#include "engine/methods.hpp"
#include "engine/ref.hpp"
#include "engine/routine.hpp"

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace eng {

class Log;
class Object;
class Store;
class World;
class Random;
class Clock;

// A component: configuration in public fields, working state in private ones. The engine calls
// the hooks below; see World for the order. Override methods() to offer operations by name.
class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    Object& object() const { return *object_; }
    World& world() const;
    Log& log() const;
    Store& store() const;
    Random& random() const;
    const Clock& clock() const;
    // Game seconds on its object's own clock: the game's less the time the object was held, so
    // that a unit's timers stand through a hit-stop as its routines do.
    double ownSeconds() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Enabled, and its object active in the hierarchy.
    bool activeAndEnabled() const;

    virtual const MethodTable* methods() const { return nullptr; }

    // Routines: started at once, up to their first wait; stopped with the object's deactivation.
    RoutineId startRoutine(std::string name, Routine routine);
    // Starts the routine registered under `name` in methods(); logs and returns empty if none.
    RoutineId startRoutine(std::string_view name);
    void stopRoutine(RoutineId id);
    void stopRoutine(std::string_view name);
    void stopAllRoutines();
    bool routineRunning(std::string_view name) const;

    // Delayed calls of this component's own operations by name, after game seconds.
    void invoke(std::string_view method, double seconds);
    void cancelInvoke(std::string_view method);
    void cancelInvokes();
    bool invoking(std::string_view method) const;

    // The same through the one declaration of a routine or delayed operation of this component's
    // class T (engine/operation.hpp).
    template <class T>
    RoutineId startRoutine(const RoutineOp<T>& op) {
        static_assert(std::is_base_of_v<Component, T>);
        return startRoutine(std::string(op.name), (static_cast<T&>(*this).*op.fn)());
    }
    template <class T>
    void stopRoutine(const RoutineOp<T>& op) {
        stopRoutine(op.name);
    }
    template <class T>
    bool routineRunning(const RoutineOp<T>& op) const {
        return routineRunning(op.name);
    }
    template <class T>
    void invoke(const DelayedOp<T>& op, double seconds) {
        invoke(op.name, seconds);
    }
    template <class T>
    void cancelInvoke(const DelayedOp<T>& op) {
        cancelInvoke(op.name);
    }
    template <class T>
    bool invoking(const DelayedOp<T>& op) const {
        return invoking(op.name);
    }

    // Runs the operation `method` of this component; returns false (and logs) when it has none.
    bool call(std::string_view method, const MethodArg& arg = {});

protected:
    // When the component is created (its object first active in a live scene).
    virtual void onCreate() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    // Just before its first frame step.
    virtual void onStart() {}
    // The three steps of every frame. Their own bodies only tell the world that this class has
    // no such step, so that it is not called again: an override need not (and must not) call
    // them.
    virtual void onFrame() { unusedSteps_ |= kFrameStep; }
    virtual void onPhysicsStep() { unusedSteps_ |= kPhysicsStep; }
    virtual void onAfterFrame() { unusedSteps_ |= kAfterFrameStep; }
    virtual void onDestroy() {}

    // Tells the world of a change in this component that caches of the objects' state depend on
    // (World::changeCount); nothing when it is on no object yet.
    void noteChange() const;

private:
    friend class Object;
    friend class World;

    Object* object_ = nullptr;
    std::uint32_t index_ = 0; // its place among its object's components
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool live_ = false; // between its enabled and disabled steps
    // The world's lists of steps to run, by bit: those it is in, and those it has no use for.
    static constexpr std::uint8_t kStartStep = 1;
    static constexpr std::uint8_t kFrameStep = 2;
    static constexpr std::uint8_t kPhysicsStep = 4;
    static constexpr std::uint8_t kAfterFrameStep = 8;
    std::uint8_t listed_ = 0;
    std::uint8_t unusedSteps_ = 0;
};

} // namespace eng

namespace eng {
template <class T>
Ref<T>::Ref(T* component) : object_(component ? &component->object() : nullptr), component_(component) {}
} // namespace eng
