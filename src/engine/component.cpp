/*
 * Gives a component its services by passing calls through its object to the world, which holds the
 * scheduler and the delayed calls. Routines and operations named by text are looked up in the
 * table from methods(), and failures are logged rather than thrown. Most calls need the component
 * to be on an object already; noteChange, activeAndEnabled and setEnabled also work before that.
 */
#include "engine/component.hpp"

#include "engine/object.hpp"
#include "engine/world.hpp"

namespace eng {

World& Component::world() const {
    return object_->world();
}
Log& Component::log() const {
    return world().log();
}
Store& Component::store() const {
    return world().store();
}
Random& Component::random() const {
    return world().random();
}
const Clock& Component::clock() const {
    return world().clock();
}

double Component::ownSeconds() const {
    // Subtracted in ticks, then converted: 10 s of game time with 0.5 s held reads 9.5.
    return ticksToSeconds(clock().gameTime() - object_->heldTime());
}

void Component::noteChange() const {
    if (object_) {
        object_->world().noteChange();
    }
}

bool Component::activeAndEnabled() const {
    return enabled_ && object_ && object_->activeInHierarchy();
}

void Component::setEnabled(bool enabled) {
    if (enabled == enabled_) {
        return;
    }
    // Stored before the world is told, so activeAndEnabled already gives the new answer while the
    // world acts on the change.
    enabled_ = enabled;
    noteChange();
    // Off an object, under an inactive one or in a world that is not live, only the flag changes
    // and the world is not asked to run anything.
    if (!object_ || !object_->activeInHierarchy() || !world().live()) {
        return;
    }
    if (enabled) {
        world().awaken(*this);
    } else {
        world().disable(*this);
    }
}

RoutineId Component::startRoutine(std::string name, Routine routine) {
    // Refused with an empty id, since deactivation stops routines and one started now would run on
    // an inactive object.
    if (!object_->activeInHierarchy()) {
        log().error("routine " + name + " not started: " + object_->name() + " is inactive");
        return {};
    }
    return world().scheduler().start(this, std::move(name), std::move(routine));
}

RoutineId Component::startRoutine(std::string_view name) {
    const MethodTable* t = methods();
    const MethodTable::RoutineFn* fn = t ? t->findRoutine(name) : nullptr;
    if (!fn) {
        log().error("no routine " + std::string(name) + " on " + object_->name());
        return {};
    }
    // The table's function makes the routine for this component; the other overload then checks
    // that the object is active and starts it.
    return startRoutine(std::string(name), (*fn)(*this));
}

void Component::stopRoutine(RoutineId id) {
    world().scheduler().stop(id);
}

void Component::stopRoutine(std::string_view name) {
    world().scheduler().stop(this, name);
}

void Component::stopAllRoutines() {
    world().scheduler().stopAll(this);
}

bool Component::routineRunning(std::string_view name) const {
    return world().scheduler().running(this, name);
}

void Component::invoke(std::string_view method, double seconds) {
    world().scheduleInvoke(this, method, seconds);
}

void Component::cancelInvoke(std::string_view method) {
    world().cancelInvoke(this, method);
}

void Component::cancelInvokes() {
    world().cancelInvokes(this);
}

bool Component::invoking(std::string_view method) const {
    return world().invoking(this, method);
}

bool Component::call(std::string_view method, const MethodArg& arg) {
    const MethodTable* t = methods();
    const MethodTable::Fn* fn = t ? t->find(method) : nullptr;
    if (!fn) {
        log().error("no operation " + std::string(method) + " on " + object_->name());
        return false;
    }
    // The table's function returns false when the argument does not fit the operation, which is
    // logged apart from an unknown name.
    if (!(*fn)(*this, arg)) {
        log().error("operation " + std::string(method) + " on " + object_->name() +
                    ": argument does not fit");
        return false;
    }
    return true;
}

} // namespace eng
