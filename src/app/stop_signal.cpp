#include "app/stop_signal.hpp"

#include <atomic>
#include <csignal>

namespace app {

namespace {

std::atomic<int> caught{0};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void onStopSignal(int sig) {
    // A second signal while the first is being served ends the process as the signal would.
    if (caught.exchange(sig) != 0) {
        std::signal(sig, SIG_DFL);
        std::raise(sig);
    }
}

} // namespace

void catchStopSignals() {
    struct sigaction sa {};
    sa.sa_handler = onStopSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
}

bool stopRequested() {
    return caught.load(std::memory_order_relaxed) != 0;
}

int stopSignal() {
    return caught.load(std::memory_order_relaxed);
}

int exitStatus(int status) {
    const int sig = stopSignal();
    return sig != 0 ? 128 + sig : status;
}

} // namespace app
