/*
 * Expands one 64-bit seed into four state words and steps them with shifts, rotations and xors, so
 * that the float and integer draws all come from the same sequence.
 */
#include "engine/random.hpp"

namespace eng {

namespace {
std::uint64_t splitmix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}
std::uint64_t rotl(std::uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}
} // namespace

void Random::reseed(std::uint64_t seed) {
    for (auto& s : s_) {
        s = splitmix(seed);
    }
}

// xoshiro256**
std::uint64_t Random::next() {
    const std::uint64_t result = rotl(s_[1] * 5, 7) * 9;
    const std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 45);
    return result;
}

float Random::value() {
    // The top 24 bits fit a float exactly, so the largest result is 16777215/16777216, still below
    // 1.
    return static_cast<float>(next() >> 40) * (1.0f / 16777216.0f);
}

float Random::range(float lo, float hi) {
    return lo + (hi - lo) * value();
}

std::int32_t Random::range(std::int32_t lo, std::int32_t hi) {
    if (hi <= lo) {
        return lo;
    }
    // Widened first, because hi - lo can overflow 32 bits: -2147483648 to 2147483647 gives
    // 4294967295.
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo);
    return static_cast<std::int32_t>(lo + static_cast<std::int64_t>(next() % span));
}

} // namespace eng
