#pragma once

#include "engine/component.hpp"
#include "engine/ref.hpp"

#include <cstdint>
#include <deque>
#include <string>

namespace eng {
class Label;
}

// The training room: a dummy that stands, guards, attacks or walks as chosen on screen, the last
// inputs, and the damage of each blow that lands on it. No clock and no ads; the dummy gets up
// again with its health whole, however often it is beaten.
class TrainingRoom final : public eng::Component {
public:
    enum class Mode { Stand, Guard, Attack, Walk };

    eng::ObjectRef dummy;
    eng::Ref<eng::Label> modeLabel;
    eng::Ref<eng::Label> inputsLabel;
    eng::Ref<eng::Label> damageLabel;
    // How many inputs the display keeps.
    std::size_t inputsShown = 8;

    Mode mode() const { return mode_; }
    void setMode(Mode m);
    void standPressed() { setMode(Mode::Stand); }
    void guardPressed() { setMode(Mode::Guard); }
    void attackPressed() { setMode(Mode::Attack); }
    void walkPressed() { setMode(Mode::Walk); }
    void leavePressed();
    // The last blow's damage, and what the dummy has taken in all.
    std::int32_t lastBlow() const { return lastBlow_; }
    std::int32_t totalDamage() const { return total_; }

    const eng::MethodTable* methods() const override;

protected:
    void onCreate() override;
    void onStart() override;
    void onFrame() override;
    void onDestroy() override;

private:
    void showText();

    Mode mode_ = Mode::Stand;
    std::uint64_t subscription_ = 0;
    std::deque<std::string> inputs_;
    std::int32_t lastHp_ = -1;
    std::int32_t lastBlow_ = 0;
    std::int32_t total_ = 0;
};
