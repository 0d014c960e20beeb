/*
 * Keeps each started coroutine in a slot and resumes it when its wait is over. A co_await writes
 * the kind of wait and its start into the slot through the promise; the frame and physics passes
 * read that back to decide which routines to resume. Ending a suspended routine destroys its
 * coroutine at once but leaves the slot in the list until no start or pass is under way, since
 * those still hold references to slots.
 */
#include "engine/routine.hpp"

#include "engine/component.hpp"
#include "engine/log.hpp"
#include "engine/object.hpp"
#include "engine/time.hpp"

#include <algorithm>
#include <exception>

namespace eng {

void Routine::promise_type::unhandled_exception() noexcept {
    // The game is written without exceptions; one escaping a routine is a programmer's error.
    std::terminate();
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_) {
            handle_.destroy();
        }
        handle_ = other.handle_;
        other.handle_ = nullptr;
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) {
        handle_.destroy();
    }
}

void detail::WaitBase::suspend(Routine::Handle h, WaitKind kind, double seconds) noexcept {
    RoutineSlot* slot = h.promise().slot;
    const Clock& clock = slot->scheduler->clock();
    slot->wait = kind;
    slot->beganFrame = clock.frame();
    slot->beganStep = slot->scheduler->physicsSteps();
    if (kind == WaitKind::GameSeconds) {
        slot->deadline = clock.gameTime() + secondsToTicks(seconds);
    } else if (kind == WaitKind::RealSeconds) {
        slot->deadline = clock.realTime() + secondsToTicks(seconds);
    }
}

Scheduler::~Scheduler() {
    for (auto& s : slots_) {
        if (s->handle) {
            s->handle.destroy();
        }
    }
}

RoutineId Scheduler::start(Component* owner, std::string name, Routine routine) {
    Routine::Handle h = routine.release();
    if (!h) {
        return {};
    }
    auto slot = std::make_unique<RoutineSlot>();
    slot->id = RoutineId{nextId_++};
    slot->owner = owner;
    slot->name = std::move(name);
    slot->handle = h;
    slot->scheduler = this;
    // The first co_await writes through this pointer, so it must be set before the resume; the
    // slot has its own allocation and keeps its address when the list grows.
    h.promise().slot = slot.get();
    RoutineSlot& ref = *slot;
    slots_.push_back(std::move(slot));
    // Holds back compaction, so that a stop called from the routine cannot free the slot that ref
    // points to.
    ++passDepth_;
    resume(ref);
    --passDepth_;
    // Read before compact, which frees the slot if the routine has already finished.
    const RoutineId id = ref.handle ? ref.id : RoutineId{};
    compact();
    return id;
}

void Scheduler::resume(RoutineSlot& slot) {
    slot.wait = WaitKind::None;
    slot.running = true;
    slot.handle.resume();
    slot.running = false;
    // A finished coroutine stays suspended at its final suspend point, so its frame must be
    // destroyed here.
    if (slot.stopped || slot.handle.done()) {
        kill(slot);
    }
}

// Destroying a coroutine that is not suspended is undefined, so a running one is only flagged, and
// resume calls back here once it has suspended.
void Scheduler::kill(RoutineSlot& slot) {
    if (slot.running) {
        // Stopped from inside itself: it ends at its next wait.
        slot.stopped = true;
        return;
    }
    if (slot.handle) {
        slot.handle.destroy();
        slot.handle = nullptr;
    }
    slot.stopped = true;
    dirty_ = true;
}

void Scheduler::compact() {
    if (passDepth_ > 0 || !dirty_) {
        return;
    }
    std::erase_if(slots_, [](const auto& s) { return !s->handle; });
    dirty_ = false;
}

void Scheduler::stop(RoutineId id) {
    for (auto& s : slots_) {
        if (s->id == id && s->handle) {
            kill(*s);
        }
    }
    compact();
}

void Scheduler::stop(const Component* owner, std::string_view name) {
    for (auto& s : slots_) {
        if (s->owner == owner && s->name == name && s->handle) {
            kill(*s);
        }
    }
    compact();
}

void Scheduler::stopAll(const Component* owner) {
    for (auto& s : slots_) {
        if (s->owner == owner && s->handle) {
            kill(*s);
        }
    }
    compact();
}

void Scheduler::stopEverything() {
    for (auto& s : slots_) {
        if (s->handle) {
            kill(*s);
        }
    }
    compact();
}

bool Scheduler::running(RoutineId id) const {
    return std::any_of(slots_.begin(), slots_.end(),
                       [&](const auto& s) { return s->id == id && s->handle && !s->stopped; });
}

bool Scheduler::running(const Component* owner, std::string_view name) const {
    return std::any_of(slots_.begin(), slots_.end(), [&](const auto& s) {
        return s->owner == owner && s->name == name && s->handle && !s->stopped;
    });
}

std::size_t Scheduler::count() const {
    return static_cast<std::size_t>(
        std::count_if(slots_.begin(), slots_.end(), [](const auto& s) { return s->handle && !s->stopped; }));
}

void Scheduler::resumeFrameWaiters() {
    ++passDepth_;
    const std::uint64_t frame = clock_.frame();
    // Routines started during the pass began their wait in this frame and are skipped below.
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        // Resuming may start routines and regrow the list, so the loop goes by index; the slot
        // itself does not move.
        RoutineSlot& s = *slots_[i];
        // A wait begun in frame 10 is passed over until frame 11, even if its deadline has already
        // come.
        if (!s.handle || s.stopped || s.running || s.beganFrame >= frame || held(s)) {
            continue;
        }
        bool due = false;
        switch (s.wait) {
        case WaitKind::NextFrame:
            due = true;
            break;
        case WaitKind::GameSeconds:
            due = clock_.gameReached(s.deadline);
            break;
        case WaitKind::RealSeconds:
            due = clock_.realReached(s.deadline);
            break;
        default:
            break;
        }
        if (due) {
            resume(s);
        }
    }
    --passDepth_;
    compact();
}

void Scheduler::resumePhysicsWaiters() {
    // Counted before the pass: a wait begun at count 5 is resumed at 6, while one begun during
    // this pass records 6 and is left for 7.
    ++physicsSteps_;
    ++passDepth_;
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        RoutineSlot& s = *slots_[i];
        if (!s.handle || s.stopped || s.running || s.wait != WaitKind::PhysicsStep ||
            s.beganStep >= physicsSteps_ || held(s)) {
            continue;
        }
        resume(s);
    }
    --passDepth_;
    compact();
}

bool Scheduler::held(const RoutineSlot& slot) {
    return slot.owner && slot.owner->object().held();
}

void Scheduler::postponeHeld(Ticks by) {
    for (auto& s : slots_) {
        // Only game-second deadlines move, so 100 postponed by 20 becomes 120; a real-second wait
        // keeps its deadline and may be due as soon as the object is no longer held.
        if (s->handle && s->wait == WaitKind::GameSeconds && held(*s)) {
            s->deadline += by;
        }
    }
}

} // namespace eng
