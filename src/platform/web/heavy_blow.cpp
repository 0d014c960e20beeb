#include "platform/web/heavy_blow.hpp"

#include "engine/draw_list.hpp"

namespace web {

bool heavyBlowSince(const eng::DrawList& frame, double since) {
    const double elapsed = frame.realSeconds - since;
    if (!(elapsed > 0.0)) {
        return false; // the same frame again, or a clock that went back: nothing new
    }
    for (const eng::DrawEffect& e : frame.effects) {
        if (e.kind == eng::EffectKind::Ring && e.age >= 0.0f && e.age < elapsed) {
            return true;
        }
    }
    return false;
}

} // namespace web
