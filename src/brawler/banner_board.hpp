#pragma once

#include <string>
#include <vector>

namespace eng {
class World;
}

// Banners the game asks the picture for (a boss's name as it comes on): the picture shows the
// newest while its time lasts. Presentation only: nothing in the fight reads it, and it is no
// part of what the replays hash.
class BannerBoard {
public:
    explicit BannerBoard(eng::World& /*world*/) {}

    struct Posted {
        std::string title;
        std::string subtitle;
        double at = 0.0; // real seconds
        float seconds = 2.5f;
    };
    void post(std::string title, std::string subtitle, double realSeconds, float seconds = 2.5f);
    // The newest banner still up at `realSeconds`, or none.
    const Posted* showing(double realSeconds) const;

private:
    std::vector<Posted> posted_;
};
