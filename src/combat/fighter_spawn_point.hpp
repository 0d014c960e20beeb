#pragma once

#include "engine/component.hpp"
#include "engine/prefab.hpp"

#include <vector>

// Creates the fighter chosen on the character selection when the level scene loads.
class PlayerSpawnPoint final : public eng::Component {
public:
    eng::PrefabRef defaultPlayerPrefab;
    std::vector<eng::PrefabRef> playersselect;

    void loadPlayer();

protected:
    void onCreate() override;
};
