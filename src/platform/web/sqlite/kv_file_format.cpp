// The file the browser build keeps its progress table in: a header line, the table's mark and the
// rows, one "key<TAB>value" a line with the key's tab, newline and percent signs percent-encoded.
// A write goes to a new file beside the old one and is renamed over it.
#include "kv_file_format.hpp"

#include "sqlite3.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace kv_file {

namespace {

// Turns a Table into the text of the progress file and back, and moves that text to and from disk.
// The text is three fixed lines, namely this header, the application id and whether the table
// exists, followed by the rows. parse accepts a text completely or not at all, so its caller never
// gets a half-read table. render and parse must change together, as must encodeKey and decodeKey,
// or files already written will no longer be read.
constexpr std::string_view kHeader = "kestrune-progress 1";

std::string encodeKey(std::string_view key) {
    std::string out;
    for (char c : key) {
        // Tab ends the key and newline ends the row, so neither may appear raw; the percent sign
        // is encoded as well so that decoding is unambiguous. The key "a<TAB>b" is written as
        // "a%09b", and "5%" as "5%25".
        if (c == '%' || c == '\t' || c == '\n' || c == '\r') {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", static_cast<unsigned char>(c));
            out += buf;
        } else {
            out += c;
        }
    }
    return out;
}

std::optional<std::string> decodeKey(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Two characters must follow the percent sign. In "%09" the last index is 2 and passes;
        // "%0" is cut short and refuses the whole key.
        if (i + 2 >= text.size()) {
            return std::nullopt;
        }
        char hex[3] = {text[i + 1], text[i + 2], 0};
        char* end = nullptr;
        const long v = std::strtol(hex, &end, 16);
        if (end != hex + 2) {
            return std::nullopt;
        }
        out += static_cast<char>(v);
        i += 2;
    }
    return out;
}

} // namespace

std::optional<std::int64_t> parseInt(std::string_view text) {
    // Twenty characters are enough for the longest 64-bit value, -9223372036854775808, sign
    // included.
    if (text.empty() || text.size() > 20) {
        return std::nullopt;
    }
    std::string s(text);
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(s.c_str(), &end, 10);
    // strtoll stops at the first character it cannot use and reports overflow only through errno,
    // so both are checked: "12x" fails on the end pointer, a number past the 64-bit range on
    // errno.
    if (errno != 0 || end != s.c_str() + s.size()) {
        return std::nullopt;
    }
    return v;
}

std::optional<Table> parse(const std::string& text) {
    Table t;
    if (text.empty()) {
        return t;
    }
    std::vector<std::string_view> lines;
    std::string_view rest(text);
    while (!rest.empty()) {
        const auto nl = rest.find('\n');
        // Every line, the last one too, must end in a newline. Without this rule a file cut off
        // inside "a<TAB>123" after the 12 would be read as a valid row with the value 12.
        if (nl == std::string_view::npos) {
            return std::nullopt; // cut short
        }
        lines.push_back(rest.substr(0, nl));
        rest.remove_prefix(nl + 1);
    }
    if (lines.size() < 3 || lines[0] != kHeader) {
        return std::nullopt;
    }
    constexpr std::string_view app = "application_id ";
    if (lines[1].substr(0, app.size()) != app) {
        return std::nullopt;
    }
    const auto id = parseInt(lines[1].substr(app.size()));
    if (!id) {
        return std::nullopt;
    }
    t.applicationId = *id;
    if (lines[2] == "table progress") {
        t.exists = true;
    } else if (lines[2] != "no table") {
        return std::nullopt;
    }
    for (std::size_t i = 3; i < lines.size(); ++i) {
        const auto tab = lines[i].find('\t');
        // A row is refused if the file says there is no table. The first tab is the separator, as
        // tabs inside the key are encoded.
        if (tab == std::string_view::npos || !t.exists) {
            return std::nullopt;
        }
        const auto key = decodeKey(lines[i].substr(0, tab));
        const auto value = parseInt(lines[i].substr(tab + 1));
        if (!key || !value) {
            return std::nullopt;
        }
        // If a key occurs twice, the later line wins.
        t.rows[*key] = *value;
    }
    return t;
}

std::string render(const Table& t) {
    std::string out(kHeader);
    out += "\napplication_id " + std::to_string(t.applicationId) + "\n";
    out += t.exists ? "table progress\n" : "no table\n";
    for (const auto& [k, v] : t.rows) {
        out += encodeKey(k) + "\t" + std::to_string(v) + "\n";
    }
    return out;
}

// Appends to `out` without clearing it, so the caller passes an empty string. On failure part of
// the file may already be in it.
bool readAll(const std::string& path, std::string& out, int& err) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        err = errno;
        return false;
    }
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            // Saved before the close, which may itself change errno.
            err = errno;
            ::close(fd);
            return false;
        }
        if (n == 0) {
            break;
        }
        out.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return true;
}

// The new file lies in the same folder, so the rename stays within one file system and swaps the
// name in one step: a reader finds the old text or the new one, never a mixture.
int writeAll(const std::string& path, const std::string& text) {
    const std::string tmp = path + ".new";
    const int fd = ::open(tmp.c_str(), O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) {
        // A full disk and a refused permission keep codes of their own, so the caller can tell
        // them from other input and output errors.
        return errno == ENOSPC ? SQLITE_FULL
                               : (errno == EACCES || errno == EROFS ? SQLITE_READONLY : SQLITE_IOERR);
    }
    std::size_t done = 0;
    int rc = SQLITE_OK;
    while (done < text.size()) {
        const ssize_t w = ::write(fd, text.data() + done, text.size() - done);
        if (w < 0 && errno == EINTR) {
            continue;
        }
        if (w <= 0) {
            rc = errno == ENOSPC ? SQLITE_FULL : SQLITE_IOERR;
            break;
        }
        // write may take fewer bytes than offered, so the loop goes on from where it stopped.
        done += static_cast<std::size_t>(w);
    }
    // The data is flushed before the rename, so that the real name is not given to contents that
    // have yet to reach the storage.
    if (rc == SQLITE_OK && ::fsync(fd) != 0) {
        rc = SQLITE_IOERR;
    }
    ::close(fd);
    if (rc == SQLITE_OK && ::rename(tmp.c_str(), path.c_str()) != 0) {
        rc = SQLITE_IOERR;
    }
    // After any failure the unfinished file is removed; the old one under the real name has not
    // been touched.
    if (rc != SQLITE_OK) {
        ::unlink(tmp.c_str());
    }
    return rc;
}

} // namespace kv_file
