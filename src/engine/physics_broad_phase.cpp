#include "engine/object.hpp"
#include "engine/physics.hpp"

#include <algorithm>
#include <cmath>

// The broad phase: the boxes of a step sorted by their left edges, and the few of them a moving
// body could touch.

namespace eng {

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

} // namespace eng
