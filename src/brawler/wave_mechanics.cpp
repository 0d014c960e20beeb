/*
 * Runs the waves one after another. Each frame, onFrame looks at the current wave alone: before it
 * has started, it waits for the fighter to enter the area; afterwards it drops destroyed enemies
 * until the list is empty. Then advance selects the next wave through setCurrentWave or reports
 * completion, once. Indexes are checked against EnemyWaves before use, so one out of range changes
 * nothing.
 */
#include "brawler/wave_mechanics.hpp"

#include "brawler/fight_area.hpp"
#include "engine/object.hpp"
#include "engine/world.hpp"
#include "state/keys.hpp"

#include <algorithm>

void WaveMechanics::DeactivateAllEnemies() {
    for (EnemyWave& w : EnemyWaves) {
        for (const eng::ObjectRef& e : w.EnemyList) {
            if (eng::Object* o = e.get()) {
                o->setActive(false);
            }
        }
    }
}

// Selecting a wave leaves its started flag and its enemies alone; StartWave changes those. A wave
// without a collider publishes a null area.
void WaveMechanics::setCurrentWave(int i) {
    if (i < 0 || i >= static_cast<int>(EnemyWaves.size())) {
        return;
    }
    currentWave = i;
    eng::BoxCollider* area = EnemyWaves[static_cast<std::size_t>(i)].AreaCollider.get();
    world().service<FightArea>().area = eng::Ref<eng::BoxCollider>(area);
    onFightArea(area);
}

void WaveMechanics::StartWave(int i) {
    if (i < 0 || i >= static_cast<int>(EnemyWaves.size())) {
        return;
    }
    EnemyWave& w = EnemyWaves[static_cast<std::size_t>(i)];
    // A second call does nothing, so enemies switched off after the start are not woken by calling
    // again.
    if (w.started) {
        return;
    }
    w.started = true;
    for (const eng::ObjectRef& e : w.EnemyList) {
        if (eng::Object* o = e.get()) {
            o->setActive(true);
        }
    }
}

// The enemy joins as it is, without being activated here.
void WaveMechanics::addToCurrentWave(eng::ObjectRef enemy) {
    if (currentWave >= 0 && currentWave < static_cast<int>(EnemyWaves.size()) && enemy) {
        EnemyWaves[static_cast<std::size_t>(currentWave)].EnemyList.push_back(std::move(enemy));
    }
}

bool WaveMechanics::waveStarted(int i) const {
    return i >= 0 && i < static_cast<int>(EnemyWaves.size()) &&
           EnemyWaves[static_cast<std::size_t>(i)].started;
}

int WaveMechanics::enemiesLeftInWave() const {
    if (currentWave < 0 || currentWave >= static_cast<int>(EnemyWaves.size())) {
        return 0;
    }
    const auto& list = EnemyWaves[static_cast<std::size_t>(currentWave)].EnemyList;
    // Destroyed enemies are pruned only in onFrame, so dead references may still be in the list.
    return static_cast<int>(
        std::count_if(list.begin(), list.end(), [](const eng::ObjectRef& r) { return bool(r); }));
}

bool WaveMechanics::fighterInArea(const EnemyWave& w) const {
    eng::BoxCollider* area = w.AreaCollider.get();
    eng::Object* fighter = fighter_.byTag(world(), tags::Player);
    if (!area || !fighter) {
        return false;
    }
    const eng::Aabb b = area->bounds();
    const float x = fighter->position().x;
    // Only x counts, both edges included, so depth and jumping make no difference.
    return x >= b.min.x && x <= b.max.x;
}

void WaveMechanics::advance() {
    const int next = currentWave + 1;
    if (next >= static_cast<int>(EnemyWaves.size())) {
        if (!complete_) {
            // Set before the callback, so the step cannot run twice; currentWave stays on the last
            // wave.
            complete_ = true;
            onAllWavesComplete();
        }
        return;
    }
    setCurrentWave(next);
}

void WaveMechanics::onFrame() {
    if (complete_ || EnemyWaves.empty() || currentWave < 0 ||
        currentWave >= static_cast<int>(EnemyWaves.size())) {
        return;
    }
    EnemyWave& w = EnemyWaves[static_cast<std::size_t>(currentWave)];
    if (!w.started) {
        if (fighterInArea(w)) {
            StartWave(currentWave);
        }
        return;
    }
    // Destroyed enemies leave the wave; a wave with none left is cleared.
    std::erase_if(w.EnemyList, [](const eng::ObjectRef& r) { return !r; });
    if (w.EnemyList.empty()) {
        advance();
    }
}
