/*
 * Looks up the fighter each frame and draws its health fraction as fill and colour; without one
 * the bar is empty.
 */
#include "brawler/health_bar.hpp"

#include "brawler/health_system.hpp"
#include "engine/object.hpp"
#include "engine/ui.hpp"
#include "engine/world.hpp"
#include "state/keys.hpp"

#include <algorithm>

void HealthBar::onFrame() {
    eng::Image* img = bar.get();
    if (!img) {
        return;
    }
    eng::Object* fighter = fighter_.byTag(world(), tags::Player);
    HealthSystem* h = fighter ? fighter->get<HealthSystem>() : nullptr;
    const float f = h ? h->fraction() : 0.0f;
    // At 0.75 red is 0.5 and green 1; at 0.5 both are 1.
    img->setFillAmount(f);
    // Green when fit, through yellow, to red when nearly out.
    img->color = {std::min(1.0f, 2.0f * (1.0f - f)), std::min(1.0f, 2.0f * f), 0.15f, 0.95f};
    if (eng::Image* back = recoverable.get()) {
        const float more =
            h && h->MaxHp > 0 ? static_cast<float>(std::max(h->recoverable, 0)) / static_cast<float>(h->MaxHp)
                              : 0.0f;
        // Health 40 of 100 with 20 to win back fills this to 0.6.
        back->setFillAmount(std::min(1.0f, f + more));
    }
}
