#include "state/survival_rules.hpp"

#include "engine/store.hpp"
#include "state/cash.hpp"
#include "state/mode_keys.hpp"

#include <algorithm>

namespace survival {

namespace {

// A well-mixed number from a few: the waves draw from it, not from the run's shared generator,
// so that nothing else a run does can change the waves a seed makes.
std::uint64_t mix(std::uint64_t x) {
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

// Out of 100.
int roll(std::int32_t seed, int wave, int i) {
    const std::uint64_t h = mix(mix(static_cast<std::uint32_t>(seed)) ^
                                mix(static_cast<std::uint64_t>(wave) << 20 | static_cast<std::uint64_t>(i)));
    return static_cast<int>(h % 100);
}

} // namespace

std::int32_t weeklySeed(const IsoWeek& week) {
    return week.year * 100 + week.week;
}

std::int32_t freeSeed(std::uint64_t draw) {
    // Above every weekly seed (at most 999953) and within the store's whole numbers.
    return 1000000 + static_cast<std::int32_t>(mix(draw) % 2000000000ull);
}

Wave wave(const SurvivalFacts& rules, std::int32_t seed, int number, int levels) {
    Wave w;
    w.number = std::max(1, number);
    const int perDistrict = std::max(1, rules.wavesPerDistrict);
    const int lastLevel = std::max(1, levels);
    // The districts come in turn; once the last is done the run starts again from the first.
    const int districts = rules.districts > 0 ? rules.districts : lastLevel;
    w.district = ((w.number - 1) / perDistrict) % districts + 1;
    // Tougher wave by wave: each wave has the crowd of the street of its number, then the last's.
    w.mix = std::min(w.number, lastLevel);
    const int grow = (w.number - 1) / std::max(1, rules.growEvery);
    const int count = std::clamp(rules.firstWave + grow, 1, std::max(1, rules.mostAtOnce));
    w.boss = rules.bossEvery > 0 && w.number % rules.bossEvery == 0;
    // The seed decides who comes; the wave's mix what each roll is.
    for (int i = 0; i < count; ++i) {
        w.rolls.push_back(roll(seed, w.number, i));
    }
    return w;
}

std::int32_t score(const SurvivalFacts& rules, const Score& s) {
    std::int64_t total = static_cast<std::int64_t>(s.kills) * rules.scorePerKill;
    total += static_cast<std::int64_t>(s.wavesCleared) * rules.scorePerWave;
    total += static_cast<std::int64_t>(s.seconds) * rules.scorePerSecond;
    total += static_cast<std::int64_t>(s.bestCombo) * rules.scorePerCombo;
    return cash::add(0, total);
}

std::int32_t pay(const SurvivalFacts& rules, const Score& s) {
    const std::int64_t earned = static_cast<std::int64_t>(std::max(0, s.kills)) * rules.cashPerKill +
                                static_cast<std::int64_t>(std::max(0, s.wavesCleared)) * rules.cashPerWave;
    const std::int64_t cap =
        static_cast<std::int64_t>(std::max(0, rules.cashCapPerMinute)) * std::max(0, s.seconds) / 60;
    return cash::add(0, std::min(earned, cap));
}

std::vector<Result> board(const eng::Store& s, bool weekly) {
    std::vector<Result> table;
    for (int i = 0; i < kBoardSize; ++i) {
        Result r;
        r.date = s.read(keys::survivalEntry(weekly, i, "date"));
        if (r.date == 0) {
            continue;
        }
        r.score = s.read(keys::survivalEntry(weekly, i, "score"));
        r.fighter = s.read(keys::survivalEntry(weekly, i, "fighter"));
        r.seed = s.read(keys::survivalEntry(weekly, i, "seed"));
        table.push_back(r);
    }
    // Kept sorted, but a table edited by hand is put in order again rather than trusted.
    std::stable_sort(table.begin(), table.end(),
                     [](const Result& a, const Result& b) { return a.score > b.score; });
    return table;
}

int place(std::vector<Result>& table, const Result& r) {
    const auto at = std::upper_bound(table.begin(), table.end(), r,
                                     [](const Result& a, const Result& b) { return a.score > b.score; });
    const int index = static_cast<int>(at - table.begin());
    if (index >= kBoardSize) {
        return -1;
    }
    table.insert(at, r);
    if (static_cast<int>(table.size()) > kBoardSize) {
        table.resize(kBoardSize);
    }
    return index;
}

void add(const std::vector<Result>& table, bool weekly, StoreWrites& out) {
    for (int i = 0; i < kBoardSize; ++i) {
        const Result r = i < static_cast<int>(table.size()) ? table[static_cast<std::size_t>(i)] : Result{};
        out.emplace_back(keys::survivalEntry(weekly, i, "score"), r.score);
        out.emplace_back(keys::survivalEntry(weekly, i, "fighter"), r.fighter);
        out.emplace_back(keys::survivalEntry(weekly, i, "date"), r.date);
        out.emplace_back(keys::survivalEntry(weekly, i, "seed"), r.seed);
    }
}

} // namespace survival
