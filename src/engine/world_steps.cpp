#include "engine/input.hpp"
#include "engine/physics.hpp"
#include "engine/world.hpp"

#include <algorithm>

// The steps of the frame: components awakened and started, their step lists kept, delayed calls,
// the fixed physics steps, and the frame loop itself.

namespace eng {

void World::awaken(Component& c) {
    if (!c.created_) {
        c.created_ = true;
        c.onCreate();
    }
    if (c.enabled_ && !c.live_ && c.object_->activeInHierarchy()) {
        c.live_ = true;
        listSteps(c);
        c.onEnable();
    }
}

void World::listStep(StepList& list, Component& c) {
    if ((c.listed_ & list.bit) != 0 || (c.unusedSteps_ & list.bit) != 0) {
        return;
    }
    const std::uint64_t order = c.object_->order_;
    const std::uint32_t index = c.index_;
    // Before every entry that does not come before it (a hole of its own included, so that a
    // walk never meets it twice); usually at the end, as objects are made in order.
    auto at = list.entries.end();
    if (!list.entries.empty() && !stepBefore(list.entries.back(), order, index)) {
        at = std::lower_bound(list.entries.begin(), list.entries.end(), std::pair{order, index},
                              [](const StepEntry& e, const std::pair<std::uint64_t, std::uint32_t>& k) {
                                  return stepBefore(e, k.first, k.second);
                              });
    }
    const auto pos = static_cast<std::size_t>(at - list.entries.begin());
    list.entries.insert(at, StepEntry{order, index, &c});
    if (list.walking && pos <= list.cursor) {
        // At or behind the entry whose step runs: not seen by this walk, which keeps its place.
        ++list.cursor;
    }
    c.listed_ |= list.bit;
}

void World::listSteps(Component& c) {
    if (!c.started_) {
        listStep(unstarted_, c);
    }
    listStep(frameSteps_, c);
    listStep(physicsSteps_, c);
    listStep(afterSteps_, c);
}

void World::drop(StepList& list, std::size_t at) {
    StepEntry& e = list.entries[at];
    if (e.c) {
        e.c->listed_ &= static_cast<std::uint8_t>(~list.bit);
        e.c = nullptr;
        list.holes = true;
    }
}

void World::closeHoles(StepList& list) {
    list.walking = false;
    list.cursor = 0;
    if (list.holes) {
        std::erase_if(list.entries, [](const StepEntry& e) { return e.c == nullptr; });
        list.holes = false;
    }
}

void World::disable(Component& c) {
    if (c.live_) {
        c.live_ = false;
        c.onDisable();
    }
}

void World::activateTree(Object& o) {
    o.refreshActive(!o.parent_ || o.parent_->activeInHierarchy_);
    if (!live()) {
        return;
    }
    const ObjectRef ref = o.ref();
    const std::size_t n = o.components_.size();
    for (std::size_t k = 0; k < n && ref.get() && k < o.components_.size(); ++k) {
        Component& c = *o.components_[k];
        if (!o.activeInHierarchy()) {
            return;
        }
        if (c.enabled_) {
            awaken(c);
        } else if (!c.created_) {
            c.created_ = true;
            c.onCreate();
        }
    }
    const std::vector<Object*> children = o.children_;
    for (Object* child : children) {
        if (child->activeSelf_ && o.activeInHierarchy_) {
            activateTree(*child);
        }
    }
}

void World::deactivateTree(Object& o) {
    // Children first lose their steps, then the object, as the tree goes dark from the leaves.
    const std::vector<Object*> children = o.children_;
    for (Object* child : children) {
        if (child->activeInHierarchy_) {
            deactivateTree(*child);
        }
    }
    o.activeInHierarchy_ = false;
    noteChange();
    ++findChanges_;
    for (auto& c : o.components_) {
        if (live()) {
            disable(*c);
        }
        scheduler_.stopAll(c.get());
    }
    o.refreshActive(!o.parent_ || o.parent_->activeInHierarchy_);
}

void World::componentAttached(Object& o, Component& c) {
    // The newest component of its object: after every entry of this object and those before it.
    for (TypedList& list : typed_) {
        if (!list.built) {
            continue;
        }
        if (void* t = list.cast(&c)) {
            auto at = std::upper_bound(
                list.entries.begin(), list.entries.end(), o.creationOrder(),
                [](std::uint64_t order, const TypedEntry& e) { return order < e.object->creationOrder(); });
            list.entries.insert(at, {&o, &c, t});
        }
    }
    if (live() && o.activeInHierarchy() && !o.destroying_) {
        if (c.enabled_) {
            awaken(c);
        } else {
            c.created_ = true;
            c.onCreate();
        }
    }
}

void World::ensureStarted(Component& c) {
    if (!c.started_) {
        c.started_ = true;
        c.onStart();
    }
}

void World::scheduleInvoke(Component* owner, std::string_view method, double seconds) {
    const Ticks delay = secondsToTicks(seconds);
    invocations_.push_back({owner, std::string(method), clock_.gameTime() + delay, clock_.frame(),
                            nextInvokeSeq_++, delay == 0});
}

void World::cancelInvoke(const Component* owner, std::string_view method) {
    std::erase_if(invocations_, [&](const Invocation& i) { return i.owner == owner && i.method == method; });
}

void World::cancelInvokes(const Component* owner) {
    std::erase_if(invocations_, [&](const Invocation& i) { return i.owner == owner; });
}

bool World::invoking(const Component* owner, std::string_view method) const {
    return std::any_of(invocations_.begin(), invocations_.end(),
                       [&](const Invocation& i) { return i.owner == owner && i.method == method; });
}

std::size_t World::pendingInvokes() const {
    return invocations_.size();
}

void World::runDelayedCalls() {
    const std::uint64_t frame = clock_.frame();
    // One at a time, earliest first: a call may cancel or schedule others. Calls scheduled in
    // this frame wait for the next.
    for (;;) {
        auto next = invocations_.end();
        for (auto it = invocations_.begin(); it != invocations_.end(); ++it) {
            if (it->beganFrame < frame && (it->nextFrame || clock_.gameReached(it->deadline)) &&
                !it->owner->object().held() &&
                (next == invocations_.end() || it->deadline < next->deadline ||
                 (it->deadline == next->deadline && it->seq < next->seq))) {
                next = it;
            }
        }
        if (next == invocations_.end()) {
            return;
        }
        Component* owner = next->owner;
        const std::string method = std::move(next->method);
        invocations_.erase(next);
        owner->call(method);
    }
}

void World::hold(Object& o, int steps) {
    if (steps <= 0) {
        return;
    }
    if (o.holdSteps_ <= 0) {
        held_.push_back(o.ref());
    }
    o.holdSteps_ = std::max(o.holdSteps_, steps);
    for (Object* child : o.children_) {
        hold(*child, steps);
    }
}

void World::countHeldStep() {
    for (const ObjectRef& r : held_) {
        if (Object* o = r.get(); o && o->holdSteps_ > 0) {
            --o->holdSteps_;
        }
    }
    std::erase_if(held_, [](const ObjectRef& r) { return !r.get() || !r.get()->held(); });
}

void World::holdFrame() {
    const Ticks delta = clock_.gameDelta();
    if (held_.empty() || delta == 0) {
        return;
    }
    for (const ObjectRef& r : held_) {
        if (Object* o = r.get()) {
            o->heldTime_ += delta;
        }
    }
    scheduler_.postponeHeld(delta);
    for (Invocation& i : invocations_) {
        if (!i.nextFrame && i.owner->object().held()) {
            i.deadline += delta;
        }
    }
}

void World::physicsSteps() {
    physicsAccumulator_ += clock_.gameDelta();
    int steps = 0;
    while (physicsAccumulator_ >= kPhysicsStep && steps < options_.maxPhysicsStepsPerFrame) {
        physicsAccumulator_ -= kPhysicsStep;
        ++steps;
        // Objects made during the step wait for the next.
        const std::uint64_t limit = nextOrder_;
        StepList& p = physicsSteps_;
        for (beginWalk(p); p.cursor < p.entries.size(); ++p.cursor) {
            const StepEntry e = p.entries[p.cursor];
            if (e.order >= limit) {
                break;
            }
            if (!e.c || !e.c->live_) {
                drop(p, p.cursor);
                continue;
            }
            if (e.c->started_ && e.c->object_->activeInHierarchy() && !e.c->object_->held()) {
                e.c->onPhysicsStep();
                if ((e.c->unusedSteps_ & Component::kPhysicsStep) != 0) {
                    drop(p, p.cursor);
                }
            }
        }
        closeHoles(p);
        runHooks(Hook::PhysicsWorld);
        scheduler_.resumePhysicsWaiters();
        countHeldStep();
    }
    // Past the cap the game slows down instead of spiralling.
    if (physicsAccumulator_ >= kPhysicsStep) {
        physicsAccumulator_ %= kPhysicsStep;
    }
}

// The frame steps. A component that became live since the start steps is started just before
// its first frame step; every such component is in this list (a component learns that it has
// no frame step only in a frame step, so only once started).
void World::frameWalk() {
    const std::uint64_t limit = nextOrder_; // objects made during the walk wait for the next frame
    StepList& f = frameSteps_;
    for (beginWalk(f); f.cursor < f.entries.size(); ++f.cursor) {
        const StepEntry e = f.entries[f.cursor];
        if (e.order >= limit) {
            break;
        }
        if (!e.c || !e.c->live_) {
            drop(f, f.cursor);
            continue;
        }
        if (!e.c->object_->activeInHierarchy() || e.c->object_->held()) {
            continue;
        }
        ensureStarted(*e.c);
        if (e.c->live_) {
            e.c->onFrame();
            if ((e.c->unusedSteps_ & Component::kFrameStep) != 0) {
                drop(f, f.cursor);
            }
        }
    }
    closeHoles(f);
}

void World::runFrame(Ticks realDelta) {
    inFrame_ = true;
    clock_.beginFrame(realDelta);
    ++framesInScene_;

    runHooks(Hook::Input);

    // Start steps of components that became live since the last frame, before any other step;
    // objects those steps make are started too.
    StepList& u = unstarted_;
    for (beginWalk(u); u.cursor < u.entries.size(); ++u.cursor) {
        Component* c = u.entries[u.cursor].c;
        if (!c || c->started_ || !c->live_) {
            drop(u, u.cursor); // a component listed again when it next becomes live
            continue;
        }
        if (c->object_->activeInHierarchy()) {
            ensureStarted(*c);
            drop(u, u.cursor);
        }
    }
    closeHoles(u);

    physicsSteps();

    holdFrame();
    runHooks(Hook::InputDispatch);
    frameWalk();
    runHooks(Hook::UiPresses);

    mainQueue_.drain();
    scheduler_.resumeFrameWaiters();
    runDelayedCalls();
    for (auto it = timedDestroys_.begin(); it != timedDestroys_.end();) {
        if (clock_.gameReached(it->deadline)) {
            destroy(it->object.get());
            it = timedDestroys_.erase(it);
        } else {
            ++it;
        }
    }

    // Objects made during these steps have theirs in this frame too.
    StepList& a = afterSteps_;
    for (beginWalk(a); a.cursor < a.entries.size(); ++a.cursor) {
        Component* c = a.entries[a.cursor].c;
        if (!c || !c->live_) {
            drop(a, a.cursor);
            continue;
        }
        if (c->started_ && c->object_->activeInHierarchy()) {
            c->onAfterFrame();
            if ((c->unusedSteps_ & Component::kAfterFrameStep) != 0) {
                drop(a, a.cursor);
            }
        }
    }
    closeHoles(a);

    sweepDestroyed();
    if (pendingLoad_ >= 0) {
        const int index = pendingLoad_;
        pendingLoad_ = -1;
        inFrame_ = false;
        performLoad(index);
    }
    inFrame_ = false;

    runHooks(Hook::Render);
    runHooks(Hook::FrameEnd);
}

} // namespace eng
