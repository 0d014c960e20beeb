#pragma once

#include "app/street_parts.hpp"
#include "content/districts.hpp"

namespace app::street {

// How tall a district's buildings stand behind the fight, when it has any: low shopfronts in the
// market, towers downtown.
struct FacadeHeights {
    bool any;
    float low, high;
};
FacadeHeights facadeHeights(content::PropStyle style);

// What a district's street is paved with (the market's paving, the docks' and the platform's
// concrete, asphalt downtown and on the roofs), and what its walls are built of.
eng::Surface groundSurface(content::PropStyle style);
eng::Surface wallSurface(content::PropStyle style);

// The district's own shapes between x = lo and hi behind and above the fight: the docks' water,
// quay, container stacks and cranes; the market's lantern strings; downtown's puddles that
// mirror the signs; the subway's tiled wall, pillars, platform edge and a train that passes; the
// rooftops' parapet, water tanks and antennas. `now` (real seconds) moves what moves on its own.
void districtShapes(eng::DrawList& out, const content::District& d, Dice& dice, float lo, float hi,
                    double now);

} // namespace app::street
