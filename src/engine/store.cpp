#include "engine/store.hpp"

#include "engine/log.hpp"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace eng {

namespace fs = std::filesystem;

namespace {

// Marks the file as ours, so that a foreign database is not taken for progress.
constexpr int kApplicationId = 0x4b535452;

bool exec(sqlite3* db, const char* sql, std::string& why) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        why = err ? err : sqlite3_errmsg(db);
        sqlite3_free(err);
        return false;
    }
    return true;
}

std::string timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

// Moves the file (and SQLite's side files) aside under a name that does not exist yet.
fs::path moveAside(const fs::path& file) {
    const std::string base = file.string() + ".corrupt-" + timestamp();
    fs::path target = base;
    std::error_code ec;
    for (int i = 1; fs::exists(fs::symlink_status(target, ec)); ++i) {
        target = base + "-" + std::to_string(i);
    }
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

// The rows of a damaged file that can still be read, read-only and without touching it.
std::vector<std::pair<std::string, std::int32_t>> salvage(const fs::path& file) {
    std::vector<std::pair<std::string, std::int32_t>> rows;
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
    uri += "?immutable=1";
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return rows;
    }
    sqlite3_stmt* q = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, value FROM progress", -1, &q, nullptr) == SQLITE_OK) {
        while (sqlite3_step(q) == SQLITE_ROW) {
            const unsigned char* key = sqlite3_column_text(q, 0);
            if (!key || sqlite3_column_type(q, 1) != SQLITE_INTEGER) {
                continue;
            }
            const sqlite3_int64 v = sqlite3_column_int64(q, 1);
            if (v >= INT32_MIN && v <= INT32_MAX) {
                rows.emplace_back(reinterpret_cast<const char*>(key), static_cast<std::int32_t>(v));
            }
        }
    }
    sqlite3_finalize(q);
    sqlite3_close(db);
    return rows;
}

} // namespace

std::unique_ptr<Store> Store::memory() {
    return std::unique_ptr<Store>(new Store());
}

std::unique_ptr<Store> Store::open(const fs::path& file, Log* log) {
    std::unique_ptr<Store> store(new Store());
    store->log_ = log;
    store->path_ = file;
    std::string why;
    if (store->openFile(file, why)) {
        return store;
    }
    store->closeDb();
    store->values_.clear();

    std::error_code ec;
    const bool present = fs::exists(fs::symlink_status(file, ec));
    fs::path aside = present ? moveAside(file) : fs::path();
    if (!aside.empty()) {
        std::string retryWhy;
        if (store->openFile(file, retryWhy)) {
            store->setAside_ = aside;
            // Whatever of the old file can still be read comes along.
            const auto rows = fs::is_regular_file(aside, ec) ? salvage(aside) : decltype(salvage(aside)){};
            if (!rows.empty()) {
                store->write(rows);
            }
            if (log) {
                const std::string kept = rows.empty()
                                             ? " and started with fresh progress"
                                             : " and carried over the " + std::to_string(rows.size()) +
                                                   " values it could still read";
                log->error("store: " + file.filename().string() + " could not be read (" + why +
                           "); kept it as " + aside.filename().string() + kept);
            }
            return store;
        }
        why = retryWhy;
        store->closeDb();
        store->values_.clear();
    }
    // Nothing can be written, but what the file holds can still be played with.
    if (fs::is_regular_file(file, ec)) {
        for (const auto& [k, v] : salvage(file)) {
            store->values_[k] = v;
        }
    }
    if (log) {
        log->error("store: cannot use " + file.string() + " (" + why +
                   "); progress is kept in memory for this run only");
    }
    return store;
}

bool Store::openFile(const fs::path& file, std::string& why) {
    std::error_code ec;
    if (file.has_parent_path()) {
        fs::create_directories(file.parent_path(), ec);
    }
    const auto st = fs::symlink_status(file, ec);
    if (fs::exists(st) && !fs::is_regular_file(st)) {
        why = "not a regular file";
        return false;
    }
    if (!fs::exists(st)) {
        const int fd = ::open(file.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
        if (fd < 0) {
            why = std::generic_category().message(errno);
            return false;
        }
        ::close(fd);
    }
    if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
        why = db_ ? sqlite3_errmsg(db_) : "cannot open";
        return false;
    }
    sqlite3_busy_timeout(db_, 2000);
    // WAL with synchronous=NORMAL: a committed write survives the process being killed.
    if (!exec(db_, "PRAGMA journal_mode=WAL", why) || !exec(db_, "PRAGMA synchronous=NORMAL", why)) {
        return false;
    }

    sqlite3_stmt* q = nullptr;
    if (sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &q, nullptr) != SQLITE_OK) {
        why = sqlite3_errmsg(db_);
        return false;
    }
    std::string check;
    if (sqlite3_step(q) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(q, 0);
        check = text ? reinterpret_cast<const char*>(text) : "";
    } else {
        check = sqlite3_errmsg(db_);
    }
    sqlite3_finalize(q);
    if (check != "ok") {
        why = check;
        return false;
    }

    int appId = 0;
    if (sqlite3_prepare_v2(db_, "PRAGMA application_id", -1, &q, nullptr) == SQLITE_OK &&
        sqlite3_step(q) == SQLITE_ROW) {
        appId = sqlite3_column_int(q, 0);
    }
    sqlite3_finalize(q);
    if (appId != 0 && appId != kApplicationId) {
        why = "not a progress file";
        return false;
    }
    if (!exec(
            db_,
            "PRAGMA application_id=1263752274;"
            "CREATE TABLE IF NOT EXISTS progress(key TEXT PRIMARY KEY, value INTEGER NOT NULL) WITHOUT ROWID",
            why)) {
        return false;
    }

    if (sqlite3_prepare_v2(db_, "SELECT key, value FROM progress", -1, &q, nullptr) != SQLITE_OK) {
        why = sqlite3_errmsg(db_);
        return false;
    }
    int rc = 0;
    while ((rc = sqlite3_step(q)) == SQLITE_ROW) {
        const unsigned char* key = sqlite3_column_text(q, 0);
        if (!key || sqlite3_column_type(q, 1) != SQLITE_INTEGER) {
            continue;
        }
        const sqlite3_int64 v = sqlite3_column_int64(q, 1);
        if (v < INT32_MIN || v > INT32_MAX) {
            continue;
        }
        values_[reinterpret_cast<const char*>(key)] = static_cast<std::int32_t>(v);
    }
    sqlite3_finalize(q);
    if (rc != SQLITE_DONE) {
        why = sqlite3_errmsg(db_);
        return false;
    }
    if (sqlite3_prepare_v2(db_,
                           "INSERT INTO progress(key, value) VALUES(?1, ?2) "
                           "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                           -1, &upsert_, nullptr) != SQLITE_OK) {
        why = sqlite3_errmsg(db_);
        return false;
    }
    static_assert(kApplicationId == 1263752274);
    return true;
}

void Store::closeDb() {
    if (upsert_) {
        sqlite3_finalize(upsert_);
        upsert_ = nullptr;
    }
    if (db_) {
        sqlite3_close(db_);
        db_ = nullptr;
    }
}

Store::~Store() {
    closeDb();
}

std::int32_t Store::read(std::string_view key) const {
    std::lock_guard lock(mapMutex_);
    auto it = values_.find(key);
    return it == values_.end() ? 0 : it->second;
}

bool Store::has(std::string_view key) const {
    std::lock_guard lock(mapMutex_);
    return values_.find(key) != values_.end();
}

bool Store::persist(const std::pair<std::string_view, std::int32_t>* values, std::size_t n) {
    if (!db_) {
        return true;
    }
    std::string why;
    const bool batch = n > 1;
    if (batch && !exec(db_, "BEGIN IMMEDIATE", why)) {
        if (log_) {
            log_->error("store: write failed (" + why + ")");
        }
        return false;
    }
    bool ok = true;
    for (std::size_t i = 0; i < n && ok; ++i) {
        sqlite3_reset(upsert_);
        sqlite3_bind_text(upsert_, 1, values[i].first.data(), static_cast<int>(values[i].first.size()),
                          SQLITE_TRANSIENT);
        sqlite3_bind_int(upsert_, 2, values[i].second);
        if (sqlite3_step(upsert_) != SQLITE_DONE) {
            why = sqlite3_errmsg(db_);
            ok = false;
        }
    }
    sqlite3_reset(upsert_);
    if (batch) {
        std::string ignored;
        if (ok && !exec(db_, "COMMIT", why)) {
            ok = false;
        }
        if (!ok) {
            exec(db_, "ROLLBACK", ignored);
        }
    }
    if (!ok && log_) {
        log_->error("store: write failed (" + why + "); the value is kept for this run only");
    }
    return ok;
}

bool Store::write(std::string_view key, std::int32_t value) {
    return write({{key, value}});
}

bool Store::write(std::initializer_list<std::pair<std::string_view, std::int32_t>> values) {
    return commit(values.begin(), values.size());
}

bool Store::write(const std::vector<std::pair<std::string, std::int32_t>>& values) {
    std::vector<std::pair<std::string_view, std::int32_t>> views(values.begin(), values.end());
    return commit(views.data(), views.size());
}

bool Store::commit(const std::pair<std::string_view, std::int32_t>* values, std::size_t n) {
    std::lock_guard dbLock(dbMutex_);
    const bool ok = persist(values, n);
    std::lock_guard lock(mapMutex_);
    for (std::size_t i = 0; i < n; ++i) {
        if (auto it = values_.find(values[i].first); it != values_.end()) {
            it->second = values[i].second;
        } else {
            values_.emplace(std::string(values[i].first), values[i].second);
        }
    }
    return ok;
}

std::map<std::string, std::int32_t> Store::snapshot() const {
    std::lock_guard lock(mapMutex_);
    return {values_.begin(), values_.end()};
}

void Store::flush() {
    std::lock_guard lock(dbMutex_);
    if (db_) {
        sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    }
}

} // namespace eng
