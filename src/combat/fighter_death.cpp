#include "combat/fighter_death.hpp"

#include "brawler/enemy_roster.hpp"
#include "brawler/screen_fader.hpp"
#include "brawler/screen_manager.hpp"
#include "brawler/unit_animator.hpp"
#include "combat/fighter_controller.hpp"
#include "combat/fighter_events.hpp"
#include "engine/object.hpp"
#include "engine/store.hpp"
#include "engine/world.hpp"
#include "services/analytics_log.hpp"
#include "state/game_tables.hpp"
#include "state/keys.hpp"

void FighterDeath::Death() {
    PlayerCombat& pc = core();
    if (pc.isDead) {
        return;
    }
    // The level hears of it first: its level-over flag stops the countdown.
    world().service<FighterEvents>().raiseDiedOfHealth();
    pc.isDead = true;
    pc.stopAllRoutines();
    if (UnitAnimator* a = pc.animator.get()) {
        a->StopAllRoutines();
    }
    pc.cancelInvokes();
    pc.stop();
    pc.play(pc.deathVoiceSFX, object().position() + eng::Vec3{0.0f, 1.0f, 0.0f});
    if (UnitAnimator* a = pc.animator.get()) {
        a->SetAnimatorBool(std::string(anim::Death), true);
    }
    world().service<EnemyManager>().PlayerHasDied();
    pc.startRoutine(PlayerCombat::kLevelfailed);
    log().info("deathison");
}

void FighterDeath::Deathbytime() {
    PlayerCombat& pc = core();
    if (UnitAnimator* a = pc.animator.get()) {
        a->StopAllRoutines();
    }
    pc.cancelInvokes();
    pc.stop();
    world().service<EnemyManager>().PlayerHasDied();
    pc.startRoutine(PlayerCombat::kLevelfailedbytime);
    log().info("deathbytime");
}

void FighterDeath::Revive() {
    PlayerCombat& pc = core();
    pc.isDead = false;
    UnitAnimator* a = pc.animator.get();
    if (a) {
        a->SetAnimatorBool(std::string(anim::Death), false);
        a->SetAnimatorBool(std::string(anim::StandUp), true);
    }
    // The fatal blow may have landed mid-punch or mid-recoil, whose end-of-action step died with
    // it: the revived fighter starts afresh, free to move and act, with nothing of the old fight
    // pending (no buffered step, no series of blows, no push, no screen on its way).
    pc.stopAllRoutines();
    pc.cancelInvokes();
    if (a) {
        a->StopAllRoutines();
        a->SetAnimatorBool(std::string(anim::Defend), false);
        a->SetAnimatorBool(std::string(anim::Run), false);
        a->SetAnimatorBool(std::string(anim::JumpKickActive), false);
    }
    pc.continuePunchCombo = false;
    pc.continueKickCombo = false;
    pc.attackNum = -1;
    pc.lastAttackTime = 0.0;
    pc.hitKnockDownCount = 0;
    pc.stop();
    pc.setState(UNITSTATE::IDLE);
    // A short grace, so that a revive does not drop the player back into the same beating: no
    // blow lands, and the crowd keeps its distance once it fights again.
    pc.graceUntil_ = ownSeconds() + static_cast<double>(pc.reviveGraceTime);
    world().service<EnemyManager>().startGrace(pc.reviveGraceTime);
}

eng::Routine FighterDeath::levelfailed() {
    return failRoutine(std::string(screens::revivepanel), false);
}
eng::Routine FighterDeath::levelfailedbytime() {
    return failRoutine(std::string(screens::GameOver), true);
}

eng::Routine FighterDeath::failRoutine(std::string screen, bool byTime) {
    eng::Ref<ScreenManager> sm(world().findOfType<ScreenManager>());
    if (!sm) {
        log().error("no screen manager in this scene");
        co_return;
    }
    if (ScreenFader* f = sm->fader()) {
        f->object().setActive(true);
    }
    co_await eng::waitSeconds(2.0);
    if (!sm) {
        co_return;
    }
    if (ScreenFader* f = sm->fader()) {
        f->Fade(FadeKind::Out, 1.3f, 0.0f);
    }
    co_await eng::waitSeconds(1.5);
    if (!sm) {
        co_return;
    }
    sm->DisableAllScreens();
    sm->ShowMenu(screen);
    if (byTime) {
        // The time-out is logged here, by its cause, once; the flag is spent.
        const GameTables& tables = gameTables(world());
        if (const int level = tables.levelAt(world().sceneIndex());
            level != 0 && store().read(keys::timeRanOut) == 1) {
            Analytics::log(world(), tables.level(level).failedTime);
            store().write(keys::timeRanOut, 0);
        }
    }
}

const eng::MethodTable* FighterDeath::methods() const {
    static const eng::MethodTable t = eng::Methods<FighterDeath>()
                                          .handle(messages::Death, &FighterDeath::Death)
                                          .handle(messages::Deathbytime, &FighterDeath::Deathbytime)
                                          .handle(messages::Revive, &FighterDeath::Revive)
                                          .build();
    return &t;
}
