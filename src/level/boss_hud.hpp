#pragma once

#include "engine/component.hpp"
#include "engine/ref.hpp"

namespace eng {
class Image;
class Label;
} // namespace eng
class BossBehaviour;

// A boss in the street, as the HUD shows it: its name and its health as a bar across the top,
// from its entrance until it falls; during the entrance a banner with its name, and the camera
// framing it with the fighter. The HUD also shows the helpers it called in beside the count.
class BossHud final : public eng::Component {
public:
    eng::ObjectRef barGroup;
    eng::Ref<eng::Image> bar;
    eng::Ref<eng::Label> name;
    eng::ObjectRef banner;
    eng::Ref<eng::Label> bannerName;
    eng::Ref<eng::Label> helpers;

protected:
    void onFrame() override;

private:
    void frame(BossBehaviour* boss, bool on);
    eng::Ref<BossBehaviour> boss_;
    bool framing_ = false;
};
