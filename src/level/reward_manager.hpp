/*
 * Declares the handlers that ask for a rewarded ad or store a refusal.
 */
#pragma once

#include "engine/component.hpp"

// The revive panel's two buttons.
class ReviveChoice final : public eng::Component {
public:
    void acceptRevive();
    void declineRevive();
    const eng::MethodTable* methods() const override;

protected:
    void onStart() override;
};
