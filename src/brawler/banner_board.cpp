#include "brawler/banner_board.hpp"

#include <algorithm>

void BannerBoard::post(std::string title, std::string subtitle, double realSeconds, float seconds) {
    // Only those still up are kept, so the board stays small however long the run.
    std::erase_if(posted_, [realSeconds](const Posted& p) { return realSeconds > p.at + p.seconds; });
    posted_.push_back({std::move(title), std::move(subtitle), realSeconds, seconds});
}

const BannerBoard::Posted* BannerBoard::showing(double realSeconds) const {
    for (auto it = posted_.rbegin(); it != posted_.rend(); ++it) {
        if (realSeconds >= it->at && realSeconds <= it->at + it->seconds) {
            return &*it;
        }
    }
    return nullptr;
}
