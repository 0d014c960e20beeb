#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

// Cash arithmetic that saturates at the ends of the 32-bit range instead of wrapping round.
namespace cash {
inline std::int32_t add(std::int32_t balance, std::int64_t amount) {
    const std::int64_t sum = static_cast<std::int64_t>(balance) + amount;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}
inline std::int32_t doubled(std::int32_t balance) {
    return add(balance, balance);
}
} // namespace cash
