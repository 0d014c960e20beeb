#pragma once

#include "engine/component.hpp"
#include "engine/math.hpp"
#include "engine/ref.hpp"
#include "engine/routine.hpp"
#include "engine/world.hpp"
#include "state/level_round.hpp"

#include <cstdint>

namespace eng {
class AudioSource;
class Label;
} // namespace eng
class PlayerCombat;
class ScreenFader;

// The level play manager: the level's countdown, HUD, pause, leaving, the double-reward payout
// and the punch hint.
class LevelPlay final : public eng::Component {
public:
    eng::ObjectRef pausePanel;
    eng::Ref<eng::Label> cashLabel;
    eng::Ref<ScreenFader> fader;
    eng::Ref<eng::Label> timeLabel;
    eng::Ref<eng::Label> opponentsLabel;
    eng::Ref<eng::Label> killsLabel;
    eng::Ref<eng::Label> timeLeftLabel;
    eng::Ref<eng::Label> completeCashLabel;
    eng::Ref<eng::Label> completeKillsLabel;
    eng::Ref<eng::Label> completeTimeLeftLabel;
    eng::Ref<eng::Label> pauseCashLabel;
    eng::Ref<eng::Label> pauseKillsLabel;
    eng::Ref<eng::Label> pauseTimeLeftLabel;
    std::int32_t levelTime = 0;
    // A street with no clock (survival, the training room): no countdown and no time-out.
    bool clock = true;
    // The pause brings up ads (the training room has none).
    bool showsAds = true;
    eng::Ref<PlayerCombat> fighterCombat;
    eng::RoutineId countdownRoutine{};
    eng::Vec4 timeOutColour{1.0f, 0.2f, 0.2f, 1.0f};
    eng::Ref<eng::Label> timeOutLabel;
    eng::Ref<eng::AudioSource> musicSource;
    std::int32_t levelEnemyCount = 0;
    eng::ObjectRef punchHint;
    eng::ObjectRef nextButton;
    // The end screens say what happened: why the attempt failed and its kills, what a win paid.
    eng::Ref<eng::Label> overReasonLabel;
    eng::Ref<eng::Label> overKillsLabel;
    eng::Ref<eng::Label> completePaidLabel;

    void pausePressed();
    void resumePressed();
    void homePressed();
    void restartPressed();
    void nextPressed();
    // The pause panel's way to the training room, to try the moves.
    void trainingPressed();
    void doubleCashPressed();
    void showPunchHint();
    void hidePunchHint();

    // Seconds of the level's clock spent so far.
    std::int32_t secondsUsed() const { return fullTime_ - levelTime; }

    // The attempt is decided: won, timed out, or the fighter down. Nothing pauses it any more.
    bool levelOver() const;
    // Whether the pause panel's freeze may still land: a pause is on, its panel is shown, the
    // level is not over and nothing has left the panel since.
    bool freezeWanted() const;

    eng::Routine countdown();
    eng::Routine pauseTheGame();
    eng::Routine backToMainMenu();
    eng::Routine backToLevelSelection();
    static constexpr eng::RoutineOp<LevelPlay> kCountdown{"coutdowntime", &LevelPlay::countdown};
    static constexpr eng::RoutineOp<LevelPlay> kPauseTheGame{"pausethegame", &LevelPlay::pauseTheGame};
    static constexpr eng::RoutineOp<LevelPlay> kBackToMainMenu{"backtomainmenu", &LevelPlay::backToMainMenu};
    static constexpr eng::RoutineOp<LevelPlay> kBackToLevelSelection{"nextlevelslectin",
                                                                     &LevelPlay::backToLevelSelection};

    const eng::MethodTable* methods() const override;

protected:
    void onStart() override;
    void onFrame() override;

private:
    LevelRound& round() const { return world().service<LevelRound>(); }
    void startCountdown();
    void timeOut();
    void bannersDown();
    // The pause ends without a freeze: the panel goes, the world runs at full speed.
    void cancelPause();
    // The screen fades to opaque over 1.3 s (for the pause panel, or on the way out).
    void fadeOut();
    eng::Routine fadeAndLoad(const char* scene);

    // From the pause press until a handler leaves the panel (resume, home, restart, next).
    bool pausing_ = false;
    bool timedOut_ = false;
    std::int32_t fullTime_ = 0; // the clock as the level began, at the chosen difficulty
};
