/*
 * Records named events in memory and, once a file is set, as one JSON object per line in that
 * file. LogEvent holds the mutex while it stores the name and writes the line, so the file keeps
 * the order of the list in memory, and the readers take the same mutex.
 */
#include "services/analytics_log.hpp"

#include "engine/log.hpp"
#include "engine/world.hpp"

#include <algorithm>
#include <fcntl.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

Analytics::Analytics(eng::World& world) : world_(&world) {}

Analytics& Analytics::of(eng::World& world) {
    static Analytics none;
    Analytics* a = world.find<Analytics>();
    return a ? *a : none;
}

void Analytics::LogEvent(std::string_view name) {
    // The null analytics has no world, so this test is what makes it drop events. It also drops
    // empty names, such as the one levelCompleted(21) returns.
    if (name.empty() || world_ == nullptr) {
        return;
    }
    const std::string line =
        nlohmann::json{{"time", world_->clock().realSeconds()}, {"name", std::string(name)}}.dump() + "\n";
    std::lock_guard lock(mutex_);
    // Stored before the file is tried, so an event still counts when the write fails.
    events_.emplace_back(name);
    if (file_.empty()) {
        return;
    }
    // Appended with one write, created private to the player, never through a planted link.
    const int fd = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        world_->log().error("analytics: cannot write " + file_.string());
        // Forgetting the path turns file output off until setFile is called again, so one bad path
        // gives one error and not one per event.
        file_.clear();
        return;
    }
    const ssize_t n = ::write(fd, line.data(), line.size());
    ::close(fd);
    // A short or failed write keeps the path, so the next event tries the file again.
    if (n != static_cast<ssize_t>(line.size())) {
        world_->log().error("analytics: a line could not be written to " + file_.string());
    }
}

std::vector<std::string> Analytics::events() const {
    std::lock_guard lock(mutex_);
    return events_;
}

std::size_t Analytics::count(std::string_view name) const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(std::count(events_.begin(), events_.end(), name));
}

void Analytics::log(eng::World& world, std::string_view name) {
    of(world).LogEvent(name);
}
