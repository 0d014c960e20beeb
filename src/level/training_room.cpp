/*
 * Runs a practice scene around one dummy. Starting the room fills the dummy's health and applies
 * the current mode, which becomes the roster's attacker limit and the dummy's AI settings. Input
 * actions arrive by subscription and wait in a short queue, while each frame compares the dummy's
 * health with the last reading to work out the damage. Both end up in the labels, which are
 * rewritten every frame.
 */
#include "level/training_room.hpp"

#include "brawler/enemy_ai.hpp"
#include "brawler/enemy_roster.hpp"
#include "brawler/health_system.hpp"
#include "brawler/input_dispatcher.hpp"
#include "engine/object.hpp"
#include "engine/ui.hpp"
#include "engine/world.hpp"
#include "services/analytics_events.hpp"
#include "services/analytics_log.hpp"
#include "services/click_sound.hpp"
#include "state/keys.hpp"
#include "state/level_round.hpp"

namespace {
// The dummy's health: more than any run of blows takes, refilled long before it could run out.
constexpr std::int32_t kDummyHealth = 100000;

const char* modeName(TrainingRoom::Mode m) {
    switch (m) {
    case TrainingRoom::Mode::Stand:
        return "Stand";
    case TrainingRoom::Mode::Guard:
        return "Guard";
    case TrainingRoom::Mode::Attack:
        return "Attack";
    case TrainingRoom::Mode::Walk:
        return "Walk";
    }
    // Reached only by a value outside the enum; the label then shows no mode name.
    return "";
}
} // namespace

void TrainingRoom::onCreate() {
    // The handler captures this, so the subscription must not outlive the component; onDestroy
    // ends it with the id kept here.
    subscription_ = world().service<InputEvents>().onAction([this](const std::string& action, BUTTONSTATE s) {
        if (s != BUTTONSTATE::PRESS) {
            return;
        }
        inputs_.push_back(action);
        // The oldest input goes first. A loop rather than a single pop lets a lowered inputsShown
        // take hold at the next press, and 0 leaves the queue empty.
        while (inputs_.size() > inputsShown) {
            inputs_.pop_front();
        }
    });
}

void TrainingRoom::onDestroy() {
    world().service<InputEvents>().unsubscribe(subscription_);
}

void TrainingRoom::onStart() {
    // Nothing of a street fought before decides anything here.
    world().service<LevelRound>().over = false;
    world().service<EnemyManager>().reset();
    Analytics::log(world(), events::Training_loaded);
    if (eng::Object* d = dummy.get()) {
        if (auto* hp = d->get<HealthSystem>()) {
            hp->MaxHp = kDummyHealth;
            hp->CurrentHp = kDummyHealth;
            // Set along with the health, so that the first frame sees no drop and counts no blow.
            lastHp_ = kDummyHealth;
        }
    }
    // Comes after the reset, so that the attacker limit of the mode is the one that stands.
    setMode(mode_);
}

// Guard, for example, gives no attackers, a defend chance of 1 and a running AI; Walk differs only
// in a chance of 0, and Stand switches the AI off.
void TrainingRoom::setMode(Mode m) {
    mode_ = m;
    EnemyManager& roster = world().service<EnemyManager>();
    // The dummy never strikes but in Attack; it keeps its guard up in Guard only.
    roster.maxAttackers = m == Mode::Attack ? 1 : 0;
    if (eng::Object* d = dummy.get()) {
        if (auto* ai = d->get<EnemyAI>()) {
            ai->kind.defendChance = m == Mode::Guard ? 1.0f : 0.0f;
            ai->setAIEnabled(m != Mode::Stand);
        }
    }
    showText();
}

void TrainingRoom::leavePressed() {
    ClickSound::click();
    // The roster outlives the room: the streets get their own tokens back when they are built.
    world().service<EnemyManager>().maxAttackers = 2;
    world().loadScene(scenes::MainMenu);
}

void TrainingRoom::onFrame() {
    if (eng::Object* d = dummy.get()) {
        if (auto* hp = d->get<HealthSystem>()) {
            // A negative lastHp_ means no reading yet, so the first one only sets the baseline.
            // Going from 100000 to 99960 gives a blow of 40; several hits within one frame count
            // as one blow.
            if (lastHp_ >= 0 && hp->CurrentHp < lastHp_) {
                lastBlow_ = lastHp_ - hp->CurrentHp;
                total_ += lastBlow_;
            }
            // Refilling comes after the measuring and before lastHp_ is stored. At 49990 the blow
            // is counted first, then 100000 becomes the new baseline; with the old one kept, later
            // blows would go uncounted.
            if (hp->CurrentHp < kDummyHealth / 2) {
                hp->CurrentHp = kDummyHealth;
            }
            lastHp_ = hp->CurrentHp;
        }
    }
    // Nobody is beaten in the training room: the fighter's health comes back as the dummy's does.
    if (eng::Object* f = world().findByTag(tags::Player)) {
        if (auto* hp = f->get<HealthSystem>(); hp && hp->CurrentHp < hp->MaxHp / 2) {
            hp->CurrentHp = hp->MaxHp;
        }
    }
    showText();
}

void TrainingRoom::showText() {
    if (eng::Label* l = modeLabel.get()) {
        l->text = std::string("Dummy: ") + modeName(mode_);
    }
    if (eng::Label* l = inputsLabel.get()) {
        std::string text;
        for (const std::string& a : inputs_) {
            text += (text.empty() ? "" : " ") + a;
        }
        l->text = text;
    }
    if (eng::Label* l = damageLabel.get()) {
        l->text = "Last blow " + std::to_string(lastBlow_) + "  total " + std::to_string(total_);
    }
}

const eng::MethodTable* TrainingRoom::methods() const {
    // Built on the first call and shared by all rooms, so the returned pointer stays valid after
    // the call.
    static const eng::MethodTable t = eng::Methods<TrainingRoom>()
                                          .on("dummystand", &TrainingRoom::standPressed)
                                          .on("dummyguard", &TrainingRoom::guardPressed)
                                          .on("dummyattack", &TrainingRoom::attackPressed)
                                          .on("dummywalk", &TrainingRoom::walkPressed)
                                          .on("leavetraining", &TrainingRoom::leavePressed)
                                          .build();
    return &t;
}
