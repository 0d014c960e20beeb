#include "brawler/enemy_roster.hpp"

#include "brawler/enemy_ai.hpp"
#include "engine/object.hpp"
#include "engine/world.hpp"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>

namespace {
constexpr float kTurn = 6.2831853f;

// The first of `len` places from `first` where `past` fails, `past` holding for those before and
// failing for those after (std::partition_point's answer), found by halving without a branch on
// each test: which way the search goes is a coin toss, a missed guess each time.
template <class P>
std::size_t firstFailing(std::size_t first, std::size_t len, P past) {
    while (len > 0) {
        const std::size_t half = len / 2;
        const bool right = past(first + half);
        first = right ? first + half + 1 : first;
        len = right ? len - half - 1 : half;
    }
    return first;
}

constexpr std::uint32_t kNoPlace = 0xffffffffu;

// Sorts a sequence that is nearly in order by insertion; one too far from it is sorted in full.
// `less` must be a strict total order, so that the order found is the one order there is.
template <class T, class Less>
void sortNearlySorted(std::vector<T>& v, Less less) {
    std::size_t budget = 8 * v.size() + 64;
    for (std::size_t a = 1; a < v.size() && budget > 0; ++a) {
        const T x = v[a];
        std::size_t j = a;
        for (; j > 0 && less(x, v[j - 1]) && budget > 0; --j, --budget) {
            v[j] = v[j - 1];
        }
        v[j] = x;
    }
    if (budget == 0) {
        std::sort(v.begin(), v.end(), less);
    }
}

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
    // Asked several times a frame: room for all at once rather than a growth at each doubling.
    std::vector<EnemyAI*> out;
    out.reserve(enemies_.size());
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
    std::vector<Waiting>& ring = ring_;
    ring.clear();
    bool nan = false;
    for (const RingInput& i : in) {
        ring.push_back({i.e, std::atan2((i.z - fighter.z) / rz, (i.x - fighter.x) / rx)});
        nan = nan || std::isnan(ring.back().angle);
    }
    const auto before = [](const Waiting& a, const Waiting& b) {
        return a.angle < b.angle ||
               (a.angle == b.angle && a.e->object().creationOrder() < b.e->object().creationOrder());
    };
    if (nan) {
        // No one order then: sorted as it always was.
        std::sort(ring.begin(), ring.end(), before);
    } else {
        // The angles and their order change little from one ring to the next: those on the last
        // ring first, in its order, the others after; then put right by insertion (one order
        // whatever the start).
        const std::size_t lastCount = ringOrder_.size();
        seed_.assign(lastCount, kNoPlace);
        ringNext_.clear();
        for (std::uint32_t k = 0; k < ring.size(); ++k) {
            const EnemyAI* o = ring[k].e;
            if (o->ringStamp_ == ringStamp_ && o->ringIndex_ < lastCount &&
                seed_[o->ringIndex_] == kNoPlace) {
                seed_[o->ringIndex_] = k;
            } else {
                ringNext_.push_back(ring[k]);
            }
        }
        const std::size_t fresh = ringNext_.size();
        for (const std::uint32_t k : seed_) {
            if (k != kNoPlace) {
                ringNext_.push_back(ring[k]);
            }
        }
        std::rotate(ringNext_.begin(), ringNext_.begin() + static_cast<std::ptrdiff_t>(fresh),
                    ringNext_.end());
        ring.swap(ringNext_);
        sortNearlySorted(ring, before);
    }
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
    const std::uint64_t last = s.stamp;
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
    const std::size_t lastCount = s.byX.size();
    s.byX.clear();
    if (!s.usable) {
        return nullptr;
    }
    // In the order on x the last taking found, those new to the crowd after them; put right by
    // insertion, as they move little from one frame to the next (one order whatever the start).
    seed_.assign(lastCount, kNoPlace);
    for (std::uint32_t k = 0; k < s.members.size(); ++k) {
        const EnemyAI* o = s.members[k].e;
        if (o->xRankStamp_ == last && o->xRank_ < lastCount && seed_[o->xRank_] == kNoPlace) {
            seed_[o->xRank_] = k;
        } else {
            s.byX.push_back(k);
        }
    }
    const std::size_t fresh = s.byX.size();
    for (const std::uint32_t k : seed_) {
        if (k != kNoPlace) {
            s.byX.push_back(k);
        }
    }
    std::rotate(s.byX.begin(), s.byX.begin() + static_cast<std::ptrdiff_t>(fresh), s.byX.end());
    sortNearlySorted(s.byX, [&s](std::uint32_t a, std::uint32_t b) {
        const float xa = s.members[a].p.x;
        const float xb = s.members[b].p.x;
        return xa < xb || (xa == xb && a < b);
    });
    s.xs.resize(s.byX.size());
    s.zs.resize(s.byX.size());
    for (std::size_t i = 0; i < s.byX.size(); ++i) {
        const Member& m = s.members[s.byX[i]];
        s.xs[i] = m.p.x;
        s.zs[i] = m.p.z;
        m.e->xRankStamp_ = s.stamp;
        m.e->xRank_ = static_cast<std::uint32_t>(i);
    }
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
    const std::size_t n = s->xs.size();
    const std::size_t lo = firstFailing(0, n, [&](std::size_t i) { return me.x - s->xs[i] >= space; });
    const std::size_t hi = firstFailing(lo, n - lo, [&](std::size_t i) { return me.x - s->xs[i] > -space; });
    // Those too far in depth the walk skips as well, adding nothing: they are left out here
    // (noted without a branch on each: which of them are near is anyone's guess). The others are
    // marked by their place in the roster, one bit each, and read back in that order: the roster
    // order without a sort.
    const std::size_t words = (s->members.size() + 63) / 64;
    near_.assign(words, 0);
    std::uint64_t* marks = near_.data();
    const std::uint32_t* byX = s->byX.data();
    const float* zs = s->zs.data();
    if (words <= 2) {
        // A crowd of up to 128: the marks kept in two registers, where a mark in memory waits
        // for the one before it to be stored.
        std::uint64_t low = 0;
        std::uint64_t high = 0;
        for (std::size_t i = lo; i < hi; ++i) {
            const std::uint32_t k = byX[i];
            const std::uint64_t bit = static_cast<std::uint64_t>(std::fabs(me.z - zs[i]) < space)
                                      << (k & 63u);
            low |= k < 64 ? bit : 0;
            high |= k < 64 ? 0 : bit;
        }
        if (words > 0) {
            marks[0] = low;
        }
        if (words > 1) {
            marks[1] = high;
        }
    } else {
        for (std::size_t i = lo; i < hi; ++i) {
            const std::uint32_t k = byX[i];
            marks[k >> 6] |= static_cast<std::uint64_t>(std::fabs(me.z - zs[i]) < space) << (k & 63u);
        }
    }
    eng::Vec3 push{0.0f};
    for (std::size_t w = 0; w < words; ++w) {
        for (std::uint64_t bits = marks[w]; bits != 0; bits &= bits - 1) {
            const Member& m = s->members[w * 64 + static_cast<std::size_t>(std::countr_zero(bits))];
            if (m.e != e) {
                addPush(push, e, me, m.e, m.p, space);
            }
        }
    }
    return push;
}

int EnemyManager::tokensOut() const {
    return static_cast<int>(
        std::count_if(attackers_.begin(), attackers_.end(), [](const auto& r) { return bool(r); }));
}
