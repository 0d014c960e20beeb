/*
 * Keeps each touch button's placement as one whole number in the store and as an optional slot in
 * memory, with a row of slots for each window shape. Loading unpacks the stored numbers into the
 * slots; setting and resetting change slot and store together, so lookups read memory alone.
 * Packing clamps what it is given, while unpacking refuses what is out of range. Load, reset and a
 * successful set each raise the revision.
 */
#include "state/touch_places.hpp"

#include "engine/log.hpp"
#include "engine/store.hpp"
#include "engine/world.hpp"
#include "state/keys.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// A value of 0 is a button put back at the HUD's place (the store cannot forget a key).
constexpr std::int32_t kNotPlaced = 0;
constexpr int kFractionSteps = 1000;
// Ten bits hold 0 to 1023, enough for 1000 steps; a larger step count would spill into the next
// field.
constexpr int kFractionBits = 10;

int steps(float fraction) {
    // Clamping does not catch a NaN, so a fraction that is not finite becomes the middle.
    const float f = std::isfinite(fraction) ? std::clamp(fraction, 0.0f, 1.0f) : 0.5f;
    return static_cast<int>(std::lround(f * kFractionSteps));
}

} // namespace

std::string TouchPlaces::storeKey(Shape shape, std::string_view button) {
    return std::string(keys::opt_touchplace) + (shape == Shape::Upright ? "u_" : "s_") + std::string(button);
}

std::int32_t TouchPlaces::pack(Place p) {
    const int size = std::clamp(p.size, kSizeMin, kSizeMax);
    // x takes bits 0 to 9, y bits 10 to 19 and size those from 20: 0.5, 0.5 and 100 give 500 +
    // 512000 + 104857600 = 105370100. Size is at least 50, so the result is never kNotPlaced.
    return static_cast<std::int32_t>(steps(p.x) | (steps(p.y) << kFractionBits) |
                                     (size << (2 * kFractionBits)));
}

std::optional<TouchPlaces::Place> TouchPlaces::unpack(std::int32_t v) {
    if (v <= 0) {
        return std::nullopt;
    }
    constexpr std::int32_t mask = (1 << kFractionBits) - 1;
    const int x = v & mask;
    const int y = (v >> kFractionBits) & mask;
    const int size = v >> (2 * kFractionBits);
    // The masks let 1001 to 1023 through, which pack never makes.
    if (x > kFractionSteps || y > kFractionSteps || size < kSizeMin || size > kSizeMax) {
        return std::nullopt;
    }
    return Place{static_cast<float>(x) / kFractionSteps, static_cast<float>(y) / kFractionSteps, size};
}

std::optional<std::size_t> TouchPlaces::indexOf(std::string_view button) {
    const auto it = std::find(kButtons.begin(), kButtons.end(), button);
    if (it == kButtons.end()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(it - kButtons.begin());
}

void TouchPlaces::load() {
    const eng::Store& store = world_.store();
    for (const Shape shape : {Shape::Sideways, Shape::Upright}) {
        for (std::size_t i = 0; i < kButtons.size(); ++i) {
            auto& slot = places_[static_cast<std::size_t>(shape)][i];
            slot.reset();
            const std::string key = storeKey(shape, kButtons[i]);
            if (!store.has(key) || store.read(key) == kNotPlaced) {
                continue;
            }
            slot = unpack(store.read(key));
            if (!slot) {
                world_.log().error("Setting " + key + " = " + std::to_string(store.read(key)) +
                                   " is no place on the screen; the button keeps its own");
            }
        }
    }
    ++revision_;
}

std::optional<TouchPlaces::Place> TouchPlaces::place(Shape shape, std::string_view button) const {
    const auto i = indexOf(button);
    return i ? places_[static_cast<std::size_t>(shape)][*i] : std::nullopt;
}

bool TouchPlaces::set(Shape shape, std::string_view button, Place p) {
    const auto i = indexOf(button);
    if (!i) {
        return false;
    }
    const std::int32_t packed = pack(p);
    // Keeps the rounded place rather than p, so memory holds what a later load would read.
    places_[static_cast<std::size_t>(shape)][*i] = unpack(packed);
    world_.store().write(storeKey(shape, button), packed);
    ++revision_;
    return true;
}

void TouchPlaces::reset(Shape shape) {
    std::vector<std::pair<std::string, std::int32_t>> writes;
    for (std::size_t i = 0; i < kButtons.size(); ++i) {
        auto& slot = places_[static_cast<std::size_t>(shape)][i];
        const std::string key = storeKey(shape, kButtons[i]);
        // A value that load refused leaves an empty slot but still has its key, so it is zeroed
        // too.
        if (slot || world_.store().has(key)) {
            writes.emplace_back(key, kNotPlaced);
        }
        slot.reset();
    }
    if (!writes.empty()) {
        world_.store().write(writes);
    }
    ++revision_;
}
