#pragma once

// The progress file of the browser build, as text: read, checked, rendered and written whole.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace kv_file {

struct Table {
    bool exists = false;
    std::int64_t applicationId = 0;
    std::map<std::string, std::int64_t> rows;
};

std::optional<std::int64_t> parseInt(std::string_view text);
// An empty file is an empty database, as a fresh file is; anything else must be ours throughout.
std::optional<Table> parse(const std::string& text);
std::string render(const Table& t);
bool readAll(const std::string& path, std::string& out, int& err);
// The database library's code for how the write went.
int writeAll(const std::string& path, const std::string& text);

} // namespace kv_file
