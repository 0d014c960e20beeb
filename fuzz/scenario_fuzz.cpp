#include "app/scenario.hpp"

#include <cstddef>
#include <cstdint>
#include <string>

// Any text is either a script or a clear error; nothing else may happen.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    const auto script = app::parseScript(std::string_view(reinterpret_cast<const char*>(data), size), error);
    if (!script && error.empty()) {
        __builtin_trap();
    }
    return 0;
}
