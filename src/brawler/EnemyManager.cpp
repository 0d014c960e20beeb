/*
 * Holds the list of enemies in play and rations attack tokens among them. Enemies enter through
 * add and leave through remove, which also frees their token, while takeToken and giveBackToken
 * change only the token list. Both lists hold references that can turn empty, so the code drops or
 * skips empty ones as it goes.
 */
#include "brawler/EnemyManager.hpp"

#include "brawler/EnemyAI.hpp"

#include <algorithm>

std::vector<EnemyAI*> EnemyManager::activeEnemies() const {
    std::vector<EnemyAI*> out;
    for (const auto& r : enemies_) {
        if (EnemyAI* e = r.get(); e && e->activeAndEnabled() && !e->dead()) {
            out.push_back(e);
        }
    }
    return out;
}

// Adding an enemy twice leaves one entry, at its first place in the order.
void EnemyManager::add(EnemyAI* e) {
    std::erase_if(enemies_, [](const auto& r) { return !r; });
    if (std::none_of(enemies_.begin(), enemies_.end(), [e](const auto& r) { return r.get() == e; })) {
        enemies_.emplace_back(e);
    }
}

void EnemyManager::remove(EnemyAI* e) {
    std::erase_if(enemies_, [e](const auto& r) { return !r || r.get() == e; });
    giveBackToken(e);
}

// The enemies still present stay listed, and a hold set through setHeld stays on.
void EnemyManager::reset() {
    std::erase_if(enemies_, [](const auto& r) { return !r; });
    attackers_.clear();
    aiEnabled_ = true;
    playerDead_ = false;
}

void EnemyManager::DisableAllEnemyAI() {
    aiEnabled_ = false;
    for (EnemyAI* e : activeEnemies()) {
        e->setAIEnabled(false);
    }
}

void EnemyManager::EnableAllEnemyAI() {
    aiEnabled_ = true;
    for (EnemyAI* e : activeEnemies()) {
        e->setAIEnabled(true);
    }
}

void EnemyManager::PlayerHasDied() {
    playerDead_ = true;
    DisableAllEnemyAI();
}

void EnemyManager::PlayerIsActive() {
    playerDead_ = false;
    EnableAllEnemyAI();
}

bool EnemyManager::takeToken(EnemyAI* e) {
    // Dead or vanished holders are dropped before the count, or they would block the living. A
    // holder asking again gets true without using a second token; with maxAttackers at 2, a third
    // enemy is refused.
    std::erase_if(attackers_, [](const auto& r) { return !r || r->dead(); });
    if (std::any_of(attackers_.begin(), attackers_.end(), [e](const auto& r) { return r.get() == e; })) {
        return true;
    }
    if (static_cast<int>(attackers_.size()) >= maxAttackers) {
        return false;
    }
    attackers_.emplace_back(e);
    return true;
}

void EnemyManager::giveBackToken(EnemyAI* e) {
    std::erase_if(attackers_, [e](const auto& r) { return !r || r.get() == e; });
}

int EnemyManager::tokensOut() const {
    return static_cast<int>(
        std::count_if(attackers_.begin(), attackers_.end(), [](const auto& r) { return bool(r); }));
}
