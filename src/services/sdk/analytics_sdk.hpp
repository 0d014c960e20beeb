#pragma once

#include "services/sdk/callback_thread.hpp"

#include <functional>
#include <string>

namespace sdk {

enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailableUpdating
};
const char* statusName(DependencyStatus s);

// The analytics service's start-up check: it completes on a thread of its own.
class AnalyticsSdk {
public:
    DependencyStatus outcome = DependencyStatus::Available; // what the check will find
    void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> continuation);
    void settle() { thread_.settle(); }

private:
    CallbackThread thread_;
};

} // namespace sdk
