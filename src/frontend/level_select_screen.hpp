#pragma once

#include "engine/component.hpp"
#include "engine/ref.hpp"
#include "engine/routine.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace eng {
class AudioSource;
class Button;
class Image;
class Label;
} // namespace eng
class myuifader;

// The level selection: the open levels, the last one played, and the way into a level.
class levelManager final : public eng::Component {
public:
    eng::Ref<eng::Label> scoretext;
    eng::Ref<myuifader> fader;
    std::vector<eng::Ref<eng::Button>> unlokbut;
    std::vector<eng::ObjectRef> butonchildiamge;
    std::vector<eng::Ref<eng::Image>> butonorigsp;
    std::string sppp;
    eng::Ref<eng::AudioSource> musicbg;
    std::int32_t lll = 0;
    // One lock per level button, over it while the level is locked; pressing it says why.
    std::vector<eng::ObjectRef> levellocks;

    void levelbuttonscen(std::string lev);
    void analyticslevels(std::string levenum);
    void backbutton();
    void settingbutton();
    void store2button();
    // A locked level's button: a toast names the level that opens it.
    void lockedlevel(std::string lev);

    eng::Routine levelsselce(std::string lev);
    eng::Routine backtocahracmenu();
    eng::Routine backtomainmenu();
    static constexpr std::string_view kLevelsselce = "levelsselce";
    static constexpr eng::RoutineOp<levelManager> kBacktocahracmenu{"backtocahracmenu",
                                                                    &levelManager::backtocahracmenu};
    static constexpr eng::RoutineOp<levelManager> kBacktomainmenu{"backtomainmenu",
                                                                  &levelManager::backtomainmenu};
    const eng::MethodTable* methods() const override;

protected:
    void onStart() override;
    void onFrame() override;

private:
    eng::Routine fadeAndLoad(std::string scene, double wait);
};
