/*
 * Reads the combo from the fighter's PlayerCombat and writes it as text; with no fighter, `best`
 * shows 0 and the running count is empty.
 */
#include "combat/combo_label.hpp"

#include "combat/fighter_controller.hpp"
#include "engine/object.hpp"
#include "engine/ui.hpp"
#include "state/keys.hpp"

#include <string>

void ComboLabel::onFrame() {
    auto* label = object().get<eng::Label>();
    if (!label) {
        return;
    }
    eng::Object* f = fighter_.byTag(world(), tags::Player);
    const PlayerCombat* pc = f ? f->get<PlayerCombat>() : nullptr;
    if (best) {
        label->text = std::to_string(pc ? pc->bestCombo() : 0);
        return;
    }
    const std::int32_t n = pc ? pc->combo() : 0;
    label->text = n >= 2 ? std::to_string(n) : "";
    // The caption is switched only when its visibility has to change.
    if (eng::Object* c = caption.get(); c && c->activeSelf() != (n >= 2)) {
        c->setActive(n >= 2);
    }
}
