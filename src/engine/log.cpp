/*
 * Stores log lines in memory under one mutex, which every method that touches the list or settings
 * takes for its whole body.
 */
#include "engine/log.hpp"

#include <cstdio>

namespace eng {

void Log::write(LogLevel level, std::string_view line) {
    std::lock_guard lock(mutex_);
    if (echo_) {
        // The precision bounds the print, since a string_view need not end in a null.
        std::fprintf(stderr, "%s%.*s\n", level == LogLevel::Error ? "error: " : "",
                     static_cast<int>(line.size()), line.data());
    }
    // A full log loses its older half at once: at limit 100, the next line leaves 51.
    if (lines_.size() >= limit_ && !lines_.empty()) {
        lines_.erase(lines_.begin(), lines_.begin() + static_cast<std::ptrdiff_t>(lines_.size() / 2));
    }
    lines_.push_back({level, std::string(line)});
}

void Log::setEcho(bool echo) {
    std::lock_guard lock(mutex_);
    echo_ = echo;
}

void Log::setCaptureLimit(std::size_t limit) {
    // With one line, halving would erase nothing and overshoot the limit.
    std::lock_guard lock(mutex_);
    limit_ = limit < 2 ? 2 : limit;
}

std::vector<Log::Line> Log::lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

bool Log::contains(std::string_view text) const {
    return count(text) > 0;
}

std::size_t Log::count(std::string_view text) const {
    std::lock_guard lock(mutex_);
    std::size_t n = 0;
    for (const auto& l : lines_) {
        if (l.text.find(text) != std::string::npos) {
            ++n;
        }
    }
    return n;
}

void Log::clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

} // namespace eng
