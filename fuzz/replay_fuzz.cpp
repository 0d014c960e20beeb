#include "app/replay.hpp"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

// Any file is either a recording or a clear error.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    app::ReplayReader r;
    std::string why;
    if (!r.parse(in, why) && why.empty()) {
        __builtin_trap();
    }
    return 0;
}
