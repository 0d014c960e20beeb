/*
 * Puts SQLite's result codes and column types into the store's own terms, so that the opening and
 * saving code decides on verdicts instead of raw codes. Failures are reported through a verdict or
 * an empty value, with the reason in the caller's string. It keeps no state of its own.
 */
#include "engine/store_sql.hpp"

#include <cstdint>

namespace eng::store_sql {

// The mask drops the extended part of a code: 517 (SQLITE_BUSY_SNAPSHOT) becomes 5, SQLITE_BUSY.
// An I/O error counts as Full, so settle keeps the file and waits instead of setting it aside.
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
    case SQLITE_CONSTRAINT:
        return Verdict::Refused;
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
        // Copied before the free below, since the message belongs to SQLite's allocator.
        why = err ? err : sqlite3_errmsg(db);
        sqlite3_free(err);
        return classify(sqlite3_extended_errcode(db));
    }
    return Verdict::Ours;
}

// Settings that keep a planted schema from running anything of its own on our statements.
void harden(sqlite3* db) {
    // These settings belong to the connection, not the file, so each new handle needs them again.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
}

// One row of the progress table as a value; otherwise a line that says why not.
std::optional<std::int32_t> rowValue(sqlite3_stmt* q, std::string& why) {
    // The type is tested first because sqlite3_column_int64 converts silently: the text "12" would
    // pass as 12.
    switch (sqlite3_column_type(q, 1)) {
    case SQLITE_INTEGER: {
        const sqlite3_int64 v = sqlite3_column_int64(q, 1);
        // 2147483648 is refused here instead of wrapping to a negative number.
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
    // A NULL column ends up here.
    default:
        why = "nothing";
        return std::nullopt;
    }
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
    // Reached only by a value outside the enum.
    return "";
}

} // namespace eng::store_sql
