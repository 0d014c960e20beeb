#pragma once

#include <string>

// The names of the per-level analytics events; an empty name for a level outside 1 to 20.
namespace events {
std::string levelCompleted(int level);
std::string levelDoubleReward(int level);
std::string levelFailedHealth(int level);
std::string levelFailedTime(int level);
} // namespace events
