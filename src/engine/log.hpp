#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class LogLevel { Info, Error };

// The debug log: one line of plain text per entry. Safe from any thread (the ad network's
// callback thread logs too). Lines are kept in memory so that tests and scenarios can read them.
class Log {
public:
    void info(std::string_view line) { write(LogLevel::Info, line); }
    void error(std::string_view line) { write(LogLevel::Error, line); }
    void write(LogLevel level, std::string_view line);

    // Echo every line to stderr as it is written (desktop and command-line runs).
    void setEcho(bool echo);
    // Only the last `limit` lines are kept, so that a long soak run does not grow without bound.
    void setCaptureLimit(std::size_t limit);

    struct Line {
        LogLevel level;
        std::string text;
    };
    std::vector<Line> lines() const;
    bool contains(std::string_view text) const;
    std::size_t count(std::string_view text) const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<Line> lines_;
    std::size_t limit_ = 100'000;
    bool echo_ = false;
};

} // namespace eng
