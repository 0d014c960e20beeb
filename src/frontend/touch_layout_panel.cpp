/*
 * Opens and closes the touch layout panel and changes the size of the chosen button, writing
 * straight to the places held by PlayerSettings. The bigger and smaller presses both go through
 * resize, which works on shape, chosen and chosenAt as they were last told.
 */
#include "frontend/touch_layout_panel.hpp"

#include "engine/object.hpp"
#include "engine/world.hpp"
#include "state/player_settings.hpp"

#include <algorithm>

void TouchLayoutPanel::opentouchlayout() {
    if (eng::Object* p = panel.get()) {
        p->setActive(true);
    }
}

void TouchLayoutPanel::closetouchlayout() {
    if (eng::Object* p = panel.get()) {
        p->setActive(false);
    }
    // With no name left here, resize does nothing until a button is chosen again.
    chosen.clear();
}

void TouchLayoutPanel::resize(int step) {
    if (chosen.empty()) {
        return;
    }
    TouchPlaces& places = world().service<PlayerSettings>().touchPlaces();
    const auto place = places.place(shape, chosen);
    // A button with no place of its own yet counts as 100, so its first bigger press gives 110;
    // the clamp holds repeated presses at the limits.
    const int size =
        std::clamp((place ? place->size : 100) + step, TouchPlaces::kSizeMin, TouchPlaces::kSizeMax);
    // A place is stored whole, so the current middle goes in with the new size.
    places.set(shape, chosen, {chosenAt.x, chosenAt.y, size});
}

void TouchLayoutPanel::touchlayoutbigger() {
    resize(kSizeStep);
}

void TouchLayoutPanel::touchlayoutsmaller() {
    resize(-kSizeStep);
}

void TouchLayoutPanel::touchlayoutreset() {
    world().service<PlayerSettings>().touchPlaces().reset(shape);
}

bool TouchLayoutPanel::isOpen() const {
    const eng::Object* p = panel.get();
    return p && p->activeInHierarchy();
}

const eng::MethodTable* TouchLayoutPanel::methods() const {
    static const eng::MethodTable t = eng::Methods<TouchLayoutPanel>()
                                          .on("opentouchlayout", &TouchLayoutPanel::opentouchlayout)
                                          .on("closetouchlayout", &TouchLayoutPanel::closetouchlayout)
                                          .on("touchlayoutbigger", &TouchLayoutPanel::touchlayoutbigger)
                                          .on("touchlayoutsmaller", &TouchLayoutPanel::touchlayoutsmaller)
                                          .on("touchlayoutreset", &TouchLayoutPanel::touchlayoutreset)
                                          .build();
    return &t;
}
