#include "brawler/enemy_roster.hpp"

#include "brawler/enemy_ai.hpp"
#include "engine/object.hpp"
#include "engine/world.hpp"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kTurn = 6.2831853f;
}

template <class F>
void EnemyManager::forEachActive(F&& f) const {
    for (const auto& r : enemies_) {
        if (EnemyAI* e = r.get(); e && e->activeAndEnabled() && !e->dead()) {
            f(e);
        }
    }
}

std::vector<EnemyAI*> EnemyManager::activeEnemies() const {
    std::vector<EnemyAI*> out;
    forEachActive([&out](EnemyAI* e) { out.push_back(e); });
    return out;
}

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

void EnemyManager::reset() {
    std::erase_if(enemies_, [](const auto& r) { return !r; });
    attackers_.clear();
    graceUntil_ = -1.0;
    graceLength_ = 0.0f;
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
    // A grace begun while the crowd stood frozen counts from the moment it moves again.
    if (graceLength_ > 0.0f) {
        startGrace(graceLength_);
        graceLength_ = 0.0f;
    }
}

void EnemyManager::startGrace(float seconds) {
    graceLength_ = std::max(0.0f, seconds);
    graceUntil_ = std::max(graceUntil_, world_.clock().gameSeconds() + static_cast<double>(graceLength_));
    attackers_.clear();
}

bool EnemyManager::inGrace() const {
    // A grace begun while the crowd stands frozen holds until it has run after the release.
    return world_.clock().gameSeconds() < graceUntil_ || (graceLength_ > 0.0f && playerDead_);
}

bool EnemyManager::takeToken(EnemyAI* e) {
    if (inGrace()) {
        return false;
    }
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

bool EnemyManager::hasToken(const EnemyAI* e) const {
    return std::any_of(attackers_.begin(), attackers_.end(), [e](const auto& r) { return r.get() == e; });
}

bool EnemyManager::sideTaken(const EnemyAI* e, float side) const {
    return std::any_of(attackers_.begin(), attackers_.end(), [e, side](const auto& r) {
        const EnemyAI* o = r.get();
        return o && o != e && !o->dead() && o->attackSide() == side;
    });
}

eng::Vec3 EnemyManager::waitSpot(const EnemyAI* e, eng::Vec3 fighter) const {
    const float grace = inGrace() ? 1.4f : 1.0f;
    const float rx = waitRadiusX * grace;
    const float rz = waitRadiusZ * grace;
    scratch_.clear();
    forEachActive([&](EnemyAI* o) {
        if (o == e || !hasToken(o)) {
            const eng::Vec3 p = o->object().position();
            scratch_.push_back({o, p.x, p.z});
        }
    });
    if (scratch_.empty()) {
        return fighter;
    }
    if (scratch_ != ringIn_ || fighter != ringFighter_ || rx != ringRx_ || rz != ringRz_) {
        struct Waiting {
            const EnemyAI* e;
            float angle;
        };
        std::vector<Waiting> ring;
        ring.reserve(scratch_.size());
        for (const RingInput& in : scratch_) {
            ring.push_back({in.e, std::atan2((in.z - fighter.z) / rz, (in.x - fighter.x) / rx)});
        }
        std::sort(ring.begin(), ring.end(), [](const Waiting& a, const Waiting& b) {
            return a.angle < b.angle ||
                   (a.angle == b.angle && a.e->object().creationOrder() < b.e->object().creationOrder());
        });
        // Evenly spaced places in the order they stand, turned to sit nearest where they are now,
        // then a little ahead, so that the crowd keeps circling.
        const auto n = static_cast<float>(ring.size());
        float s = 0.0f;
        float c = 0.0f;
        ringOrder_.clear();
        for (std::size_t k = 0; k < ring.size(); ++k) {
            const float off = ring[k].angle - kTurn * static_cast<float>(k) / n;
            s += std::sin(off);
            c += std::cos(off);
            ringOrder_.push_back(ring[k].e);
        }
        ringBase_ = std::atan2(s, c) + 0.35f;
        ringIn_ = scratch_;
        ringFighter_ = fighter;
        ringRx_ = rx;
        ringRz_ = rz;
    }
    const auto n = static_cast<float>(ringOrder_.size());
    const auto at = std::find(ringOrder_.begin(), ringOrder_.end(), e);
    const std::size_t mine = at == ringOrder_.end() ? 0 : static_cast<std::size_t>(at - ringOrder_.begin());
    const float angle = ringBase_ + kTurn * static_cast<float>(mine) / n;
    return {fighter.x + std::cos(angle) * rx, fighter.y, fighter.z + std::sin(angle) * rz};
}

eng::Vec3 EnemyManager::separation(const EnemyAI* e) const {
    eng::Vec3 push{0.0f};
    const eng::Vec3 me = e->object().position();
    forEachActive([&](EnemyAI* o) {
        if (o == e) {
            return;
        }
        eng::Vec3 d = me - o->object().position();
        d.y = 0.0f;
        // Far enough on either axis is far enough: no root to take.
        if (std::fabs(d.x) >= personalSpace || std::fabs(d.z) >= personalSpace) {
            return;
        }
        const float dist = glm::length(d);
        if (dist >= personalSpace) {
            return;
        }
        // Two in one place part along a fixed direction of their own rather than not at all.
        const eng::Vec3 away =
            dist > 1e-4f ? d / dist
                         : eng::Vec3{e->object().creationOrder() < o->object().creationOrder() ? 1.0f : -1.0f,
                                     0.0f, 0.0f};
        push += away * (1.5f * (personalSpace - dist) / personalSpace);
    });
    return push;
}

int EnemyManager::tokensOut() const {
    return static_cast<int>(
        std::count_if(attackers_.begin(), attackers_.end(), [](const auto& r) { return bool(r); }));
}
