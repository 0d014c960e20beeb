#include "engine/store_sql.hpp"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

// Setting a file aside: a damaged one is moved, another program's is copied, and whatever rows
// can still be read are salvaged without touching the original.

namespace eng::store_sql {

namespace fs = std::filesystem;

namespace {

std::string timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

fs::path freeName(const fs::path& file, const char* tag) {
    const std::string base = file.string() + tag + timestamp();
    fs::path target = base;
    std::error_code ec;
    for (int i = 1; fs::exists(fs::symlink_status(target, ec)); ++i) {
        target = base + "-" + std::to_string(i);
    }
    return target;
}

// Byte for byte, without following links, into a new private file.
bool copyFile(const fs::path& from, const fs::path& to) {
    const int in = ::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (in < 0) {
        return false;
    }
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (out < 0) {
        ::close(in);
        return false;
    }
    bool ok = true;
    char buf[1 << 15];
    for (;;) {
        const ssize_t n = ::read(in, buf, sizeof buf);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(out, buf + done, static_cast<std::size_t>(n - done));
            if (w < 0 && errno == EINTR) {
                continue;
            }
            if (w <= 0) {
                ok = false;
                break;
            }
            done += w;
        }
        if (!ok) {
            break;
        }
    }
    ok = ::fsync(out) == 0 && ok;
    ::close(in);
    ::close(out);
    if (!ok) {
        std::error_code ec;
        fs::remove(to, ec);
    }
    return ok;
}

std::string uriFor(const fs::path& file) {
    std::string uri = "file:";
    for (char c : fs::absolute(file).string()) {
        // Percent-encode what a URI would read otherwise.
        if (c == '%' || c == '?' || c == '#') {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", static_cast<unsigned char>(c));
            uri += buf;
        } else {
            uri += c;
        }
    }
    return uri;
}

// A value kept as text (a table whose column is not an integer one) that spells a 32-bit whole
// number exactly, as we would have written it.
std::optional<std::int32_t> wholeText(sqlite3_stmt* q) {
    const unsigned char* t = sqlite3_column_text(q, 1);
    if (!t) {
        return std::nullopt;
    }
    const std::string s = reinterpret_cast<const char*>(t);
    std::int32_t v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || s.empty() || std::to_string(v) != s) {
        return std::nullopt;
    }
    return v;
}

} // namespace

// Moves a damaged file (and SQLite's side files) aside under a name that does not exist yet.
fs::path moveAside(const fs::path& file, const char* tag) {
    const fs::path target = freeName(file, tag);
    std::error_code ec;
    fs::rename(file, target, ec);
    if (ec) {
        return {};
    }
    for (const char* side : {"-wal", "-shm"}) {
        fs::path s = file.string() + side;
        if (fs::exists(fs::symlink_status(s, ec))) {
            fs::rename(s, target.string() + side, ec);
        }
    }
    return target;
}

// Keeps a copy of another program's database (with its log) and frees the name for ours. The
// original bytes are never opened for writing.
fs::path copyAside(const fs::path& file) {
    const fs::path target = freeName(file, ".foreign-");
    if (!copyFile(file, target)) {
        return {};
    }
    std::error_code ec;
    const fs::path wal = file.string() + "-wal";
    if (fs::is_regular_file(fs::symlink_status(wal, ec)) && !copyFile(wal, target.string() + "-wal")) {
        fs::remove(target, ec);
        return {};
    }
    // Its log must not be read into our fresh file.
    fs::remove(wal, ec);
    fs::remove(file.string() + "-shm", ec);
    fs::remove(file, ec);
    if (ec) {
        return {};
    }
    return target;
}

// The rows of a file that can still be read, read-only and without touching it or its locks.
std::vector<std::pair<std::string, std::int32_t>> salvage(const fs::path& file) {
    std::vector<std::pair<std::string, std::int32_t>> rows;
    const std::string uri = uriFor(file) + "?immutable=1";
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOFOLLOW,
                        nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return rows;
    }
    harden(db);
    sqlite3_stmt* q = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, value FROM progress", -1, &q, nullptr) == SQLITE_OK) {
        while (sqlite3_step(q) == SQLITE_ROW) {
            const unsigned char* key = sqlite3_column_text(q, 0);
            std::string why;
            const auto v = sqlite3_column_type(q, 1) == SQLITE_TEXT ? wholeText(q) : rowValue(q, why);
            if (key && v) {
                rows.emplace_back(reinterpret_cast<const char*>(key), *v);
            }
        }
    }
    sqlite3_finalize(q);
    sqlite3_close(db);
    return rows;
}

} // namespace eng::store_sql
