#pragma once

#include "engine/time.hpp"

#include <coroutine>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Component;
class Clock;
class Log;
class Scheduler;
struct RoutineSlot;

// A timed routine: a coroutine that waits with `co_await` for game seconds, real seconds, the
// next frame or the next physics step. Write routines as member functions of a component; a
// lambda coroutine's captures die with the lambda and must not be used.
class Routine {
public:
    struct promise_type {
        RoutineSlot* slot = nullptr;
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    Handle release() {
        Handle h = handle_;
        handle_ = nullptr;
        return h;
    }

private:
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_;
};

enum class WaitKind { None, NextFrame, GameSeconds, RealSeconds, PhysicsStep };

struct RoutineId {
    std::uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
    bool operator==(const RoutineId&) const = default;
};

struct RoutineSlot {
    RoutineId id;
    Component* owner = nullptr;
    std::string name;
    Routine::Handle handle;
    Scheduler* scheduler = nullptr;
    WaitKind wait = WaitKind::None;
    Ticks deadline = 0;
    std::uint64_t beganFrame = 0;
    std::uint64_t beganStep = 0;
    bool running = false;
    bool stopped = false;
};

namespace detail {
struct WaitBase {
    bool await_ready() const noexcept { return false; }
    void await_resume() const noexcept {}
    static void suspend(Routine::Handle h, WaitKind kind, double seconds) noexcept;
};
} // namespace detail

// co_await waitSeconds(s): resumes in the frame nearest to s seconds of game time from now, at
// the earliest in the next frame; game time stands still at time scale 0.
struct waitSeconds : detail::WaitBase {
    double seconds;
    explicit waitSeconds(double s) : seconds(s) {}
    void await_suspend(Routine::Handle h) const noexcept {
        suspend(h, seconds > 0 ? WaitKind::GameSeconds : WaitKind::NextFrame, seconds);
    }
};

// Real seconds: unaffected by the time scale (slow motion waits with these).
struct waitRealSeconds : detail::WaitBase {
    double seconds;
    explicit waitRealSeconds(double s) : seconds(s) {}
    void await_suspend(Routine::Handle h) const noexcept {
        suspend(h, seconds > 0 ? WaitKind::RealSeconds : WaitKind::NextFrame, seconds);
    }
};

// Resumes in the next frame, also at time scale 0.
struct nextFrame : detail::WaitBase {
    void await_suspend(Routine::Handle h) const noexcept { suspend(h, WaitKind::NextFrame, 0); }
};

// Resumes after the next physics step; never in a frame that runs none.
struct nextPhysicsStep : detail::WaitBase {
    void await_suspend(Routine::Handle h) const noexcept { suspend(h, WaitKind::PhysicsStep, 0); }
};

// Runs the routines of a world. Routines are resumed in the order they were started, at the two
// fixed points of the frame, never while another one runs.
class Scheduler {
public:
    // The world hands over its log; the scheduler has nothing to write to it.
    Scheduler(const Clock& clock, Log& /*log*/) : clock_(clock) {}
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Runs the routine at once up to its first wait. Returns an empty id when it finished there.
    RoutineId start(Component* owner, std::string name, Routine routine);
    void stop(RoutineId id);
    void stop(const Component* owner, std::string_view name);
    void stopAll(const Component* owner);
    void stopEverything();
    bool running(RoutineId id) const;
    bool running(const Component* owner, std::string_view name) const;
    std::size_t count() const;

    // Frame step 4: routines waiting for the next frame or for seconds.
    void resumeFrameWaiters();
    // Frame step 2, after each physics step.
    void resumePhysicsWaiters();
    // The waits for game seconds of routines whose object is held end `by` later.
    void postponeHeld(Ticks by);

    const Clock& clock() const { return clock_; }
    std::uint64_t physicsSteps() const { return physicsSteps_; }

private:
    void resume(RoutineSlot& slot);
    void kill(RoutineSlot& slot);
    void compact();
    // A routine of a held object waits, whatever it waits for.
    static bool held(const RoutineSlot& slot);

    const Clock& clock_;
    std::vector<std::unique_ptr<RoutineSlot>> slots_;
    std::uint64_t nextId_ = 1;
    std::uint64_t physicsSteps_ = 0;
    int passDepth_ = 0;
    bool dirty_ = false;
};

} // namespace eng
