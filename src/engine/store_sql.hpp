#pragma once

// The store's own helpers around SQLite, shared by its parts (the core, the opening, the file
// checks, the setting aside and the writer); no one outside the store includes this.

#include "engine/store.hpp"

#include <filesystem>
#include <optional>
#include <sqlite3.h>
#include <string>
#include <utility>
#include <vector>

namespace eng {

enum class Store::Verdict {
    Ours,     // opened, ours, loaded
    Damaged,  // not a database, or its integrity check fails: set aside
    Foreign,  // another program's database: copied aside untouched
    Altered,  // marked or shaped as ours but made differently: copied aside, its rows carried over
    Refused,  // a constraint of the file refused the write
    Busy,     // another program holds the lock
    Full,     // the disk (or the file system) refuses to write
    ReadOnly, // can be read, not written
    Link,     // a symbolic link: neither followed nor touched
    Unusable, // cannot be made or opened at all
};

namespace store_sql {

// Marks the file as ours, so that a foreign database is not taken for progress.
constexpr int kApplicationId = 0x4b535452;
static_assert(kApplicationId == 1263752274);
// The progress table as the file keeps the statement that made it; a file whose table differs
// from it in any way (a column's type, a constraint, the key, WITHOUT ROWID) is not ours.
constexpr const char* kProgressTable =
    "CREATE TABLE progress(key TEXT PRIMARY KEY, value INTEGER NOT NULL) WITHOUT ROWID";

using Verdict = Store::Verdict;
using Rows = std::vector<std::pair<std::string, std::int32_t>>;

Verdict classify(int rc);
Verdict exec(sqlite3* db, const char* sql, std::string& why);
// Settings that keep a planted schema from running anything of its own on our statements.
void harden(sqlite3* db);
// One row of the progress table as a value; otherwise a line that says why not.
std::optional<std::int32_t> rowValue(sqlite3_stmt* q, std::string& why);
const char* healthLine(Store::Health h);

// Moves a damaged file (and SQLite's side files) aside under a name that does not exist yet.
std::filesystem::path moveAside(const std::filesystem::path& file, const char* tag = ".corrupt-");
// Keeps a copy of another program's database (with its log) and frees the name for ours. The
// original bytes are never opened for writing.
std::filesystem::path copyAside(const std::filesystem::path& file);
// The rows of a file that can still be read, read-only and without touching it or its locks. A
// value kept as the text of a whole number reads as that number here.
Rows salvage(const std::filesystem::path& file);

// The changes a run could not write for another program's lock, kept for the next start.
struct Journal {
    std::int32_t id = 0; // stored in the file's user_version by the transaction that applies it
    Rows values;
};
std::filesystem::path journalFor(const std::filesystem::path& file);
std::string renderJournal(const Journal& j);
std::optional<Journal> parseJournal(const std::string& text, std::string& why);
// Written whole under another name, synced and renamed over the journal.
bool writeJournal(const std::filesystem::path& file, const Journal& j, std::string& why);
// Nothing with `why` empty when there is no journal; nothing with `why` set when it is unreadable.
std::optional<Journal> readJournal(const std::filesystem::path& file, std::string& why);
std::int32_t newJournalId(std::int32_t notThis);

} // namespace store_sql
} // namespace eng
