/*
 * Runs posted work one item at a time on a single thread, earliest due time first. post() and
 * stop() change the shared state under mutex_ and signal wake_, while run() signals idle_ when
 * settle() may have something new to check. Work runs with the mutex released, so an item may
 * itself post more work.
 */
#include "services/sdk/callback_thread.hpp"

#include <algorithm>

namespace sdk {

CallbackThread::CallbackThread() : thread_([this] { run(); }) {}

CallbackThread::~CallbackThread() {
    stop();
}

void CallbackThread::stop() {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) {
            return;
        }
        stopping_ = true;
        items_.clear();
    }
    wake_.notify_all();
    if (thread_.joinable()) {
        thread_.join();
    }
}

void CallbackThread::post(std::function<void()> work, double delaySeconds) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) {
            return;
        }
        const auto delay = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(std::max(0.0, delaySeconds)));
        items_.push_back({Clock::now() + delay, seq_++, std::move(work)});
    }
    wake_.notify_all();
}

void CallbackThread::settle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] {
        if (stopping_) {
            return true;
        }
        if (running_) {
            return false;
        }
        // An item due in 5 seconds does not hold settle() back; one already due does.
        const auto now = Clock::now();
        return std::none_of(items_.begin(), items_.end(), [now](const Item& i) { return i.due <= now; });
    });
}

void CallbackThread::run() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (items_.empty()) {
            idle_.notify_all();
            wake_.wait(lock, [this] { return stopping_ || !items_.empty(); });
            continue;
        }
        // Equal due times fall back to posting order: seq 3 runs before seq 4.
        auto next = std::min_element(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
            return a.due != b.due ? a.due < b.due : a.seq < b.seq;
        });
        if (next->due > Clock::now()) {
            const Clock::time_point due = next->due; // the vector may grow while we wait
            idle_.notify_all();
            wake_.wait_until(lock, due);
            continue;
        }
        // Moved out and erased before unlocking, because a post() during work() may reallocate
        // items_ and invalidate next.
        std::function<void()> work = std::move(next->work);
        items_.erase(next);
        running_ = true;
        lock.unlock();
        work();
        lock.lock();
        running_ = false;
        idle_.notify_all();
    }
    idle_.notify_all();
}

} // namespace sdk
