#pragma once

#include "engine/math.hpp"
#include "engine/object.hpp"
#include "engine/ref.hpp"
#include "engine/ui.hpp"

namespace app {

// Where a widget was built (its anchors, offsets and text size), kept so that a layout for
// another window shape can be undone exactly.
struct BuiltPlace {
    eng::ObjectRef object;
    eng::Vec2 anchorMin, anchorMax, offsetMin, offsetMax;
    float textSize = 0.0f; // of its label, if it has one

    static BuiltPlace of(eng::Object& o, const eng::Widget& w) {
        const auto* l = o.get<eng::Label>();
        return {o.ref(), w.anchorMin, w.anchorMax, w.offsetMin, w.offsetMax, l ? l->size : 0.0f};
    }
    void restore() const {
        if (eng::Object* o = object.get()) {
            if (auto* w = o->get<eng::Widget>()) {
                w->anchorMin = anchorMin;
                w->anchorMax = anchorMax;
                w->offsetMin = offsetMin;
                w->offsetMax = offsetMax;
            }
            if (auto* l = o->get<eng::Label>()) {
                l->size = textSize;
            }
        }
    }
};

} // namespace app
