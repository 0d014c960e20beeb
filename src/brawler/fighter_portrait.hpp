#pragma once

#include "engine/component.hpp"
#include "engine/prefab.hpp"

#include <cstdint>
#include <functional>

// A fighter's portrait on the selection screen: selected or not, and a click that says which.
class FighterPortrait final : public eng::Component {
public:
    std::int32_t playerIndex = 0;
    eng::PrefabRef playerPrefab;
    bool Selected = false;
    // Told which fighter was clicked.
    std::function<void(const eng::PrefabRef&)> onClick;

    void ShowSelected(bool selected);
    // Marks itself selected and passes its fighter on.
    void OnClick();
    const eng::MethodTable* methods() const override;
};
