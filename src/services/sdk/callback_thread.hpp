#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace sdk {

// A thread of its own that runs posted work in order, optionally after a delay, as an SDK's
// callback thread does. settle() waits until everything due has run.
class CallbackThread {
public:
    using Clock = std::chrono::steady_clock;

    CallbackThread();
    ~CallbackThread();
    CallbackThread(const CallbackThread&) = delete;
    CallbackThread& operator=(const CallbackThread&) = delete;

    void post(std::function<void()> work, double delaySeconds = 0.0);
    // Waits until no work is due or running (delayed work not yet due is left waiting).
    void settle();
    // Drops work not yet run, then stops the thread.
    void stop();

private:
    struct Item {
        Clock::time_point due;
        std::uint64_t seq;
        std::function<void()> work;
    };
    void run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::vector<Item> items_;
    std::uint64_t seq_ = 0;
    bool running_ = false; // a work item is being run
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace sdk
