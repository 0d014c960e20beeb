/*
 * Declares a component that picks up the activity when it starts and has a length switch applied
 * to each later toast.
 */
#pragma once

#include "engine/component.hpp"
#include "services/sdk/java_bridge.hpp"

#include <string>

// Shows short messages as platform toasts.
class ToastFactory final : public eng::Component {
public:
    bool isLongToast = false;

    void ToggleToastLength() { isLongToast = !isLongToast; }
    void SendToastyToast(std::string message);
    const eng::MethodTable* methods() const override;

protected:
    void onStart() override;

private:
    // Empty until onStart has run.
    sdk::JObject currentActivity;
};
