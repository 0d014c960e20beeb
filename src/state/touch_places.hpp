#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace eng {
class World;
}

// Where the player put the street's touch buttons and how large, one layout for a window held
// sideways (or any wider than tall) and one for an upright window, since a thumb reaches
// different places in each grip. A button the player never moved keeps the HUD's own place.
//
// Each placed button is kept under a store key of its own (the store keeps whole numbers): its
// middle in thousandths of the window's width and height, and its size in percent of the size the
// HUD gives it. A stored value that is not a place (garbage, a size out of range) is ignored
// with one log line; a middle outside the window or a size below a thumb's is put right where
// the HUD lays the button out, which knows the window.
class TouchPlaces {
public:
    enum class Shape : int { Sideways = 0, Upright = 1 };
    struct Place {
        float x = 0.5f; // the middle, as fractions of the window: 0 left, 1 right
        float y = 0.5f; // 0 top, 1 bottom
        int size = 100; // percent of the HUD's own size
        bool operator==(const Place&) const = default;
    };
    static constexpr int kSizeMin = 50;
    static constexpr int kSizeMax = 250;
    // The buttons the player may place: the stick's area, the moves, the pause.
    static constexpr std::array<std::string_view, 8> kButtons = {
        "touchstick", "touchPunch",   "touchKick",  "touchDefend",
        "touchJump",  "touchSpecial", "touchDodge", "pausebutton",
    };

    explicit TouchPlaces(eng::World& world) : world_(world) {}
    void load();

    std::optional<Place> place(Shape shape, std::string_view button) const;
    // Kept at once; a button that is not one of kButtons is refused. Sizes are held to the range,
    // middles to the window.
    bool set(Shape shape, std::string_view button, Place p);
    // Every button of the shape back at the HUD's own place.
    void reset(Shape shape);
    // Counts every change, so that the HUD lays itself out again when the places changed.
    std::uint32_t revision() const { return revision_; }

    static std::string storeKey(Shape shape, std::string_view button);
    static std::int32_t pack(Place p);
    static std::optional<Place> unpack(std::int32_t v);

private:
    static std::optional<std::size_t> indexOf(std::string_view button);
    eng::World& world_;
    std::array<std::array<std::optional<Place>, kButtons.size()>, 2> places_{};
    std::uint32_t revision_ = 0;
};
