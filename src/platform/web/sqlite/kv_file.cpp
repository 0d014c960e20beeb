// The progress store's table in a plain file, for the browser build: the statements the store
// makes, answered from the table kv_file_format.cpp reads and writes. A commit replaces the file
// whole, so a commit is whole or absent; the page then copies the folder to the browser's storage.
#include "kv_file_format.hpp"
#include "platform/web/kv_file_hook.hpp"
#include "sqlite3.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using kv_file::parse;
using kv_file::parseInt;
using kv_file::readAll;
using kv_file::render;
using kv_file::Table;
using kv_file::writeAll;

// Answers a fixed set of SQL statements from a Table held in memory, and writes the whole file
// again at each commit. Opening a database parses the file into the connection's table; BEGIN
// IMMEDIATE copies that table to a pending one, changes go to the copy, and COMMIT renders and
// stores it. Queries go through prepare, which matches the text to a kind, and step, which builds
// the full result on its first call and then hands out one row per call. Statements keep a plain
// pointer to their connection, so they must not be stepped after it is closed.
enum class Kind { Objects, QuickCheck, ApplicationId, Columns, JournalMode, Rows, Upsert };

// Reduces each run of whitespace to one space and drops it at both ends, so a statement laid out
// over several lines still compares equal to its one-line form: "  BEGIN\n  IMMEDIATE " becomes
// "BEGIN IMMEDIATE". Quoted text gets the same treatment.
std::string squeeze(std::string_view sql) {
    std::string out;
    bool space = false;
    for (char c : sql) {
        const bool ws = c == ' ' || c == '\n' || c == '\t' || c == '\r';
        if (ws) {
            // A space is only remembered here and written before the next visible character, so
            // trailing whitespace never reaches the result; with nothing written yet it is
            // forgotten, which drops leading whitespace.
            space = !out.empty();
            continue;
        }
        if (space) {
            out += ' ';
            space = false;
        }
        out += c;
    }
    return out;
}

// The whole text must match, letter case and punctuation included; a closing semicolon is enough
// to make a statement unknown. A change to the wording of one of the store's queries has to be
// repeated in this table.
std::optional<Kind> kindOf(const std::string& sql) {
    static const std::pair<std::string_view, Kind> known[] = {
        {"SELECT type, name, sql FROM sqlite_master", Kind::Objects},
        {"PRAGMA quick_check", Kind::QuickCheck},
        {"PRAGMA application_id", Kind::ApplicationId},
        {"SELECT name FROM pragma_table_info('progress')", Kind::Columns},
        {"PRAGMA journal_mode", Kind::JournalMode},
        {"SELECT key, value FROM progress", Kind::Rows},
        {"INSERT INTO progress(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = "
         "excluded.value",
         Kind::Upsert},
    };
    for (const auto& [text, kind] : known) {
        if (sql == text) {
            return kind;
        }
    }
    return std::nullopt;
}

} // namespace

struct sqlite3 {
    std::string path;
    bool readOnly = false;
    // Set when the file was read but did not parse. The open still succeeds, and the failure comes
    // with the first statement as SQLITE_NOTADB, which is also when SQLite itself reports a file
    // that is not a database.
    bool damaged = false;
    Table table;
    // Empty outside a transaction; its presence is what sqlite3_get_autocommit reports. A
    // read-only connection never gets one, since BEGIN IMMEDIATE refuses it.
    std::optional<Table> pending; // the open transaction's table
    int errcode = SQLITE_OK;
    std::string errmsg = "not an error";

    int fail(int rc, std::string msg) {
        errcode = rc;
        errmsg = std::move(msg);
        return rc;
    }
    int ok() {
        errcode = SQLITE_OK;
        errmsg = "not an error";
        return SQLITE_OK;
    }
    // What reads should see: inside a transaction its own uncommitted changes, otherwise the last
    // committed table.
    Table& current() { return pending ? *pending : table; }
    int store(const Table& next) {
        if (readOnly) {
            return fail(SQLITE_READONLY, "attempt to write a readonly database");
        }
        if (const int rc = writeAll(path, render(next)); rc != SQLITE_OK) {
            return fail(rc, rc == SQLITE_FULL ? "database or disk is full" : "disk I/O error");
        }
        // Memory follows the disk: the table is replaced only after the write succeeded, so a
        // failed write leaves the connection showing what was last committed. The hook comes later
        // still, and so hears only of commits that reached the file.
        table = next;
        web::kvFileCommitted(path);
        return ok();
    }
    // A change outside a transaction commits at once, as in autocommit mode.
    template <class F>
    int change(F f) {
        if (pending) {
            f(*pending);
            return ok();
        }
        // The change is made on a copy because the write may fail, and the committed table must
        // then stay as it was. Each change made this way costs a write of the whole file, so many
        // changes belong in one transaction.
        Table next = table;
        f(next);
        return store(next);
    }
};

struct sqlite3_stmt {
    sqlite3* db = nullptr;
    Kind kind{};
    std::vector<std::vector<std::string>> rows; // the result, as text
    // The same results as numbers, lined up with rows by index. Only the kinds that yield integers
    // fill it; for the others it stays empty and sqlite3_column_int64 answers 0.
    std::vector<std::vector<std::int64_t>> ints;
    // Counts the rows handed out so far, so the current row is at next - 1 and 0 means that no row
    // has been stepped to yet.
    std::size_t next = 0;
    // Tells the first step, which does the work, from those that only move on. It also keeps a
    // second step of an upsert from writing again before a reset.
    bool ran = false;
    std::string boundKey;
    std::int64_t boundValue = 0;
};

extern "C" {

int sqlite3_open_v2(const char* filename, sqlite3** out, int flags, const char* /*vfs*/) {
    *out = nullptr;
    if (!filename) {
        return SQLITE_MISUSE;
    }
    std::string path = filename;
    if ((flags & SQLITE_OPEN_URI) && path.rfind("file:", 0) == 0) {
        path = path.substr(5);
        // The query part is cut off before the percent signs are decoded, so an encoded question
        // mark (%3F) stays part of the name. "file:/a%20b?mode=ro" gives "/a b"; the parameters
        // themselves are ignored, and access follows from the flags alone.
        if (const auto q = path.find('?'); q != std::string::npos) {
            path.resize(q);
        }
        std::string plain;
        for (std::size_t i = 0; i < path.size(); ++i) {
            if (path[i] == '%' && i + 2 < path.size()) {
                char hex[3] = {path[i + 1], path[i + 2], 0};
                plain += static_cast<char>(std::strtol(hex, nullptr, 16));
                i += 2;
            } else {
                plain += path[i];
            }
        }
        path = plain;
    }
    // The handle is given out before anything can fail, so that after an error the caller can
    // still read the message from it; the caller must therefore close it even when the open
    // failed.
    auto* db = new sqlite3();
    *out = db;
    db->path = path;
    db->readOnly = (flags & SQLITE_OPEN_READWRITE) == 0;
    struct stat st {};
    // lstat looks at the link itself where stat would follow it. Only the last part of the path is
    // checked this way, not the folders above it.
    if ((flags & SQLITE_OPEN_NOFOLLOW) && ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        return db->fail(SQLITE_CANTOPEN, "cannot open a symbolic link");
    }
    std::string text;
    int err = 0;
    if (!readAll(path, text, err)) {
        // A missing file is no error when it may be created: the connection starts with an empty
        // table, and the file first appears on disk with the first successful commit.
        if (err == ENOENT && (flags & SQLITE_OPEN_CREATE)) {
            return db->ok();
        }
        return db->fail(err == EACCES ? SQLITE_PERM : SQLITE_CANTOPEN, "unable to open database file");
    }
    if (!db->readOnly) {
        // A file that cannot be opened for writing is read as it is, as the database library
        // falls back to reading (whatever access() says for a privileged user).
        const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        if (fd >= 0) {
            ::close(fd);
        } else if (errno == EACCES || errno == EROFS || errno == EPERM) {
            db->readOnly = true;
        }
    }
    if (auto t = parse(text)) {
        db->table = std::move(*t);
    } else {
        db->damaged = true;
    }
    return db->ok();
}

// Changes of a transaction still open are dropped with the connection, since only a commit writes
// them.
int sqlite3_close(sqlite3* db) {
    delete db;
    return SQLITE_OK;
}

int sqlite3_db_config(sqlite3*, int, ...) {
    return SQLITE_OK;
}
int sqlite3_busy_timeout(sqlite3*, int) {
    return SQLITE_OK;
}
void sqlite3_free(void* p) {
    std::free(p);
}
// The text belongs to the connection and is replaced by later calls on it, so a caller that needs
// it longer must copy it.
const char* sqlite3_errmsg(sqlite3* db) {
    return db ? db->errmsg.c_str() : "out of memory";
}
int sqlite3_extended_errcode(sqlite3* db) {
    return db ? db->errcode : SQLITE_NOMEM;
}
int sqlite3_get_autocommit(sqlite3* db) {
    return db && db->pending ? 0 : 1;
}
// There is no separate log to fold in, as each commit has already replaced the file itself. The
// two output counts are left untouched.
int sqlite3_wal_checkpoint_v2(sqlite3*, const char*, int, int*, int*) {
    return SQLITE_OK;
}

// Runs the statements one after another and stops at the first failure; those before it keep their
// effect, and a transaction they opened stays open. The text is split at every semicolon without
// regard to quotes, so no statement may contain one. No rows are delivered and the callback is
// never called.
int sqlite3_exec(sqlite3* db, const char* sql, int (*)(void*, int, char**, char**), void*, char** errmsg) {
    if (errmsg) {
        *errmsg = nullptr;
    }
    std::string_view rest(sql ? sql : "");
    int rc = SQLITE_OK;
    while (rc == SQLITE_OK && !rest.empty()) {
        const auto semi = rest.find(';');
        const std::string one = squeeze(rest.substr(0, semi));
        rest = semi == std::string_view::npos ? std::string_view{} : rest.substr(semi + 1);
        if (one.empty()) {
            continue;
        }
        constexpr std::string_view setId = "PRAGMA application_id=";
        if (db->damaged) {
            rc = db->fail(SQLITE_NOTADB, "file is not a database");
        } else if (one == "PRAGMA journal_mode=WAL") {
            // Nothing is switched here: the answer only says whether the connection may write,
            // which agrees with the mode the query form reports.
            rc = db->readOnly ? db->fail(SQLITE_READONLY, "attempt to write a readonly database") : db->ok();
        } else if (one == "PRAGMA synchronous=NORMAL") {
            rc = db->ok();
        } else if (one == "BEGIN IMMEDIATE") {
            if (db->pending) {
                rc = db->fail(SQLITE_ERROR, "cannot start a transaction within a transaction");
            } else if (db->readOnly) {
                rc = db->fail(SQLITE_READONLY, "attempt to write a readonly database");
            } else {
                // A full copy, so ROLLBACK only has to discard it and the committed table is
                // untouched until then.
                db->pending = db->table;
                rc = db->ok();
            }
        } else if (one == "COMMIT") {
            if (!db->pending) {
                rc = db->fail(SQLITE_ERROR, "cannot commit - no transaction is active");
            } else {
                // A failed commit leaves the transaction open, for the caller to roll back.
                rc = db->store(*db->pending);
                if (rc == SQLITE_OK) {
                    db->pending.reset();
                }
            }
        } else if (one == "ROLLBACK") {
            // Succeeds without an open transaction too, so a caller may roll back after any
            // failure without checking first.
            db->pending.reset();
            rc = db->ok();
        } else if (one.rfind(setId, 0) == 0) {
            const auto id = parseInt(std::string_view(one).substr(setId.size()));
            rc = id ? db->change([&](Table& t) { t.applicationId = *id; })
                    : db->fail(SQLITE_ERROR, "bad application id");
        } else if (one.rfind("CREATE TABLE IF NOT EXISTS progress(key TEXT PRIMARY KEY, value INTEGER", 0) ==
                   0) {
            rc = db->change([](Table& t) { t.exists = true; });
        } else {
            rc = db->fail(SQLITE_ERROR, "not understood here: " + one);
        }
    }
    // The message is allocated with strdup because the caller releases it through sqlite3_free,
    // which calls free.
    if (rc != SQLITE_OK && errmsg) {
        *errmsg = strdup(db->errmsg.c_str());
    }
    return rc;
}

int sqlite3_prepare_v2(sqlite3* db, const char* sql, int bytes, sqlite3_stmt** out, const char** tail) {
    *out = nullptr;
    if (tail) {
        *tail = nullptr;
    }
    const std::string text =
        squeeze(bytes < 0 ? std::string_view(sql) : std::string_view(sql, static_cast<std::size_t>(bytes)));
    const auto kind = kindOf(text);
    if (!kind) {
        return db->fail(SQLITE_ERROR, "not understood here: " + text);
    }
    if (db->damaged) {
        return db->fail(SQLITE_NOTADB, "file is not a database");
    }
    // Checked against the open transaction's table if there is one, so a query can be prepared
    // right after the CREATE TABLE of the same transaction, before its commit.
    if ((*kind == Kind::Rows || *kind == Kind::Upsert) && !db->current().exists) {
        return db->fail(SQLITE_ERROR, "no such table: progress");
    }
    auto* q = new sqlite3_stmt();
    q->db = db;
    q->kind = *kind;
    *out = q;
    return db->ok();
}

int sqlite3_step(sqlite3_stmt* q) {
    if (!q) {
        return SQLITE_MISUSE;
    }
    sqlite3* db = q->db;
    if (!q->ran) {
        q->ran = true;
        // The result is built whole and kept as a copy, so changes made to the table while the
        // rows are being stepped through do not show up until the statement is reset and stepped
        // again.
        q->rows.clear();
        q->ints.clear();
        q->next = 0;
        const Table& t = db->current();
        switch (q->kind) {
        case Kind::Objects:
            if (t.exists) {
                // The one table this file can hold, as the store makes it.
                q->rows.push_back({"table", "progress",
                                   "CREATE TABLE progress(key TEXT PRIMARY KEY, value INTEGER NOT NULL) "
                                   "WITHOUT ROWID"});
            }
            break;
        case Kind::QuickCheck:
            // A damaged file is already refused when the statement is prepared, so a check that
            // gets this far runs on a table that parsed.
            q->rows.push_back({"ok"});
            break;
        case Kind::ApplicationId:
            q->rows.push_back({std::to_string(t.applicationId)});
            q->ints.push_back({t.applicationId});
            break;
        case Kind::Columns:
            if (t.exists) {
                q->rows.push_back({"key"});
                q->rows.push_back({"value"});
            }
            break;
        case Kind::JournalMode:
            // Every commit replaces the file whole; a file we may not write cannot change mode.
            q->rows.push_back({db->readOnly ? "delete" : "wal"});
            break;
        case Kind::Rows:
            for (const auto& [k, v] : t.rows) {
                q->rows.push_back({k, std::to_string(v)});
                // The 0 stands in for the text key, so that the value keeps its column number, 1,
                // in both forms of the row.
                q->ints.push_back({0, v});
            }
            break;
        case Kind::Upsert: {
            const std::string key = q->boundKey;
            const std::int64_t value = q->boundValue;
            const int rc = db->change([&](Table& next) { next.rows[key] = value; });
            return rc == SQLITE_OK ? SQLITE_DONE : rc;
        }
        }
    }
    if (q->next < q->rows.size()) {
        ++q->next;
        return SQLITE_ROW;
    }
    return SQLITE_DONE;
}

// The bindings survive a reset, so a value left unbound keeps its last setting;
// sqlite3_clear_bindings is what empties them. The old rows are cleared by the next step.
int sqlite3_reset(sqlite3_stmt* q) {
    if (q) {
        q->ran = false;
        q->next = 0;
    }
    return SQLITE_OK;
}

int sqlite3_clear_bindings(sqlite3_stmt* q) {
    if (q) {
        q->boundKey.clear();
        q->boundValue = 0;
    }
    return SQLITE_OK;
}

int sqlite3_finalize(sqlite3_stmt* q) {
    delete q;
    return SQLITE_OK;
}

// Index 1 is the key and index 2, bound as an integer, the value, as ?1 and ?2 in the upsert. The
// text is copied at once, so the caller's buffer may go right after the call and the destructor
// argument is not used.
int sqlite3_bind_text(sqlite3_stmt* q, int index, const char* text, int bytes, sqlite3_destructor_type) {
    if (!q || index != 1 || !text) {
        return SQLITE_MISUSE;
    }
    q->boundKey = bytes < 0 ? std::string(text) : std::string(text, static_cast<std::size_t>(bytes));
    return SQLITE_OK;
}

int sqlite3_bind_int(sqlite3_stmt* q, int index, int value) {
    if (!q || index != 2) {
        return SQLITE_MISUSE;
    }
    q->boundValue = value;
    return SQLITE_OK;
}

namespace {
const std::vector<std::string>* currentRow(sqlite3_stmt* q) {
    return q && q->next > 0 && q->next <= q->rows.size() ? &q->rows[q->next - 1] : nullptr;
}
} // namespace

int sqlite3_column_type(sqlite3_stmt* q, int column) {
    const auto* row = currentRow(q);
    if (!row || column < 0 || static_cast<std::size_t>(column) >= row->size()) {
        return SQLITE_NULL;
    }
    const bool integer = q->kind == Kind::ApplicationId || (q->kind == Kind::Rows && column == 1);
    return integer ? SQLITE_INTEGER : SQLITE_TEXT;
}

// The pointer leads into the statement's stored rows: it holds while stepping on, but not past the
// first step after a reset, nor past finalize.
const unsigned char* sqlite3_column_text(sqlite3_stmt* q, int column) {
    const auto* row = currentRow(q);
    if (!row || column < 0 || static_cast<std::size_t>(column) >= row->size()) {
        return nullptr;
    }
    return reinterpret_cast<const unsigned char*>((*row)[static_cast<std::size_t>(column)].c_str());
}

sqlite3_int64 sqlite3_column_int64(sqlite3_stmt* q, int column) {
    if (!currentRow(q) || column < 0 || q->next > q->ints.size()) {
        return 0;
    }
    const auto& row = q->ints[q->next - 1];
    return static_cast<std::size_t>(column) < row.size() ? row[static_cast<std::size_t>(column)] : 0;
}

// Keeps only the low 32 bits, so a value that may be larger has to be read with
// sqlite3_column_int64.
int sqlite3_column_int(sqlite3_stmt* q, int column) {
    return static_cast<int>(sqlite3_column_int64(q, column));
}

} // extern "C"
