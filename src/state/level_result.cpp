/*
 * Works out what a finished level earns and turns it into store writes, without writing to the
 * store itself. The bits from earned go to stars::add, which compares them with the ranks already
 * kept, while record::add builds new totals from the old ones. Both append to a list the caller
 * owns and read the store as it stands before that list is written, so two results gathered into
 * one list would start from the same old totals.
 */
#include "state/level_result.hpp"

#include "engine/store.hpp"
#include "state/cash.hpp"
#include "state/mode_keys.hpp"

#include <algorithm>

namespace difficulty {

int rank(std::int32_t stored) {
    return stored == Easy ? 1 : stored == Hard ? 3 : 2;
}

std::int32_t next(std::int32_t stored) {
    return stored == Easy ? Normal : stored == Hard ? Easy : Hard;
}

std::int32_t read(const eng::Store& s) {
    const std::int32_t v = s.read(keys::difficulty);
    return v == Easy || v == Hard ? v : Normal;
}

} // namespace difficulty

namespace stars {

int earned(const LevelFacts& row, bool revived, std::int32_t secondsUsed, std::int32_t bestCombo) {
    int bits = kClear;
    if (!revived) {
        bits |= kNoRevive;
    }
    // A limit of 0 or less switches its measure off, and a negative time fails. With starTime 60,
    // 60 seconds passes and 61 does not.
    const bool inTime = row.starTime > 0 && secondsUsed >= 0 && secondsUsed <= row.starTime;
    const bool combo = row.starCombo > 0 && bestCombo >= row.starCombo;
    if (inTime || combo) {
        bits |= kChallenge;
    }
    return bits;
}

int kept(const eng::Store& s, int level) {
    int bits = 0;
    for (int i = 0; i < kPerLevel; ++i) {
        if (s.read(keys::levelStar(level, i)) > 0) {
            bits |= 1 << i;
        }
    }
    return bits;
}

int count(int bits) {
    int n = 0;
    for (int i = 0; i < kPerLevel; ++i) {
        n += (bits >> i) & 1;
    }
    return n;
}

int total(const eng::Store& s, int levels) {
    int n = 0;
    for (int level = 1; level <= levels; ++level) {
        n += count(kept(s, level));
    }
    return n;
}

void add(const eng::Store& s, int level, int bits, std::int32_t chosen, StoreWrites& out) {
    const int rank = difficulty::rank(chosen);
    for (int i = 0; i < kPerLevel; ++i) {
        const std::string key = keys::levelStar(level, i);
        // The stored rank only rises: a star kept at 2 (Normal) is rewritten at 3 but left alone
        // at 1.
        if ((bits >> i & 1) != 0 && s.read(key) < rank) {
            out.emplace_back(key, rank);
        }
    }
}

std::string shown(int bits) {
    std::string text;
    for (int i = 0; i < kPerLevel; ++i) {
        text += (bits >> i & 1) != 0 ? "\u2605" : "\u2606";
    }
    return text;
}

} // namespace stars

namespace record {

void add(const eng::Store& s, const RecordEntry& e, StoreWrites& out) {
    const auto grow = [&](const std::string& key, std::int32_t by) {
        if (by > 0) {
            out.emplace_back(key, cash::add(s.read(key), by));
        }
    };
    grow(std::string(keys::recordSeconds), e.seconds);
    grow(std::string(keys::recordKills), e.kills);
    if (e.bestCombo > s.read(keys::recordBestCombo)) {
        out.emplace_back(std::string(keys::recordBestCombo), e.bestCombo);
    }
    // A boss beaten again is the same boss: it counts once.
    std::vector<int> fresh;
    // The store still reads 0 for a boss just added to out, so fresh catches a repeat within one
    // entry: an unbeaten 5 in {5, 5, 0} gives one write and raises the total by 1.
    for (int where : e.bosses) {
        if (where != 0 && s.read(keys::bossBeaten(where)) == 0 &&
            std::find(fresh.begin(), fresh.end(), where) == fresh.end()) {
            fresh.push_back(where);
            out.emplace_back(keys::bossBeaten(where), 1);
        }
    }
    grow(std::string(keys::recordBosses), static_cast<std::int32_t>(fresh.size()));
    if (e.cleared) {
        if (e.fighter >= 0) {
            grow(keys::clearsWithFighter(e.fighter), 1);
        }
        // rank gives 1 to 3, while this key counts from 0.
        grow(keys::clearsAtDifficulty(difficulty::rank(e.difficulty) - 1), 1);
    }
}

} // namespace record
