/*
 * A click tints this portrait's image as selected, then hands its prefab to the listener, if one
 * is set; no other portrait is deselected here.
 */
#include "brawler/fighter_portrait.hpp"

#include "engine/object.hpp"
#include "engine/ui.hpp"

void FighterPortrait::ShowSelected(bool selected) {
    Selected = selected;
    if (auto* img = object().get<eng::Image>()) {
        img->color = selected ? eng::Vec4{1.0f, 0.85f, 0.2f, 1.0f} : eng::Vec4{1.0f, 1.0f, 1.0f, 0.6f};
    }
}

void FighterPortrait::OnClick() {
    ShowSelected(true);
    if (onClick) {
        onClick(playerPrefab);
    }
}

const eng::MethodTable* FighterPortrait::methods() const {
    // Static, so the returned pointer outlives the call.
    static const eng::MethodTable t =
        eng::Methods<FighterPortrait>().on("OnClick", &FighterPortrait::OnClick).build();
    return &t;
}
