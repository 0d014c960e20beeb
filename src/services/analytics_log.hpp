#pragma once

#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace eng {
class World;
}

// The events of a run, logged by name: kept for the run and appended to analytics.jsonl.
class Analytics {
public:
    // One per run, made at start-up by services::installRunServices, never on first use.
    static constexpr bool kMadeAtStartUp = true;
    explicit Analytics(eng::World& world);
    // The run's analytics, or a null one that drops every event in a run without it.
    static Analytics& of(eng::World& world);

    void setFile(std::filesystem::path file) { file_ = std::move(file); }
    void LogEvent(std::string_view name);
    std::vector<std::string> events() const;
    std::size_t count(std::string_view name) const;

    // Through the run's analytics.
    static void log(eng::World& world, std::string_view name);

private:
    Analytics() = default; // the null analytics
    eng::World* world_ = nullptr;
    mutable std::mutex mutex_;
    std::vector<std::string> events_;
    std::filesystem::path file_;
};
