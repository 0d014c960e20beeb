#include "engine/store.hpp"

#include "engine/log.hpp"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <optional>
#include <set>
#include <sqlite3.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace eng {

namespace fs = std::filesystem;

enum class Store::Verdict {
    Ours,     // opened, ours, loaded
    Damaged,  // not a database, or its integrity check fails: set aside
    Foreign,  // another program's database: copied aside untouched
    Busy,     // another program holds the lock
    Full,     // the disk (or the file system) refuses to write
    ReadOnly, // can be read, not written
    Link,     // a symbolic link: neither followed nor touched
    Unusable, // cannot be made or opened at all
};

namespace {

// Marks the file as ours, so that a foreign database is not taken for progress.
constexpr int kApplicationId = 0x4b535452;
static_assert(kApplicationId == 1263752274);
// Past this many writes waiting for the file, a new write joins the last waiting one: memory stays
// bounded by the number of keys, and each transaction still holds whole writes only.
constexpr std::size_t kQueueLimit = 256;

using Verdict = Store::Verdict;

Verdict classify(int rc) {
    switch (rc & 0xff) {
    case SQLITE_OK:
    case SQLITE_DONE:
    case SQLITE_ROW:
        return Verdict::Ours;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return Verdict::Busy;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return Verdict::ReadOnly;
    case SQLITE_FULL:
    case SQLITE_IOERR:
        return Verdict::Full;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_FORMAT:
        return Verdict::Damaged;
    default:
        return Verdict::Unusable;
    }
}

Verdict exec(sqlite3* db, const char* sql, std::string& why) {
    char* err = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        why = err ? err : sqlite3_errmsg(db);
        sqlite3_free(err);
        return classify(sqlite3_extended_errcode(db));
    }
    return Verdict::Ours;
}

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

// Moves a damaged file (and SQLite's side files) aside under a name that does not exist yet.
fs::path moveAside(const fs::path& file) {
    const fs::path target = freeName(file, ".corrupt-");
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

// Settings that keep a planted schema from running anything of its own on our statements.
void harden(sqlite3* db) {
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
}

// One row of the progress table as a value; otherwise a line that says why not.
std::optional<std::int32_t> rowValue(sqlite3_stmt* q, std::string& why) {
    switch (sqlite3_column_type(q, 1)) {
    case SQLITE_INTEGER: {
        const sqlite3_int64 v = sqlite3_column_int64(q, 1);
        if (v >= INT32_MIN && v <= INT32_MAX) {
            return static_cast<std::int32_t>(v);
        }
        why = std::to_string(v) + ", outside the 32-bit range";
        return std::nullopt;
    }
    case SQLITE_FLOAT:
        why = "a fraction";
        return std::nullopt;
    case SQLITE_TEXT:
        why = "text";
        return std::nullopt;
    case SQLITE_BLOB:
        why = "binary data";
        return std::nullopt;
    default:
        why = "nothing";
        return std::nullopt;
    }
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
            const auto v = rowValue(q, why);
            if (key && v) {
                rows.emplace_back(reinterpret_cast<const char*>(key), *v);
            }
        }
    }
    sqlite3_finalize(q);
    sqlite3_close(db);
    return rows;
}

const char* healthLine(Store::Health h) {
    switch (h) {
    case Store::Health::Saving:
        return "Progress is saved again";
    case Store::Health::Waiting:
        return "Another program holds the progress file: saving waits for it";
    case Store::Health::Full:
        return "The disk is full: progress is kept while the game runs and saved when there is room";
    case Store::Health::ReadOnly:
        return "The progress file is read-only: changes will not be kept";
    case Store::Health::MemoryOnly:
        return "Progress cannot be saved: changes will not be kept";
    }
    return "";
}

} // namespace

std::unique_ptr<Store> Store::memory() {
    return std::unique_ptr<Store>(new Store());
}

std::unique_ptr<Store> Store::open(const fs::path& file, Log* log) {
    return open(file, log, Options{});
}

std::unique_ptr<Store> Store::open(const fs::path& file, Log* log, const Options& options) {
    std::unique_ptr<Store> store(new Store());
    Store& s = *store;
    s.log_ = log;
    s.path_ = file;
    s.options_ = options;
    s.background_ = options.background;
    const std::string name = file.filename().string();
    auto say = [&](const std::string& line) {
        if (log) {
            log->error("store: " + line);
        }
    };
    auto keepInMemory = [&](Health h, const std::string& line) {
        s.closeDb();
        s.health_ = h;
        s.notice_ = healthLine(h);
        say(line);
    };

    std::string why;
    Verdict v = s.openFile(file, true, why);
    {
        // A file we may not write is read as it is, whatever else stands in the way.
        std::error_code ec;
        const fs::path dir = file.has_parent_path() ? file.parent_path() : fs::path(".");
        const bool regular = fs::is_regular_file(fs::symlink_status(file, ec));
        const bool mayWrite = ::access(file.c_str(), W_OK) == 0 && ::access(dir.c_str(), W_OK) == 0;
        if (regular && !mayWrite && v != Verdict::Ours && v != Verdict::Damaged && v != Verdict::Foreign) {
            if (v != Verdict::ReadOnly || s.values_.empty()) {
                s.closeDb();
                s.values_.clear();
                for (const auto& [k, val] : salvage(file)) {
                    s.values_[k] = val;
                }
            }
            v = Verdict::ReadOnly;
        }
    }
    if (v == Verdict::Damaged || v == Verdict::Foreign) {
        s.closeDb();
        s.values_.clear();
        const bool damaged = v == Verdict::Damaged;
        const fs::path aside = damaged ? moveAside(file) : copyAside(file);
        if (aside.empty()) {
            keepInMemory(Health::MemoryOnly, "cannot use " + file.string() + " (" + why +
                                                 ") nor set it aside; progress is kept in memory for "
                                                 "this run only");
            return store;
        }
        s.setAside_ = aside;
        std::string retryWhy;
        v = s.openFile(file, true, retryWhy);
        if (v != Verdict::Ours) {
            keepInMemory(Health::MemoryOnly, "cannot use " + file.string() + " (" + retryWhy +
                                                 "); progress is kept in memory for this run only");
            return store;
        }
        if (damaged) {
            // Whatever of the old file can still be read comes along.
            std::error_code ec;
            const auto rows = fs::is_regular_file(fs::symlink_status(aside, ec)) ? salvage(aside)
                                                                                 : decltype(salvage(aside)){};
            if (!rows.empty()) {
                Batch b;
                b.values = rows;
                std::string ignored;
                if (s.persist(b, ignored) == Verdict::Ours) {
                    for (const auto& [k, val] : rows) {
                        s.values_[k] = val;
                    }
                }
            }
            const std::string kept = rows.empty() ? " and started with fresh progress"
                                                  : " and carried over the " + std::to_string(rows.size()) +
                                                        " values it could still read";
            say(name + " could not be read (" + why + "); kept it as " + aside.filename().string() + kept);
            s.notice_ = "The progress file was damaged: it is kept as " + aside.filename().string() +
                        (rows.empty() ? "" : ", and what could be read was carried over");
        } else {
            say(name + " belongs to another program (" + why + "); left it as it was in " +
                aside.filename().string() + " and started fresh progress");
            s.notice_ =
                "The progress file belonged to another program: it is kept as " + aside.filename().string();
        }
        s.startWriter();
        return store;
    }

    switch (v) {
    case Verdict::Ours:
        s.startWriter();
        return store;
    case Verdict::Busy:
    case Verdict::Full: {
        // The file stays as it is; what it holds is shown, and the writer keeps trying to reach it.
        s.closeDb();
        s.values_.clear();
        std::error_code ec;
        if (fs::is_regular_file(fs::symlink_status(file, ec))) {
            for (const auto& [k, val] : salvage(file)) {
                s.values_[k] = val;
            }
        }
        const Health h = v == Verdict::Busy ? Health::Waiting : Health::Full;
        s.health_ = h;
        s.notice_ = healthLine(h);
        say(v == Verdict::Busy ? name + " is locked by another program (" + why +
                                     "); progress is kept in memory and saved once it is free"
                               : "cannot write " + name + " (" + why +
                                     "); progress is kept in memory and saved once there is room");
        s.writable_ = true;
        s.startWriter();
        return store;
    }
    case Verdict::ReadOnly:
        // The saved progress is loaded; nothing is written. A read-only directory leaves SQLite
        // no room for its shared-memory file, so the rows may not have come through the
        // connection: read them straight from the file then.
        s.closeDb();
        if (s.values_.empty()) {
            std::error_code ec;
            if (fs::is_regular_file(fs::symlink_status(file, ec))) {
                for (const auto& [k, val] : salvage(file)) {
                    s.values_[k] = val;
                }
            }
        }
        s.health_ = Health::ReadOnly;
        s.notice_ = healthLine(Health::ReadOnly);
        say(name + " is read-only (" + why +
            "); playing on with the saved progress, changes will not be kept");
        return store;
    case Verdict::Link:
        s.values_.clear();
        keepInMemory(Health::MemoryOnly, name + " is a symbolic link; it is left as it is and progress is "
                                                "kept in memory for this run only");
        return store;
    default:
        s.values_.clear();
        keepInMemory(Health::MemoryOnly, "cannot use " + file.string() + " (" + why +
                                             "); progress is kept in memory for this run only");
        return store;
    }
}

Store::Verdict Store::openFile(const fs::path& file, bool load, std::string& why) {
    std::error_code ec;
    if (file.has_parent_path()) {
        fs::create_directories(file.parent_path(), ec);
        if (ec) {
            why = ec.message();
            return Verdict::Unusable;
        }
    }
    const auto st = fs::symlink_status(file, ec);
    if (fs::is_symlink(st)) {
        why = "a symbolic link";
        return Verdict::Link;
    }
    if (fs::exists(st) && !fs::is_regular_file(st)) {
        why = "not a regular file";
        return Verdict::Damaged;
    }
    if (!fs::exists(st)) {
        const int fd = ::open(file.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            const int e = errno;
            why = std::generic_category().message(e);
            return e == ENOSPC || e == EDQUOT ? Verdict::Full : Verdict::Unusable;
        }
        ::close(fd);
    }
    const fs::path dir = file.has_parent_path() ? file.parent_path() : fs::path(".");
    const bool writable = ::access(file.c_str(), W_OK) == 0 && ::access(dir.c_str(), W_OK) == 0;
    const int flags = (writable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY) | SQLITE_OPEN_NOMUTEX |
                      SQLITE_OPEN_NOFOLLOW;
    const int rc =
        sqlite3_open_v2(file.c_str(), &db_, flags, options_.vfs.empty() ? nullptr : options_.vfs.c_str());
    if (rc != SQLITE_OK) {
        why = db_ ? sqlite3_errmsg(db_) : "cannot open";
        const Verdict v = classify(db_ ? sqlite3_extended_errcode(db_) : rc);
        return v == Verdict::Ours ? Verdict::Unusable : v;
    }
    harden(db_);
    sqlite3_busy_timeout(db_, options_.lockWaitMs);

    // What the file holds, before anything is written to it.
    sqlite3_stmt* q = nullptr;
    auto fail = [&](Verdict fallback = Verdict::Unusable) {
        why = sqlite3_errmsg(db_);
        sqlite3_finalize(q);
        q = nullptr;
        const Verdict v = classify(sqlite3_extended_errcode(db_));
        return v == Verdict::Ours ? fallback : v;
    };
    std::set<std::string> objects;
    if (sqlite3_prepare_v2(db_, "SELECT type || ' ' || name FROM sqlite_master", -1, &q, nullptr) !=
        SQLITE_OK) {
        return fail();
    }
    int step = 0;
    while ((step = sqlite3_step(q)) == SQLITE_ROW) {
        const unsigned char* t = sqlite3_column_text(q, 0);
        objects.insert(t ? reinterpret_cast<const char*>(t) : "");
    }
    if (step != SQLITE_DONE) {
        return fail();
    }
    sqlite3_finalize(q);
    q = nullptr;

    std::string check;
    if (sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &q, nullptr) != SQLITE_OK) {
        return fail();
    }
    if ((step = sqlite3_step(q)) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(q, 0);
        check = text ? reinterpret_cast<const char*>(text) : "";
    } else {
        return fail(Verdict::Damaged);
    }
    sqlite3_finalize(q);
    q = nullptr;
    if (check != "ok") {
        why = check;
        return Verdict::Damaged;
    }

    int appId = 0;
    if (sqlite3_prepare_v2(db_, "PRAGMA application_id", -1, &q, nullptr) != SQLITE_OK ||
        sqlite3_step(q) != SQLITE_ROW) {
        return fail();
    }
    appId = sqlite3_column_int(q, 0);
    sqlite3_finalize(q);
    q = nullptr;

    // Ours: marked as ours, or unmarked and holding nothing but the progress table (key, value).
    const bool empty = objects.empty();
    const bool onlyProgress = objects == std::set<std::string>{"table progress"};
    bool shaped = false;
    if (onlyProgress) {
        std::vector<std::string> columns;
        if (sqlite3_prepare_v2(db_, "SELECT name FROM pragma_table_info('progress')", -1, &q, nullptr) !=
            SQLITE_OK) {
            return fail();
        }
        while (sqlite3_step(q) == SQLITE_ROW) {
            const unsigned char* t = sqlite3_column_text(q, 0);
            columns.emplace_back(t ? reinterpret_cast<const char*>(t) : "");
        }
        sqlite3_finalize(q);
        q = nullptr;
        shaped = columns == std::vector<std::string>{"key", "value"};
    }
    if (appId != 0 && appId != kApplicationId) {
        why = "application id " + std::to_string(appId);
        return Verdict::Foreign;
    }
    if (!empty && !shaped) {
        why = appId == 0 ? "other tables" : "objects that are not ours";
        return Verdict::Foreign;
    }

    const bool needsSetup = empty || appId != kApplicationId;
    if (writable) {
        std::string mode;
        if (sqlite3_prepare_v2(db_, "PRAGMA journal_mode", -1, &q, nullptr) == SQLITE_OK &&
            sqlite3_step(q) == SQLITE_ROW) {
            const unsigned char* t = sqlite3_column_text(q, 0);
            mode = t ? reinterpret_cast<const char*>(t) : "";
        }
        sqlite3_finalize(q);
        q = nullptr;
        // WAL with synchronous=NORMAL: a committed write survives the process being killed.
        if (mode != "wal") {
            if (const Verdict v = exec(db_, "PRAGMA journal_mode=WAL", why); v != Verdict::Ours) {
                return v;
            }
        }
        if (const Verdict v = exec(db_, "PRAGMA synchronous=NORMAL", why); v != Verdict::Ours) {
            return v;
        }
        if (needsSetup) {
            // Marked once, when the file becomes ours; never again at later opens.
            const Verdict v = exec(db_,
                                   "BEGIN IMMEDIATE;"
                                   "PRAGMA application_id=1263752274;"
                                   "CREATE TABLE IF NOT EXISTS progress(key TEXT PRIMARY KEY, value INTEGER "
                                   "NOT NULL) WITHOUT ROWID;"
                                   "COMMIT",
                                   why);
            if (v != Verdict::Ours) {
                std::string ignored;
                exec(db_, "ROLLBACK", ignored);
                return v;
            }
        }
    } else if (empty) {
        why = "read-only and empty";
        return Verdict::ReadOnly;
    }

    if (load && !empty) {
        if (sqlite3_prepare_v2(db_, "SELECT key, value FROM progress", -1, &q, nullptr) != SQLITE_OK) {
            return fail();
        }
        while ((step = sqlite3_step(q)) == SQLITE_ROW) {
            const unsigned char* key = sqlite3_column_text(q, 0);
            std::string bad;
            const auto v = rowValue(q, bad);
            if (!key) {
                continue;
            }
            if (!v) {
                if (log_) {
                    log_->error("store: the value of '" + std::string(reinterpret_cast<const char*>(key)) +
                                "' is " + bad + ", not a whole number; it reads 0");
                }
                continue;
            }
            values_[reinterpret_cast<const char*>(key)] = *v;
        }
        if (step != SQLITE_DONE) {
            return fail();
        }
        sqlite3_finalize(q);
        q = nullptr;
    }
    if (!writable) {
        why = "no permission to write";
        return Verdict::ReadOnly;
    }
    if (sqlite3_prepare_v2(db_,
                           "INSERT INTO progress(key, value) VALUES(?1, ?2) "
                           "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                           -1, &upsert_, nullptr) != SQLITE_OK) {
        return fail();
    }
    // The lock wait of a write is the writer's, off the main thread: short, then retried.
    sqlite3_busy_timeout(db_, 250);
    return Verdict::Ours;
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
    if (writer_.joinable()) {
        flush();
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        writer_.join();
        if (!queue_.empty() && log_) {
            log_->error("store: " + std::to_string(queue_.size()) +
                        " changes could not be saved before the game ended");
        }
    }
    closeDb();
}

void Store::startWriter() {
    writable_ = true;
    writer_ = std::thread([this] { writerLoop(); });
}

void Store::setHealth(Health h, const std::string& why) {
    if (h == health_) {
        return;
    }
    health_ = h;
    notice_ = healthLine(h);
    if (log_) {
        const std::string name = path_.filename().string();
        switch (h) {
        case Health::Saving:
            log_->info("store: progress is saved again");
            break;
        case Health::Waiting:
            log_->error("store: " + name + " is locked by another program (" + why +
                        "); saving waits for it and retries");
            break;
        case Health::Full:
            log_->error("store: cannot write " + name + " (" + why +
                        "); progress is kept in memory and saved once there is room");
            break;
        case Health::ReadOnly:
            log_->error("store: " + name + " became read-only (" + why + "); changes will not be kept");
            break;
        case Health::MemoryOnly:
            log_->error("store: cannot use " + name + " any more (" + why +
                        "); progress is kept in memory for this run only");
            break;
        }
    }
}

void Store::writerLoop() {
    using namespace std::chrono_literals;
    std::unique_lock lock(mutex_);
    auto backoff = 0ms;
    for (;;) {
        if (queue_.empty()) {
            if (checkpoints_ != checkpointed_) {
                const std::uint64_t asked = checkpoints_;
                lock.unlock();
                if (db_) {
                    sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
                }
                lock.lock();
                checkpointed_ = asked;
                progress_.notify_all();
                continue;
            }
            if (stop_) {
                return;
            }
            wake_.wait(lock, [&] { return stop_ || !queue_.empty() || checkpoints_ != checkpointed_; });
            continue;
        }
        if (backoff > 0ms && !hurry_ && !stop_) {
            const std::uint64_t seen = queued_;
            wake_.wait_for(lock, backoff, [&] { return stop_ || hurry_ || queued_ != seen; });
        }
        hurry_ = false;
        const Batch batch = queue_.front();
        lock.unlock();
        std::string why;
        Verdict v = Verdict::Ours;
        if (!db_) {
            // The file could not be reached at the start: try it again, never setting it aside.
            v = openFile(path_, false, why);
            if (v != Verdict::Ours) {
                closeDb();
            }
        }
        if (v == Verdict::Ours && fold_) {
            // The log is folded into the file and cut short, which may free the room needed.
            sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
        }
        if (v == Verdict::Ours) {
            v = persist(batch, why);
        }
        lock.lock();
        if (v == Verdict::Ours) {
            queue_.pop_front();
            durable_ = std::max(durable_, batch.seq);
            fold_ = false;
            backoff = 0ms;
            setHealth(Health::Saving, why);
        } else {
            ++failures_;
            switch (v) {
            case Verdict::Busy:
                setHealth(Health::Waiting, why);
                break;
            case Verdict::Full:
                setHealth(Health::Full, why);
                break;
            case Verdict::ReadOnly:
                setHealth(Health::ReadOnly, why);
                break;
            default:
                setHealth(db_ ? Health::Full : Health::MemoryOnly, why);
                break;
            }
            if (health_ == Health::Full && queue_.size() > 1) {
                // Short of room, every waiting write goes in one transaction: whole writes, in
                // order, in the fewest pages of log.
                Batch merged = std::move(queue_.front());
                queue_.pop_front();
                for (Batch& b : queue_) {
                    for (auto& kv : b.values) {
                        auto it = std::find_if(merged.values.begin(), merged.values.end(),
                                               [&](const auto& m) { return m.first == kv.first; });
                        if (it != merged.values.end()) {
                            it->second = kv.second;
                        } else {
                            merged.values.push_back(std::move(kv));
                        }
                    }
                    merged.seq = b.seq;
                }
                queue_.clear();
                queue_.push_back(std::move(merged));
                fold_ = true;
            }
            if (health_ == Health::ReadOnly || health_ == Health::MemoryOnly) {
                // Nothing more will reach the file this run; the values stay in memory.
                queue_.clear();
                writable_ = false;
            }
            backoff = std::clamp(backoff * 2, 50ms, 2000ms);
            if (stop_) {
                // One last try was made; what is left is counted as the game ends.
                progress_.notify_all();
                return;
            }
        }
        progress_.notify_all();
    }
}

Store::Verdict Store::persist(const Batch& batch, std::string& why) {
    if (const Verdict v = exec(db_, "BEGIN IMMEDIATE", why); v != Verdict::Ours) {
        return v;
    }
    Verdict result = Verdict::Ours;
    for (const auto& [key, value] : batch.values) {
        sqlite3_reset(upsert_);
        sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(upsert_, 2, value);
        if (sqlite3_step(upsert_) != SQLITE_DONE) {
            why = sqlite3_errmsg(db_);
            result = classify(sqlite3_extended_errcode(db_));
            result = result == Verdict::Ours ? Verdict::Unusable : result;
            break;
        }
    }
    sqlite3_reset(upsert_);
    sqlite3_clear_bindings(upsert_);
    if (result == Verdict::Ours) {
        result = exec(db_, "COMMIT", why);
    }
    if (result != Verdict::Ours) {
        std::string ignored;
        if (!sqlite3_get_autocommit(db_)) {
            exec(db_, "ROLLBACK", ignored);
        }
    }
    return result;
}

std::int32_t Store::read(std::string_view key) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    return it == values_.end() ? 0 : it->second;
}

bool Store::has(std::string_view key) const {
    std::lock_guard lock(mutex_);
    return values_.find(key) != values_.end();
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
    if (n == 0) {
        return true;
    }
    std::unique_lock lock(mutex_);
    for (std::size_t i = 0; i < n; ++i) {
        if (auto it = values_.find(values[i].first); it != values_.end()) {
            it->second = values[i].second;
        } else {
            values_.emplace(std::string(values[i].first), values[i].second);
        }
    }
    if (!writable_) {
        return true;
    }
    const std::uint64_t seq = ++queued_;
    if (queue_.size() >= kQueueLimit) {
        // The last waiting write takes this one in: committed together, in order, never split.
        Batch& last = queue_.back();
        for (std::size_t i = 0; i < n; ++i) {
            auto it = std::find_if(last.values.begin(), last.values.end(),
                                   [&](const auto& kv) { return kv.first == values[i].first; });
            if (it != last.values.end()) {
                it->second = values[i].second;
            } else {
                last.values.emplace_back(std::string(values[i].first), values[i].second);
            }
        }
        last.seq = seq;
    } else {
        Batch b;
        b.seq = seq;
        b.values.reserve(n);
        for (std::size_t i = 0; i < n; ++i) {
            b.values.emplace_back(std::string(values[i].first), values[i].second);
        }
        queue_.push_back(std::move(b));
    }
    wake_.notify_one();
    if (background_) {
        return true;
    }
    return waitFor(seq, lock);
}

bool Store::waitFor(std::uint64_t seq, std::unique_lock<std::mutex>& lock) {
    const std::uint64_t failuresBefore = failures_;
    hurry_ = true;
    wake_.notify_one();
    progress_.wait(lock, [&] { return durable_ >= seq || failures_ != failuresBefore || !writable_; });
    return durable_ >= seq;
}

bool Store::sync() {
    std::unique_lock lock(mutex_);
    if (!writable_ || durable_ >= queued_) {
        return queue_.empty();
    }
    return waitFor(queued_, lock);
}

bool Store::flush() {
    const bool ok = sync();
    std::unique_lock lock(mutex_);
    if (writer_.joinable() && ok) {
        const std::uint64_t asked = ++checkpoints_;
        wake_.notify_one();
        progress_.wait(lock, [&] { return checkpointed_ >= asked || !queue_.empty(); });
    }
    return ok;
}

std::size_t Store::unsaved() const {
    std::lock_guard lock(mutex_);
    std::size_t n = 0;
    for (const Batch& b : queue_) {
        n += b.values.size();
    }
    return n;
}

std::map<std::string, std::int32_t> Store::snapshot() const {
    std::lock_guard lock(mutex_);
    return {values_.begin(), values_.end()};
}

bool Store::persistent() const {
    std::lock_guard lock(mutex_);
    return writable_;
}

Store::Health Store::health() const {
    std::lock_guard lock(mutex_);
    return health_;
}

std::string Store::takeNotice() {
    std::lock_guard lock(mutex_);
    return std::exchange(notice_, std::string());
}

} // namespace eng
