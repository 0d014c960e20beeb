#pragma once

#include "engine/component.hpp"
#include "engine/math.hpp"
#include "engine/ref.hpp"
#include "engine/routine.hpp"

#include <cstdint>

namespace eng {
class AudioSource;
class Label;
} // namespace eng
class PlayerCombat;
class ScreenFader;

// The level play manager: the level's countdown, HUD, pause, leaving, the double-reward payout
// and the punch hint.
class gameMangerScript final : public eng::Component {
public:
    eng::ObjectRef gamepausepanel;
    eng::Ref<eng::Label> scoretext;
    eng::Ref<ScreenFader> fader;
    eng::Ref<eng::Label> timetext;
    eng::Ref<eng::Label> opponentremtext;
    eng::Ref<eng::Label> killedenemies;
    eng::Ref<eng::Label> timeremainnig;
    eng::Ref<eng::Label> com_scoretext;
    eng::Ref<eng::Label> com_killedenemies;
    eng::Ref<eng::Label> com_timeremainnig;
    eng::Ref<eng::Label> pau_scoretext;
    eng::Ref<eng::Label> pau_killedenemies;
    eng::Ref<eng::Label> pau_timeremainnig;
    std::int32_t leveltime = 0;
    eng::Ref<PlayerCombat> getownplayer;
    eng::RoutineId coutt{};
    eng::Vec4 textcolor{1.0f, 0.2f, 0.2f, 1.0f};
    eng::Ref<eng::Label> timeoutext;
    eng::Ref<eng::AudioSource> musicbg;
    std::int32_t totalenemiesinonelevel = 0;
    eng::ObjectRef punchfakebutton;
    eng::ObjectRef nextbutton;
    // The end screens say what happened: why the attempt failed and its kills, what a win paid.
    eng::Ref<eng::Label> over_reasontext;
    eng::Ref<eng::Label> over_killedenemies;
    eng::Ref<eng::Label> com_paidtext;

    void gamepausebutton();
    void ungamepausebutton();
    void gotohome();
    void restartbutton();
    void nextlevel();
    void doublereawds();
    void fakepunchactive();
    void fakepunchdeeeactive();

    // The attempt is decided: won, timed out, or the fighter down. Nothing pauses it any more.
    bool levelOver() const;
    // Whether the pause panel's freeze may still land: a pause is on, its panel is shown, the
    // level is not over and nothing has left the panel since.
    bool freezeWanted() const;

    eng::Routine coutdowntime();
    eng::Routine pausethegame();
    eng::Routine backtomainmenu();
    eng::Routine nextlevelslectin();
    static constexpr eng::RoutineOp<gameMangerScript> kCoutdowntime{"coutdowntime",
                                                                    &gameMangerScript::coutdowntime};
    static constexpr eng::RoutineOp<gameMangerScript> kPausethegame{"pausethegame",
                                                                    &gameMangerScript::pausethegame};
    static constexpr eng::RoutineOp<gameMangerScript> kBacktomainmenu{"backtomainmenu",
                                                                      &gameMangerScript::backtomainmenu};
    static constexpr eng::RoutineOp<gameMangerScript> kNextlevelslectin{"nextlevelslectin",
                                                                        &gameMangerScript::nextlevelslectin};

    const eng::MethodTable* methods() const override;

protected:
    void onStart() override;
    void onFrame() override;

private:
    void startCountdown();
    void timeOut();
    void bannersDown();
    // The pause ends without a freeze: the panel goes, the world runs at full speed.
    void cancelPause();
    eng::Routine fadeAndLoad(const char* scene);

    // From the pause press until a handler leaves the panel (resume, home, restart, next).
    bool pausing_ = false;
    bool timedOut_ = false;
};
