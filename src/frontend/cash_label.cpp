/*
 * Reads the cash from the store each frame, so no change signal is needed.
 */
#include "frontend/cash_label.hpp"

#include "engine/object.hpp"
#include "engine/store.hpp"
#include "engine/ui.hpp"
#include "state/keys.hpp"

void CashLabel::onFrame() {
    if (auto* l = object().get<eng::Label>()) {
        l->text = "$" + std::to_string(store().read(keys::cash));
    }
}
