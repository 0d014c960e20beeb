#pragma once

#include "engine/component.hpp"

#include <cstdint>
#include <functional>

// A fighter's portrait on the selection screen: selected or not, and a click that says which.
class FighterPortrait final : public eng::Component {
public:
    std::int32_t playerIndex = 0;
    bool Selected = false;
    std::function<void(std::int32_t)> onClick;

    void ShowSelected(bool selected);
    void OnClick();
    const eng::MethodTable* methods() const override;
};
