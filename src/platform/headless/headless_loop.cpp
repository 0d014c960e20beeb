/*
 * Calls the frame function in a loop and counts the calls, including the one that returns false.
 */
#include "platform/headless/headless_loop.hpp"

namespace platform {

std::uint64_t HeadlessLoop::run(const std::function<bool()>& frame, std::uint64_t maxFrames) {
    std::uint64_t n = 0;
    while (n < maxFrames) {
        ++n;
        if (!frame()) {
            break;
        }
    }
    return n;
}

} // namespace platform
