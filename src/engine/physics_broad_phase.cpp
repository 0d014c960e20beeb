#include "engine/object.hpp"
#include "engine/physics.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <tuple>

// The broad phase: the boxes of a step sorted by their left edges, and the few of them a moving
// body could touch.

namespace eng {

namespace {
// Rounding between a box moved step by step and the sum of its moves is far below this.
constexpr float kDriftSlack = 0.05f;
// std::lower_bound's answer (the first not below `key`), found by halving without a branch on
// each comparison: which way the search goes is a coin toss, a missed guess each time.
std::size_t firstNotBefore(const std::vector<float>& sorted, float key) {
    const float* first = sorted.data();
    std::size_t len = sorted.size();
    while (len > 0) {
        const std::size_t half = len / 2;
        const bool past = first[half] < key;
        first = past ? first + half + 1 : first;
        len = past ? len - half - 1 : half;
    }
    return static_cast<std::size_t>(first - sorted.data());
}
} // namespace

Physics::Edge Physics::edgeOf(std::size_t k) const {
    const Aabb& b = entries_[k].shape.box;
    return Edge{b.min.x, b.max.x, b.min.z, b.max.z, k, entries_[k].body, maskOf(entries_[k].layer)};
}

void Physics::buildBroadPhase() {
    for (Tier& t : tiers_) {
        t.edges.clear();
        t.width = 0.0f;
    }
    wide_.clear();
    drift_ = 0.0f;
    driftZ_ = 0.0f;
    tierOf_.assign(entries_.size(), kNoTier);
    marks_.assign((entries_.size() + 63) / 64, 0);
    candidates_.reserve(entries_.size());
    std::array<std::size_t, std::tuple_size_v<decltype(tiers_)>> counts{};
    for (std::size_t k = 0; k < entries_.size(); ++k) {
        const Aabb& b = entries_[k].shape.box;
        const float w = b.max.x - b.min.x;
        // A box of no finite width (bad input) is simply tested by every body, as the widest.
        if (std::isfinite(b.min.x) && std::isfinite(w)) {
            for (std::uint8_t i = 0; i < tiers_.size(); ++i) {
                if (w <= tiers_[i].limit) {
                    tierOf_[k] = i;
                    ++counts[i];
                    tiers_[i].width = std::max(tiers_[i].width, w);
                    break;
                }
            }
        }
        if (tierOf_[k] == kNoTier) {
            wide_.push_back(edgeOf(k));
        }
    }
    for (std::uint8_t i = 0; i < tiers_.size(); ++i) {
        fillTier(i, counts[i]);
    }
}

// A tier's `n` edges sorted by left edge, then entry: one order whatever order they come in. The
// boxes move little from one step to the next, so they are taken in the last step's order (those
// new to the tier after them) and put right by insertion, which then costs next to nothing; a
// shuffle (a new scene) is sorted in full.
void Physics::fillTier(std::uint8_t i, std::size_t n) {
    const auto before = [](const Edge& a, const Edge& b) {
        return a.minX < b.minX || (a.minX == b.minX && a.entry < b.entry);
    };
    Tier& t = tiers_[i];
    t.edges.resize(n);
    std::size_t filled = 0;
    for (const std::size_t k : t.last) {
        if (k < tierOf_.size() && tierOf_[k] == i) {
            t.edges[filled++] = edgeOf(k);
            tierOf_[k] = kTaken;
        }
    }
    for (std::size_t k = 0; k < tierOf_.size() && filled < n; ++k) {
        if (tierOf_[k] == i) {
            t.edges[filled++] = edgeOf(k);
        }
    }
    std::size_t budget = 8 * n + 64;
    for (std::size_t a = 1; a < n && budget > 0; ++a) {
        const Edge e = t.edges[a];
        std::size_t j = a;
        for (; j > 0 && before(e, t.edges[j - 1]) && budget > 0; --j, --budget) {
            t.edges[j] = t.edges[j - 1];
        }
        t.edges[j] = e;
    }
    if (budget == 0) {
        std::sort(t.edges.begin(), t.edges.end(), before);
    }
    // Room for all of a tier's edges to be in reach of a body as they are gathered.
    near_.resize(std::max(near_.size(), n));
    t.last.resize(n);
    t.lefts.resize(n);
    t.nearZ = std::numeric_limits<float>::infinity();
    t.farZ = -std::numeric_limits<float>::infinity();
    for (std::size_t a = 0; a < n; ++a) {
        const Edge& e = t.edges[a];
        t.last[a] = e.entry;
        t.lefts[a] = e.minX;
        if (std::isnan(e.minZ) || std::isnan(e.maxZ)) {
            t.nearZ = -std::numeric_limits<float>::infinity();
            t.farZ = std::numeric_limits<float>::infinity();
        }
        t.nearZ = std::min(t.nearZ, e.minZ);
        t.farZ = std::max(t.farZ, e.maxZ);
    }
}

// Exactly the entries that a test of every entry would find, in entry order: the sorted edges
// only narrow down which are tested. A box may have moved since the edges were taken, but by
// no more than the farthest any body has moved in this step.
void Physics::gatherCandidates(const Body& body, int layer, const Aabb& swept) {
    candidates_.clear();
    // What collides(layer, e.layer) reads, taken once: a layer out of range meets nothing.
    const LayerMask meets = layer >= 0 && layer < kLayerCount ? matrix_[static_cast<std::size_t>(layer)] : 0u;
    // Each entry that passes is marked by its place, a bit each, and the marks read back in
    // entry order: the order a test of every entry finds them in, with no sort, and without a
    // branch on each test (most fail one of them, and which one is anyone's guess).
    std::uint64_t* marks = marks_.data();
    const Entry* entries = entries_.data();
    auto consider = [&](const Edge& e) {
        const Aabb& b = entries[e.entry].shape.box;
        const bool hit = (e.body != &body) & ((meets & e.layerBit) != 0) & (b.min.x <= swept.max.x) &
                         (b.max.x >= swept.min.x) & (b.min.y <= swept.max.y) & (b.max.y >= swept.min.y) &
                         (b.min.z <= swept.max.z) & (b.max.z >= swept.min.z);
        marks[e.entry >> 6] |= std::uint64_t{hit} << (e.entry & 63);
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
    // The wide ones (floors, kerbs), then the tiers.
    for (const Edge& e : wide_) {
        consider(e);
    }
    for (const Tier& t : tiers_) {
        // None of the tier as deep in the street as the body reaches (the buildings behind the
        // pavement, for a unit): each edge's own test below would fail on depth, so none is
        // looked at.
        if (!(t.nearZ <= toZ && t.farZ >= fromZ)) {
            continue;
        }
        // The left edges apart, packed for the search; then the edges in reach noted without a
        // branch on each (most fail one of the tests, and which one is anyone's guess).
        // Through plain pointers: the compiler cannot tell that a store into the list in reach
        // leaves the tier's own lists where they were, and would load them again on each edge.
        const std::size_t n = t.lefts.size();
        const float* lefts = t.lefts.data();
        const Edge* edges = t.edges.data();
        std::size_t* inReach = near_.data();
        std::size_t i = firstNotBefore(t.lefts, from - t.width);
        std::size_t found = 0;
        for (; i < n && lefts[i] <= to; ++i) {
            const Edge& e = edges[i];
            inReach[found] = i;
            found += static_cast<std::size_t>((e.maxX >= from) & (e.minZ <= toZ) & (e.maxZ >= fromZ));
        }
        for (std::size_t h = 0; h < found; ++h) {
            consider(edges[inReach[h]]);
        }
    }
    // In entry order, as a test of every entry finds them; the marks cleared for the next body.
    for (std::size_t w = 0; w < marks_.size(); ++w) {
        for (std::uint64_t bits = marks[w]; bits != 0; bits &= bits - 1) {
            candidates_.push_back(w * 64 + static_cast<std::size_t>(std::countr_zero(bits)));
        }
        marks[w] = 0;
    }
}

} // namespace eng
