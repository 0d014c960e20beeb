#pragma once

#include "engine/component.hpp"

// Shows the cash balance as "$" and the amount, on the label of its object, every frame.
class CashLabel final : public eng::Component {
protected:
    void onFrame() override;
};
