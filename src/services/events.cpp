#include "services/events.hpp"

#include <cstdio>

namespace events {
namespace {
// Level L's events are numbered 00L2 (completed), 00L3, 00L5 and 00L6, with L from 41 to 60.
std::string levelEvent(int level, int last, const char* what) {
    if (level < 1 || level > 20) {
        return {};
    }
    char buf[64];
    std::snprintf(buf, sizeof buf, "%05d_Level%d_%s", (40 + level) * 10 + last, level, what);
    return buf;
}
} // namespace

std::string levelCompleted(int level) { return levelEvent(level, 2, "completed"); }
std::string levelDoubleReward(int level) { return levelEvent(level, 3, "double_reward"); }
std::string levelFailedHealth(int level) { return levelEvent(level, 5, "failed_health"); }
std::string levelFailedTime(int level) { return levelEvent(level, 6, "failed_time"); }
} // namespace events
