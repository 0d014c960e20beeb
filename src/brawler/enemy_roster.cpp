#include "brawler/enemy_roster.hpp"

#include "brawler/enemy_ai.hpp"
#include "engine/object.hpp"
#include "engine/world.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {
constexpr float kTurn = 6.2831853f;

// A stamp no other taking of a crowd or ring has had, in any world of the process.
std::uint64_t newStamp() {
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

// One neighbour's share of the push away from the crowd: the walk and the index add the same
// shares in the same order.
void addPush(eng::Vec3& push, const EnemyAI* e, eng::Vec3 me, const EnemyAI* o, eng::Vec3 at, float space) {
    eng::Vec3 d = me - at;
    d.y = 0.0f;
    // Far enough on either axis is far enough: no root to take.
    if (std::fabs(d.x) >= space || std::fabs(d.z) >= space) {
        return;
    }
    const float dist = glm::length(d);
    if (dist >= space) {
        return;
    }
    // Two in one place part along a fixed direction of their own rather than not at all.
    const eng::Vec3 away =
        dist > 1e-4f
            ? d / dist
            : eng::Vec3{e->object().creationOrder() < o->object().creationOrder() ? 1.0f : -1.0f, 0.0f, 0.0f};
    push += away * (1.5f * (space - dist) / space);
}
} // namespace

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
    ++changes_;
    std::erase_if(enemies_, [](const auto& r) { return !r; });
    if (std::none_of(enemies_.begin(), enemies_.end(), [e](const auto& r) { return r.get() == e; })) {
        enemies_.emplace_back(e);
    }
}

void EnemyManager::remove(EnemyAI* e) {
    ++changes_;
    std::erase_if(enemies_, [e](const auto& r) { return !r || r.get() == e; });
    giveBackToken(e);
}

void EnemyManager::reset() {
    ++changes_;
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
    ++changes_;
}

bool EnemyManager::inGrace() const {
    // A grace begun while the crowd stands frozen holds until it has run after the release.
    return world_.clock().gameSeconds() < graceUntil_ || (graceLength_ > 0.0f && playerDead_);
}

bool EnemyManager::takeToken(EnemyAI* e) {
    if (inGrace()) {
        return false;
    }
    if (std::erase_if(attackers_, [](const auto& r) { return !r || r->dead(); }) > 0) {
        ++changes_;
    }
    if (std::any_of(attackers_.begin(), attackers_.end(), [e](const auto& r) { return r.get() == e; })) {
        return true;
    }
    if (static_cast<int>(attackers_.size()) >= maxAttackers) {
        return false;
    }
    attackers_.emplace_back(e);
    ++changes_;
    return true;
}

void EnemyManager::giveBackToken(EnemyAI* e) {
    if (std::erase_if(attackers_, [e](const auto& r) { return !r || r.get() == e; }) > 0) {
        ++changes_;
    }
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

// The walks that the crowd's index stands in for: every active enemy looked at in roster order.
eng::Vec3 EnemyManager::waitSpotWalk(const EnemyAI* e, eng::Vec3 fighter, float rx, float rz) const {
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
        makeRing(scratch_, fighter, rx, rz);
        standing_.ringIsWaiting = ringIn_ == standing_.waiting;
    }
    const auto n = static_cast<float>(ringOrder_.size());
    const auto at = std::find(ringOrder_.begin(), ringOrder_.end(), e);
    const std::size_t mine = at == ringOrder_.end() ? 0 : static_cast<std::size_t>(at - ringOrder_.begin());
    const float angle = ringBase_ + kTurn * static_cast<float>(mine) / n;
    return {fighter.x + std::cos(angle) * rx, fighter.y, fighter.z + std::sin(angle) * rz};
}

eng::Vec3 EnemyManager::separationWalk(const EnemyAI* e) const {
    eng::Vec3 push{0.0f};
    const eng::Vec3 me = e->object().position();
    forEachActive([&](EnemyAI* o) {
        if (o != e) {
            addPush(push, e, me, o, o->object().position(), personalSpace);
        }
    });
    return push;
}

void EnemyManager::makeRing(const std::vector<RingInput>& in, eng::Vec3 fighter, float rx, float rz) const {
    struct Waiting {
        const EnemyAI* e;
        float angle;
    };
    std::vector<Waiting> ring;
    ring.reserve(in.size());
    for (const RingInput& i : in) {
        ring.push_back({i.e, std::atan2((i.z - fighter.z) / rz, (i.x - fighter.x) / rx)});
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
    ringStamp_ = newStamp();
    for (std::size_t k = 0; k < ring.size(); ++k) {
        const float off = ring[k].angle - kTurn * static_cast<float>(k) / n;
        s += std::sin(off);
        c += std::cos(off);
        ringOrder_.push_back(ring[k].e);
        if (ring[k].e->ringStamp_ != ringStamp_) {
            ring[k].e->ringStamp_ = ringStamp_;
            ring[k].e->ringIndex_ = static_cast<std::uint32_t>(k);
        }
    }
    ringBase_ = std::atan2(s, c) + 0.35f;
    if (&in != &ringIn_) {
        ringIn_ = in;
    }
    ringFighter_ = fighter;
    ringRx_ = rx;
    ringRz_ = rz;
}

// Its first place on the ring; the first place (0) for one not on it.
std::size_t EnemyManager::ringPlace(const EnemyAI* e) const {
    return e->ringStamp_ == ringStamp_ ? e->ringIndex_ : 0;
}

const EnemyManager::Standing* EnemyManager::standing() const {
    Standing& s = standing_;
    const std::uint64_t now = world_.changeCount();
    if (s.built && s.worldChanges == now && s.rosterChanges == changes_) {
        return s.usable ? &s : nullptr;
    }
    s.built = true;
    s.worldChanges = now;
    s.rosterChanges = changes_;
    s.stamp = newStamp();
    s.usable = true;
    s.members.clear();
    s.waiting.clear();
    forEachActive([&](EnemyAI* o) {
        const eng::Object& obj = o->object();
        const eng::Vec3 p = obj.position();
        const bool token = hasToken(o);
        s.usable = s.usable && !obj.parent() && std::isfinite(p.x) && std::isfinite(p.z);
        if (o->standingStamp_ != s.stamp) {
            o->standingStamp_ = s.stamp;
            o->standingIndex_ = static_cast<std::uint32_t>(s.members.size());
        }
        s.members.push_back({o, p, token});
        if (!token) {
            s.waiting.push_back({o, p.x, p.z});
        }
    });
    s.ringIsWaiting = ringIn_ == s.waiting;
    s.byX.clear();
    if (!s.usable) {
        return nullptr;
    }
    for (std::uint32_t k = 0; k < s.members.size(); ++k) {
        s.byX.push_back(k);
    }
    std::sort(s.byX.begin(), s.byX.end(), [&s](std::uint32_t a, std::uint32_t b) {
        const float xa = s.members[a].p.x;
        const float xb = s.members[b].p.x;
        return xa < xb || (xa == xb && a < b);
    });
    return &s;
}

const EnemyManager::Member* EnemyManager::memberOf(const Standing& s, const EnemyAI* e) const {
    return e->standingStamp_ == s.stamp ? &s.members[e->standingIndex_] : nullptr;
}

eng::Vec3 EnemyManager::waitSpot(const EnemyAI* e, eng::Vec3 fighter) const {
    const float grace = inGrace() ? 1.4f : 1.0f;
    const float rx = waitRadiusX * grace;
    const float rz = waitRadiusZ * grace;
    const Standing* s = indexed_ ? standing() : nullptr;
    const Member* self = s ? memberOf(*s, e) : nullptr;
    // A token holder asking is on its own ring: the walk makes that one.
    if (!s || (self && self->token)) {
        return waitSpotWalk(e, fighter, rx, rz);
    }
    // The asker waits too, or is not in the crowd: the ring is that of the waiting ones, as the
    // walk would list them.
    if (s->waiting.empty()) {
        return fighter;
    }
    if (!s->ringIsWaiting || fighter != ringFighter_ || rx != ringRx_ || rz != ringRz_) {
        makeRing(s->waiting, fighter, rx, rz);
        standing_.ringIsWaiting = true;
    }
    const auto n = static_cast<float>(ringOrder_.size());
    const float angle = ringBase_ + kTurn * static_cast<float>(ringPlace(e)) / n;
    return {fighter.x + std::cos(angle) * rx, fighter.y, fighter.z + std::sin(angle) * rz};
}

eng::Vec3 EnemyManager::separation(const EnemyAI* e) const {
    const Standing* s = indexed_ ? standing() : nullptr;
    const eng::Vec3 me = e->object().position();
    const float space = personalSpace;
    if (!s || !std::isfinite(me.x) || !std::isfinite(me.z) || !std::isfinite(space) || !(space > 0.0f)) {
        return separationWalk(e);
    }
    // Those the walk would not skip for being too far along x: me.x - x falls as x grows, so
    // they stand together in the order on x, between the two points found with the walk's own
    // difference. Then in roster order, so that the pushes add up as in the walk.
    const auto gap = [&](std::uint32_t k) { return me.x - s->members[k].p.x; };
    const auto lo =
        std::partition_point(s->byX.begin(), s->byX.end(), [&](std::uint32_t k) { return gap(k) >= space; });
    const auto hi = std::partition_point(lo, s->byX.end(), [&](std::uint32_t k) { return gap(k) > -space; });
    // Those too far in depth the walk skips as well, adding nothing: they are left out here.
    near_.clear();
    for (auto it = lo; it != hi; ++it) {
        if (std::fabs(me.z - s->members[*it].p.z) < space) {
            near_.push_back(*it);
        }
    }
    for (std::size_t i = 1; i < near_.size(); ++i) {
        const std::uint32_t v = near_[i];
        std::size_t j = i;
        for (; j > 0 && near_[j - 1] > v; --j) {
            near_[j] = near_[j - 1];
        }
        near_[j] = v;
    }
    eng::Vec3 push{0.0f};
    for (const std::uint32_t k : near_) {
        const Member& m = s->members[k];
        if (m.e != e) {
            addPush(push, e, me, m.e, m.p, space);
        }
    }
    return push;
}

int EnemyManager::tokensOut() const {
    return static_cast<int>(
        std::count_if(attackers_.begin(), attackers_.end(), [](const auto& r) { return bool(r); }));
}
