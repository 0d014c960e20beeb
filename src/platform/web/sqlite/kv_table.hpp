#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace kvfile {

// The progress table as the file holds it: whether the table was made, the file's application
// id, and the rows.
struct Table {
    bool exists = false;
    std::int64_t applicationId = 0;
    std::map<std::string, std::int64_t> rows;
};

// The table in a file's text; nothing for text that is not ours throughout (an empty text is an
// empty database, as a fresh file is).
std::optional<Table> parse(const std::string& text);
std::string render(const Table& t);
// A whole decimal number, nothing else; nothing for anything else.
std::optional<std::int64_t> parseInt(std::string_view text);
// The whole file; false with errno in `err` when it cannot be read.
bool readAll(const std::string& path, std::string& out, int& err);
// Replaces the file whole with `text`; the database library's result code.
int writeAll(const std::string& path, const std::string& text);

} // namespace kvfile
