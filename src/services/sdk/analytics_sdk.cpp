/*
 * Reports a preset dependency status to a continuation on the SDK's own callback thread, and turns
 * status values into text.
 */
#include "services/sdk/analytics_sdk.hpp"

namespace sdk {

const char* statusName(DependencyStatus s) {
    switch (s) {
    case DependencyStatus::Available:
        return "Available";
    case DependencyStatus::UnavailableDisabled:
        return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid:
        return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing:
        return "UnavailableMissing";
    case DependencyStatus::UnavailableUpdating:
        return "UnavailableUpdating";
    }
    return "Unknown";
}

void AnalyticsSdk::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> continuation) {
    // Copied at the moment of the call, so changing outcome afterwards does not alter a check
    // already posted.
    const DependencyStatus s = outcome;
    thread_.post([continuation = std::move(continuation), s] {
        if (continuation) {
            continuation(s);
        }
    });
}

} // namespace sdk
