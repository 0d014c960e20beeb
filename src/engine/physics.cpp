#include "engine/physics.hpp"

#include "engine/object.hpp"
#include "engine/world.hpp"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

// The layers the game uses. Fixed, so that a layer number in a replay or a test never moves.
constexpr std::array<std::string_view, 8> kLayerNames = {
    "Default", "Environment", "Player", "Enemy", "DestroyableObject", "Item", "UI", "Effects",
};

constexpr float kSkin = 0.001f;
constexpr float kGroundNormal = 0.7f;

Vec3 absVec(Vec3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

Aabb boxAround(Vec3 center, Vec3 half) {
    return {center - half, center + half};
}

Vec3 clampToBox(Vec3 p, const Aabb& b) {
    return glm::clamp(p, b.min, b.max);
}

// The closest pair of points between a vertical segment [bottom, top] and a box.
void segmentBoxClosest(Vec3 bottom, Vec3 top, const Aabb& box, Vec3& onSegment, Vec3& onBox) {
    const float y = std::clamp(std::clamp(box.min.y, bottom.y, top.y), bottom.y, top.y);
    float ys = y;
    if (top.y >= box.min.y && bottom.y <= box.max.y) {
        // The y ranges meet: any common y is as close as another; take the middle of the overlap.
        ys = 0.5f * (std::max(bottom.y, box.min.y) + std::min(top.y, box.max.y));
    } else if (bottom.y > box.max.y) {
        ys = bottom.y;
    } else {
        ys = top.y;
    }
    onSegment = {bottom.x, ys, bottom.z};
    onBox = clampToBox(onSegment, box);
}

} // namespace

// ---- colliders ----

Body* Collider::body() const {
    const std::uint64_t version = world().physics().bodiesVersion_;
    if (bodyVersion_ != version) {
        body_ = object().getInParent<Body>();
        bodyVersion_ = version;
    }
    return body_;
}

Collider::Pose Collider::pose() const {
    const Object& o = object();
    Pose p;
    if (o.parent()) {
        p.position = o.position();
        p.rotation = o.rotation();
        p.scale = o.lossyScale();
    } else {
        p.position = o.localPosition();
        p.rotation = o.localRotation();
        p.scale = o.localScale();
    }
    Vec3 offset = center * p.scale;
    if (p.rotation != Quat{1.0f, 0.0f, 0.0f, 0.0f}) {
        offset = p.rotation * offset;
    }
    p.center = p.position + offset;
    return p;
}

Vec3 Collider::worldCenter() const {
    return pose().center;
}

void Collider::onEnable() {
    world().physics().add(this);
}
void Collider::onDisable() {
    world().physics().remove(this);
}

bool ColliderShape::touches(const Aabb& b) const {
    if (!box.overlaps(b)) {
        return false;
    }
    if (!capsule) {
        return true;
    }
    Vec3 s;
    Vec3 p;
    segmentBoxClosest(bottom, top, b, s, p);
    return glm::dot(s - p, s - p) <= radius * radius;
}

ColliderShape BoxCollider::shape() const {
    const Pose p = pose();
    const Vec3 half = absVec(size * p.scale) * 0.5f;
    const Quat q = p.rotation;
    Vec3 extent = half;
    if (q != Quat{1.0f, 0.0f, 0.0f, 0.0f}) {
        // A rotated box is bounded by the box of its rotated axes.
        const Mat3 r = glm::mat3_cast(q);
        extent = Vec3{0.0f};
        for (int axis = 0; axis < 3; ++axis) {
            extent += absVec(r[axis]) * half[axis];
        }
    }
    ColliderShape sh;
    sh.box = boxAround(p.center, extent);
    return sh;
}

float CapsuleCollider::worldRadius() const {
    const Vec3 s = absVec(object().lossyScale());
    return radius * std::max(s.x, s.z);
}

float CapsuleCollider::worldHeight() const {
    return std::max(height * std::fabs(object().lossyScale().y), 2.0f * worldRadius());
}

ColliderShape CapsuleCollider::shape() const {
    const Pose p = pose();
    const Vec3 scale = absVec(p.scale);
    const float r = radius * std::max(scale.x, scale.z);
    const float h = std::max(height * scale.y, 2.0f * r);
    const Vec3 c = p.center;
    ColliderShape sh;
    sh.capsule = true;
    sh.radius = r;
    sh.bottom = c - Vec3{0.0f, 0.5f * h - r, 0.0f};
    sh.top = c + Vec3{0.0f, 0.5f * h - r, 0.0f};
    sh.box = boxAround(c, {r, 0.5f * h, r});
    return sh;
}

void Body::onEnable() {
    world().physics().add(this);
}
void Body::onDisable() {
    world().physics().remove(this);
}

// ---- the world ----

Physics::Physics(World& world) : world_(world) {
    matrix_.fill(kAllLayers);
    world_.addHook(Hook::PhysicsWorld, [this] { step(static_cast<float>(ticksToSeconds(kPhysicsStep))); });
}

int Physics::layer(std::string_view name) {
    for (std::size_t i = 0; i < kLayerNames.size(); ++i) {
        if (kLayerNames[i] == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::string_view Physics::layerName(int layer) {
    if (layer >= 0 && static_cast<std::size_t>(layer) < kLayerNames.size()) {
        return kLayerNames[static_cast<std::size_t>(layer)];
    }
    return {};
}

LayerMask Physics::mask(std::initializer_list<std::string_view> names) {
    LayerMask m = 0;
    for (std::string_view n : names) {
        m |= maskOf(layer(n));
    }
    return m;
}

void Physics::setCollides(int a, int b, bool collide) {
    if (a < 0 || b < 0 || a >= kLayerCount || b >= kLayerCount) {
        return;
    }
    if (collide) {
        matrix_[a] |= maskOf(b);
        matrix_[b] |= maskOf(a);
    } else {
        matrix_[a] &= ~maskOf(b);
        matrix_[b] &= ~maskOf(a);
    }
}

bool Physics::collides(int a, int b) const {
    if (a < 0 || b < 0 || a >= kLayerCount || b >= kLayerCount) {
        return false;
    }
    return (matrix_[a] & maskOf(b)) != 0;
}

void Physics::add(Collider* c) {
    if (c->order_ == 0) {
        const Object& o = c->object();
        std::uint64_t index = 0;
        for (const auto& comp : o.components()) {
            if (comp.get() == c) {
                break;
            }
            ++index;
        }
        c->order_ = (o.creationOrder() << 8) | std::min<std::uint64_t>(index, 255);
    }
    auto it = std::lower_bound(colliders_.begin(), colliders_.end(), c,
                               [](const Collider* a, const Collider* b) { return a->order_ < b->order_; });
    if (it == colliders_.end() || *it != c) {
        colliders_.insert(it, c);
    }
}

void Physics::remove(Collider* c) {
    std::erase(colliders_, c);
}

void Physics::add(Body* b) {
    ++bodiesVersion_;
    auto less = [](const Body* x, const Body* y) {
        return x->object().creationOrder() < y->object().creationOrder();
    };
    auto it = std::lower_bound(bodies_.begin(), bodies_.end(), b, less);
    if (it == bodies_.end() || *it != b) {
        bodies_.insert(it, b);
    }
}

void Physics::remove(Body* b) {
    ++bodiesVersion_;
    std::erase(bodies_, b);
}

std::vector<Collider*> Physics::overlapBox(Vec3 center, Vec3 halfExtents, LayerMask mask) const {
    std::vector<Collider*> out;
    overlapBox(center, halfExtents, mask, out);
    return out;
}

void Physics::overlapBox(Vec3 center, Vec3 halfExtents, LayerMask mask, std::vector<Collider*>& out) const {
    out.clear();
    const Aabb box = boxAround(center, absVec(halfExtents));
    for (Collider* c : colliders_) {
        if ((maskOf(c->object().layer()) & mask) == 0 || c->object().destroying()) {
            continue;
        }
        if (c->shape().touches(box)) {
            out.push_back(c);
        }
    }
}

namespace {

// Slab test of a ray against a box; the entry distance and normal.
bool rayBox(Vec3 origin, Vec3 dir, const Aabb& b, float maxDistance, float& t, Vec3& normal) {
    float tmin = 0.0f;
    float tmax = maxDistance;
    Vec3 n{0.0f};
    for (int axis = 0; axis < 3; ++axis) {
        if (std::fabs(dir[axis]) < 1e-9f) {
            if (origin[axis] < b.min[axis] || origin[axis] > b.max[axis]) {
                return false;
            }
            continue;
        }
        const float inv = 1.0f / dir[axis];
        float t0 = (b.min[axis] - origin[axis]) * inv;
        float t1 = (b.max[axis] - origin[axis]) * inv;
        float sign = -1.0f;
        if (t0 > t1) {
            std::swap(t0, t1);
            sign = 1.0f;
        }
        if (t0 > tmin) {
            tmin = t0;
            n = Vec3{0.0f};
            n[axis] = sign;
        }
        tmax = std::min(tmax, t1);
        if (tmin > tmax) {
            return false;
        }
    }
    t = tmin;
    normal = n;
    return true;
}

} // namespace

std::optional<RayHit> Physics::ray(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask) const {
    const float len = glm::length(direction);
    if (len < 1e-9f || !(maxDistance >= 0.0f)) {
        return std::nullopt;
    }
    const Vec3 dir = direction / len;
    std::optional<RayHit> best;
    for (Collider* c : colliders_) {
        if ((maskOf(c->object().layer()) & mask) == 0 || c->object().destroying()) {
            continue;
        }
        // Capsules are tested by their bounds: rays here look for floors and walls.
        float t = 0.0f;
        Vec3 n{0.0f};
        if (rayBox(origin, dir, c->bounds(), maxDistance, t, n) && (!best || t < best->distance)) {
            best = RayHit{c, origin + dir * t, n, t};
        }
    }
    return best;
}

// ---- the step ----

void Physics::step(float dt) {
    // Every solid collider's shape, once; bodies update their own as they move, so that later
    // bodies of the step see where earlier ones went.
    // Statics first, then each body's colliders together in the order of the bodies' objects;
    // each group keeps the colliders' own order (as a stable sort by body order would give).
    entries_.clear();
    moving_.clear();
    for (Collider* c : colliders_) {
        if (c->isTrigger || c->object().destroying() || !c->activeAndEnabled()) {
            continue;
        }
        Body* b = c->body();
        (b ? moving_ : entries_).push_back({c, b, c->object().layer(), c->shape()});
    }
    auto byBody = [](const Entry& a, const Entry& b) {
        return a.body->object().creationOrder() < b.body->object().creationOrder();
    };
    // Usually sorted already: a body's collider mostly sits on the body's own object.
    if (!std::is_sorted(moving_.begin(), moving_.end(), byBody)) {
        std::stable_sort(moving_.begin(), moving_.end(), byBody);
    }
    entries_.insert(entries_.end(), moving_.begin(), moving_.end());
    buildBroadPhase();
    std::size_t i = 0;
    while (i < entries_.size()) {
        Body* b = entries_[i].body;
        std::size_t j = i;
        while (j < entries_.size() && entries_[j].body == b) {
            ++j;
        }
        if (b && b->activeAndEnabled() && !b->object().destroying()) {
            moveBody(*b, i, j, dt);
        }
        i = j;
    }
}

namespace {
// Rounding between a box moved step by step and the sum of its moves is far below this.
constexpr float kDriftSlack = 0.05f;
} // namespace

void Physics::buildBroadPhase() {
    for (Tier& t : tiers_) {
        t.edges.clear();
        t.width = 0.0f;
    }
    wide_.clear();
    drift_ = 0.0f;
    driftZ_ = 0.0f;
    for (std::size_t k = 0; k < entries_.size(); ++k) {
        const Aabb& b = entries_[k].shape.box;
        const float w = b.max.x - b.min.x;
        Tier* tier = nullptr;
        // A box of no finite width (bad input) is simply tested by every body, as the widest.
        if (std::isfinite(b.min.x) && std::isfinite(w)) {
            for (Tier& t : tiers_) {
                if (w <= t.limit) {
                    tier = &t;
                    break;
                }
            }
        }
        const Edge edge{b.min.x, b.max.x, b.min.z, b.max.z, k, entries_[k].body, maskOf(entries_[k].layer)};
        if (tier) {
            tier->edges.push_back(edge);
            tier->width = std::max(tier->width, w);
        } else {
            wide_.push_back(edge);
        }
    }
    for (Tier& t : tiers_) {
        std::sort(t.edges.begin(), t.edges.end(), [](const Edge& a, const Edge& b) {
            return a.minX < b.minX || (a.minX == b.minX && a.entry < b.entry);
        });
    }
}

// Exactly the entries that a test of every entry would find, in entry order: the sorted edges
// only narrow down which are tested. A box may have moved since the edges were taken, but by
// no more than the farthest any body has moved in this step.
void Physics::gatherCandidates(const Body& body, int layer, const Aabb& swept) {
    candidates_.clear();
    // What collides(layer, e.layer) reads, taken once: a layer out of range meets nothing.
    const LayerMask meets = layer >= 0 && layer < kLayerCount ? matrix_[static_cast<std::size_t>(layer)] : 0u;
    auto consider = [&](const Edge& e) {
        if (e.body != &body && (meets & e.layerBit) != 0 && entries_[e.entry].shape.box.overlaps(swept)) {
            candidates_.push_back(e.entry);
        }
    };
    const float reach = drift_ + kDriftSlack;
    const float from = swept.min.x - reach;
    const float to = swept.max.x + reach;
    const float reachZ = driftZ_ + kDriftSlack;
    const float fromZ = swept.min.z - reachZ;
    const float toZ = swept.max.z + reachZ;
    if (!broadPhase_ || !std::isfinite(from) || !std::isfinite(to) || !std::isfinite(fromZ) ||
        !std::isfinite(toZ)) {
        for (std::size_t k = 0; k < entries_.size(); ++k) {
            const Entry& e = entries_[k];
            if (e.body != &body && collides(layer, e.layer) && e.shape.box.overlaps(swept)) {
                candidates_.push_back(k);
            }
        }
        return;
    }
    for (const Tier& t : tiers_) {
        auto it = std::lower_bound(t.edges.begin(), t.edges.end(), from - t.width,
                                   [](const Edge& e, float x) { return e.minX < x; });
        for (; it != t.edges.end() && it->minX <= to; ++it) {
            if (it->maxX >= from && it->minZ <= toZ && it->maxZ >= fromZ) {
                consider(*it);
            }
        }
    }
    for (const Edge& e : wide_) {
        consider(e);
    }
    // In entry order, as a test of every entry finds them; few, so sorted by insertion.
    for (std::size_t i = 1; i < candidates_.size(); ++i) {
        const std::size_t v = candidates_[i];
        std::size_t j = i;
        for (; j > 0 && candidates_[j - 1] > v; --j) {
            candidates_[j] = candidates_[j - 1];
        }
        candidates_[j] = v;
    }
}

// Its pushes are its hot path: built as one piece, so that no result goes through memory.
[[gnu::flatten]] void Physics::moveBody(Body& body, std::size_t firstMine, std::size_t endMine, float dt) {
    Object& obj = body.object();
    if (!body.kinematic && body.useGravity) {
        body.velocity += gravity_ * dt;
    }
    const Vec3 motion = body.kinematic ? Vec3{0.0f} : body.velocity * dt;

    // Broad phase: what the body could touch anywhere along its way this step.
    Aabb swept = entries_[firstMine].shape.box;
    float thinnest = 0.25f;
    for (std::size_t m = firstMine; m < endMine; ++m) {
        const Aabb& a = entries_[m].shape.box;
        swept.min = glm::min(swept.min, glm::min(a.min, a.min + motion));
        swept.max = glm::max(swept.max, glm::max(a.max, a.max + motion));
        const Vec3 ext = a.max - a.min;
        thinnest = std::min({thinnest, ext.x, ext.y, ext.z});
    }
    swept.min -= Vec3{0.05f};
    swept.max += Vec3{0.05f};
    const int layer = obj.layer();
    gatherCandidates(body, layer, swept);

    // Small enough steps that the thinnest part of the body never jumps over a wall or floor.
    thinnest = std::max(thinnest, 0.02f);
    const float dist = glm::length(motion);
    const int substeps = std::clamp(static_cast<int>(std::ceil(dist / (0.5f * thinnest))), 1, 64);
    const Vec3 stepMotion = motion / static_cast<float>(substeps);
    Vec3 moved{0.0f};
    body.grounded_ = false;
    auto shift = [&](Vec3 d) {
        moved += d;
        for (std::size_t m = firstMine; m < endMine; ++m) {
            entries_[m].shape.translate(d);
        }
    };
    for (int s = 0; s < substeps; ++s) {
        shift(stepMotion);
        if (candidates_.empty()) {
            continue;
        }
        bool pushed = true;
        // A second pass only settles what the first pushed: after none, it would find none.
        for (int pass = 0; pass < 2 && pushed; ++pass) {
            pushed = false;
            for (std::size_t m = firstMine; m < endMine; ++m) {
                const Aabb& mine = entries_[m].shape.box;
                for (std::size_t k : candidates_) {
                    // Apart boxes never push (push says so first): spare the call.
                    if (!mine.overlaps(entries_[k].shape.box)) {
                        continue;
                    }
                    const Vec3 p = push(entries_[m].shape, entries_[k]);
                    if (p == Vec3{0.0f}) {
                        continue; // no push: its length would be 0
                    }
                    const float plen = glm::length(p);
                    if (plen <= 0.0f) {
                        continue;
                    }
                    shift(p);
                    pushed = true;
                    const Vec3 n = p / plen;
                    const float into = glm::dot(body.velocity, n);
                    if (into < 0.0f) {
                        body.velocity -= n * into;
                    }
                    if (n.y > kGroundNormal) {
                        body.grounded_ = true;
                    }
                }
            }
        }
    }
    if (moved != Vec3{0.0f}) {
        obj.setPosition(obj.position() + moved);
    }
    drift_ = std::max(drift_, std::fabs(moved.x));
    driftZ_ = std::max(driftZ_, std::fabs(moved.z));
    // Resting contact: a body that stands keeps no downward speed, so it neither sinks nor bounces.
    if (body.grounded_ && body.velocity.y < 0.0f) {
        body.velocity.y = 0.0f;
    }
    if (!body.grounded_ && body.velocity.y <= 0.0f) {
        // Standing still on a floor: probe a hair below so that a resting body reads as grounded.
        for (std::size_t m = firstMine; m < endMine && !body.grounded_; ++m) {
            const Aabb& a = entries_[m].shape.box;
            Aabb probe{a.min - Vec3{0.0f, 2.0f * kSkin + 0.01f, 0.0f}, {a.max.x, a.min.y, a.max.z}};
            probe.min.x += 0.01f;
            probe.min.z += 0.01f;
            probe.max.x -= 0.01f;
            probe.max.z -= 0.01f;
            for (std::size_t k : candidates_) {
                if (!entries_[k].shape.capsule && entries_[k].shape.touches(probe)) {
                    body.grounded_ = true;
                    break;
                }
            }
        }
    }
}

Vec3 Physics::push(const ColliderShape& mine, const Entry& other) const {
    const ColliderShape& os = other.shape;
    if (!mine.box.overlaps(os.box)) {
        return Vec3{0.0f};
    }
    if (mine.capsule && os.capsule) {
        // Two units: apart in the ground plane only, so that nobody stands on a head.
        const Vec3 a = 0.5f * (mine.bottom + mine.top);
        const Vec3 b = 0.5f * (os.bottom + os.top);
        Vec3 d{a.x - b.x, 0.0f, a.z - b.z};
        const float r = mine.radius + os.radius;
        const float len = glm::length(d);
        if (len >= r) {
            return Vec3{0.0f};
        }
        d = len > 1e-6f ? d / len : Vec3{1.0f, 0.0f, 0.0f};
        // A moving other takes half of the push in its own step.
        const float share = other.body && !other.body->kinematic ? 0.5f : 1.0f;
        return d * (r - len) * share;
    }
    if (mine.capsule) {
        Vec3 s;
        Vec3 b;
        segmentBoxClosest(mine.bottom, mine.top, os.box, s, b);
        const float r = mine.radius;
        const Vec3 d = s - b;
        const float len = glm::length(d);
        if (len >= r) {
            return Vec3{0.0f};
        }
        if (len > 1e-6f) {
            return d / len * (r - len + kSkin);
        }
        // The core is inside the box: leave by the shortest way.
        const Aabb& ob = os.box;
        const float up = ob.max.y - (mine.bottom.y - r);
        const float down = (mine.top.y + r) - ob.min.y;
        const float px = ob.max.x - (s.x - r);
        const float nx = (s.x + r) - ob.min.x;
        const float pz = ob.max.z - (s.z - r);
        const float nz = (s.z + r) - ob.min.z;
        const float best = std::min({up, down, px, nx, pz, nz});
        if (best == up) {
            return {0.0f, up + kSkin, 0.0f};
        }
        if (best == down) {
            return {0.0f, -down - kSkin, 0.0f};
        }
        if (best == px) {
            return {px + kSkin, 0.0f, 0.0f};
        }
        if (best == nx) {
            return {-nx - kSkin, 0.0f, 0.0f};
        }
        if (best == pz) {
            return {0.0f, 0.0f, pz + kSkin};
        }
        return {0.0f, 0.0f, -nz - kSkin};
    }
    // A box against anything: by bounds, along the axis of least overlap.
    const Aabb& ob = os.box;
    const Aabb& mb = mine.box;
    float best = 1e30f;
    Vec3 p{0.0f};
    for (int axis = 0; axis < 3; ++axis) {
        const float pos = ob.max[axis] - mb.min[axis];
        const float neg = mb.max[axis] - ob.min[axis];
        if (pos < best) {
            best = pos;
            p = Vec3{0.0f};
            p[axis] = pos + kSkin;
        }
        if (neg < best) {
            best = neg;
            p = Vec3{0.0f};
            p[axis] = -neg - kSkin;
        }
    }
    return p;
}

} // namespace eng
