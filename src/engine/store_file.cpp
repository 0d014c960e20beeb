#include "engine/log.hpp"
#include "engine/store_sql.hpp"

#include <cerrno>
#include <fcntl.h>
#include <set>
#include <string_view>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

// The checks on the progress file before anything is written to it: that it is a regular file,
// a sound database and ours; then it is set up for writes and its rows are read.

namespace eng {

namespace fs = std::filesystem;
using namespace store_sql;

namespace {

// The folder and a regular file to open (an empty one is made when there is none), or why not.
Verdict prepareFile(const fs::path& file, std::string& why) {
    std::error_code ec;
    if (file.has_parent_path()) {
        makePrivateDirectories(file.parent_path(), ec);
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
    return Verdict::Ours;
}

// The file and SQLite's side files are the player's alone, whatever mode an older build, a copy
// or the umask gave them; a link among them is not followed (nor changed).
void tightenModes(const fs::path& file) {
    for (const char* side : {"", "-wal", "-shm"}) {
        const std::string p = file.string() + side;
        const int fd = ::open(p.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) {
            continue;
        }
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 07777) != 0600 &&
            st.st_uid == ::geteuid()) {
            ::fchmod(fd, 0600);
        }
        ::close(fd);
    }
}

// A statement failed: why, and what that makes the file (the fallback when SQLite has no code).
Verdict failed(sqlite3* db, sqlite3_stmt*& q, std::string& why, Verdict fallback = Verdict::Unusable) {
    // The text belongs to SQLite and may change with the next call on the connection, so it is
    // copied before the finalize.
    why = sqlite3_errmsg(db);
    sqlite3_finalize(q);
    q = nullptr;
    const Verdict v = classify(sqlite3_extended_errcode(db));
    // A step that ends without a row and without an error classifies as Ours; the fallback keeps
    // that from passing as success.
    return v == Verdict::Ours ? fallback : v;
}

// What the file holds, before anything is written to it.
struct Shape {
    bool empty = true;              // no tables, no anything
    std::set<std::string> tables;   // by name
    std::vector<std::string> extra; // indexes, triggers and views, as "type name"
    std::string progressSql;        // how the progress table was made
    int appId = 0;
};

std::string textOf(sqlite3_stmt* q, int column) {
    const unsigned char* t = sqlite3_column_text(q, column);
    return t ? reinterpret_cast<const char*>(t) : "";
}

Verdict listObjects(sqlite3* db, Shape& shape, std::string& why) {
    sqlite3_stmt* q = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT type, name, sql FROM sqlite_master", -1, &q, nullptr) != SQLITE_OK) {
        return failed(db, q, why);
    }
    int step = 0;
    while ((step = sqlite3_step(q)) == SQLITE_ROW) {
        shape.empty = false;
        const std::string type = textOf(q, 0);
        const std::string name = textOf(q, 1);
        if (type == "table") {
            shape.tables.insert(name);
            if (name == "progress") {
                shape.progressSql = textOf(q, 2);
            }
        } else {
            shape.extra.push_back(type + " " + name);
        }
    }
    if (step != SQLITE_DONE) {
        return failed(db, q, why);
    }
    sqlite3_finalize(q);
    return Verdict::Ours;
}

// Only the first row is read: it is "ok" for a sound file, and otherwise the first problem found,
// which becomes why.
Verdict quickCheck(sqlite3* db, std::string& why) {
    sqlite3_stmt* q = nullptr;
    std::string check;
    if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &q, nullptr) != SQLITE_OK) {
        return failed(db, q, why);
    }
    if (sqlite3_step(q) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(q, 0);
        check = text ? reinterpret_cast<const char*>(text) : "";
    } else {
        return failed(db, q, why, Verdict::Damaged);
    }
    sqlite3_finalize(q);
    if (check != "ok") {
        why = check;
        return Verdict::Damaged;
    }
    return Verdict::Ours;
}

// If the prepare fails, the step is skipped and q is null, which sqlite3_finalize accepts.
Verdict applicationId(sqlite3* db, int& appId, std::string& why) {
    sqlite3_stmt* q = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA application_id", -1, &q, nullptr) != SQLITE_OK ||
        sqlite3_step(q) != SQLITE_ROW) {
        return failed(db, q, why);
    }
    appId = sqlite3_column_int(q, 0);
    sqlite3_finalize(q);
    return Verdict::Ours;
}

Verdict readShape(sqlite3* db, Shape& shape, std::string& why) {
    if (const Verdict v = listObjects(db, shape, why); v != Verdict::Ours) {
        return v;
    }
    if (const Verdict v = quickCheck(db, why); v != Verdict::Ours) {
        return v;
    }
    return applicationId(db, shape.appId, why);
}

// The text SQLite keeps for a table, spaces squeezed, to be compared with how we make ours.
std::string squeezed(std::string_view sql) {
    std::string out;
    bool space = false;
    for (char c : sql) {
        if (c == ' ' || c == '\n' || c == '\t' || c == '\r') {
            space = !out.empty();
            continue;
        }
        if (space && c != ')' && c != ',' && out.back() != '(') {
            out += ' ';
        }
        space = false;
        out += c;
    }
    return out;
}

// Ours: marked as ours or unmarked, holding nothing but the progress table made exactly as we make
// it (the column types, constraints, key and WITHOUT ROWID). A file that is marked ours, or holds
// no other table, but differs is Altered: its rows are carried over where they read as ours.
Verdict ownerOf(const Shape& shape, std::string& why) {
    if (shape.appId != 0 && shape.appId != kApplicationId) {
        why = "application id " + std::to_string(shape.appId);
        return Verdict::Foreign;
    }
    if (shape.empty) {
        return Verdict::Ours;
    }
    const bool onlyProgress = shape.tables == std::set<std::string>{"progress"};
    const bool madeAsOurs = squeezed(shape.progressSql) == squeezed(kProgressTable);
    if (onlyProgress && madeAsOurs && shape.extra.empty()) {
        return Verdict::Ours;
    }
    if (!onlyProgress && shape.appId != kApplicationId) {
        why = "other tables";
        return Verdict::Foreign;
    }
    if (!shape.extra.empty()) {
        why = "holds " + shape.extra.front() + (shape.extra.size() > 1 ? " and more" : "") +
              " that we never make";
    } else if (!onlyProgress) {
        why = "holds tables that we never make";
    } else {
        why = "its progress table is made as '" + squeezed(shape.progressSql).substr(0, 120) + "'";
    }
    return Verdict::Altered;
}

// WAL mode is stored in the file, so it is switched only when it differs, sparing later opens the
// lock a switch needs. The synchronous setting belongs to the connection and is set at every open.
Verdict setUpForWrites(sqlite3* db, bool needsSetup, std::string& why) {
    sqlite3_stmt* q = nullptr;
    std::string mode;
    if (sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &q, nullptr) == SQLITE_OK &&
        sqlite3_step(q) == SQLITE_ROW) {
        const unsigned char* t = sqlite3_column_text(q, 0);
        mode = t ? reinterpret_cast<const char*>(t) : "";
    }
    // The query has to be finished before the switch, since SQLite will not change the journal
    // mode under a running statement.
    sqlite3_finalize(q);
    // WAL with synchronous=NORMAL: a committed write survives the process being killed.
    if (mode != "wal") {
        if (const Verdict v = exec(db, "PRAGMA journal_mode=WAL", why); v != Verdict::Ours) {
            return v;
        }
    }
    if (const Verdict v = exec(db, "PRAGMA synchronous=NORMAL", why); v != Verdict::Ours) {
        return v;
    }
    // Mark and table commit together, so an interrupted setup leaves neither. IF NOT EXISTS keeps
    // the rows of an unmarked file that already has the table.
    if (needsSetup) {
        // Marked once, when the file becomes ours; never again at later opens.
        const Verdict v = exec(db,
                               "BEGIN IMMEDIATE;"
                               "PRAGMA application_id=1263752274;"
                               "CREATE TABLE IF NOT EXISTS progress(key TEXT PRIMARY KEY, value INTEGER "
                               "NOT NULL) WITHOUT ROWID;"

                               "COMMIT",
                               why);
        // The script stops at its first failing statement and may leave the transaction open. The
        // rollback reports into its own string so that why keeps the first reason.
        if (v != Verdict::Ours) {
            std::string ignored;
            exec(db, "ROLLBACK", ignored);
            return v;
        }
    }
    return Verdict::Ours;
}

} // namespace

void makePrivateDirectories(const fs::path& dir, std::error_code& ec) {
    ec.clear();
    fs::path so_far;
    for (const fs::path& part : dir) {
        so_far /= part;
        struct stat st {};
        if (::stat(so_far.c_str(), &st) == 0) {
            continue;
        }
        if (::mkdir(so_far.c_str(), 0700) == 0) {
            // mkdir leaves out what the umask forbids, never adds: make sure of exactly 0700.
            ::chmod(so_far.c_str(), 0700);
        } else if (errno != EEXIST) {
            ec.assign(errno, std::generic_category());
            return;
        }
    }
    if (!fs::is_directory(dir, ec) && !ec) {
        ec = std::make_error_code(std::errc::not_a_directory);
    }
}

Store::Verdict Store::openFile(const fs::path& file, bool load, std::string& why) {
    if (const Verdict v = prepareFile(file, why); v != Verdict::Ours) {
        return v;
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
    if (writable) {
        tightenModes(file);
    }

    Shape shape;
    if (const Verdict v = readShape(db_, shape, why); v != Verdict::Ours) {
        return v;
    }
    if (const Verdict v = ownerOf(shape, why); v != Verdict::Ours) {
        return v;
    }
    const bool needsSetup = shape.empty || shape.appId != kApplicationId;
    if (writable) {
        if (const Verdict v = setUpForWrites(db_, needsSetup, why); v != Verdict::Ours) {
            return v;
        }
    } else if (shape.empty) {
        why = "read-only and empty";
        return Verdict::ReadOnly;
    }
    if (load && !shape.empty) {
        if (const Verdict v = loadRows(why); v != Verdict::Ours) {
            return v;
        }
    }
    if (!writable) {
        why = "no permission to write";
        return Verdict::ReadOnly;
    }
    if (sqlite3_prepare_v2(db_,
                           "INSERT INTO progress(key, value) VALUES(?1, ?2) "
                           "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                           -1, &upsert_, nullptr) != SQLITE_OK) {
        sqlite3_stmt* none = nullptr;
        return failed(db_, none, why);
    }
    // The lock wait of a write is the writer's, off the main thread: short, then retried.
    sqlite3_busy_timeout(db_, 250);
    return Verdict::Ours;
}

// The rows of the progress table into memory; a value that is not a whole number reads 0.
Store::Verdict Store::loadRows(std::string& why) {
    sqlite3_stmt* q = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT key, value FROM progress", -1, &q, nullptr) != SQLITE_OK) {
        return failed(db_, q, why);
    }
    int step = 0;
    while ((step = sqlite3_step(q)) == SQLITE_ROW) {
        const unsigned char* key = sqlite3_column_text(q, 0);
        std::string bad;
        const auto v = rowValue(q, bad);
        if (!key) {
            continue;
        }
        // The key is left out of values_, and its row stays in the file as it is. A stored
        // 3000000000, for instance, is logged as outside the 32-bit range.
        if (!v) {
            if (log_) {
                log_->error("store: the value of '" + std::string(reinterpret_cast<const char*>(key)) +
                            "' is " + bad + ", not a whole number; it reads 0");
            }
            continue;
        }
        values_[reinterpret_cast<const char*>(key)] = *v;
    }
    // Rows read before the failure are already in values_ at this point.
    if (step != SQLITE_DONE) {
        return failed(db_, q, why);
    }
    sqlite3_finalize(q);
    return Verdict::Ours;
}

} // namespace eng
