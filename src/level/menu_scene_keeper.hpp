#pragma once

#include "engine/component.hpp"
#include "engine/ref.hpp"

#include <cstdint>

// Keeps its object alive through the menu scenes (their build indices come from the tables) and
// removes it anywhere else.
class MenuSceneKeeper final : public eng::Component {
public:
    // The registered instance ("dntd"): see registered().
    std::int32_t menuScene = 0;

    ~MenuSceneKeeper() override;
    // The registered instance, or none once its object is gone.
    static MenuSceneKeeper* registered();
    // A scene outside the menus is being built: the kept object goes now, before anything of
    // that scene starts, so that its music never plays over the scene's own.
    static void leaveMenus();

protected:
    void onEnable() override;
    void onFrame() override;
};
