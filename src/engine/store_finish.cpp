#include "engine/log.hpp"
#include "engine/store_sql.hpp"

#include <algorithm>
#include <system_error>
#include <thread>

// The end of a run: the last tries at the file, and the journal that keeps what another
// program's lock kept out until the next start takes it up, exactly once.

namespace eng {

namespace fs = std::filesystem;
using namespace store_sql;

namespace {

// The file's user_version: the id of the last journal it took up (0 when none, or unreadable).
std::int32_t userVersion(sqlite3* db) {
    sqlite3_stmt* q = nullptr;
    std::int32_t v = 0;
    if (sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &q, nullptr) == SQLITE_OK &&
        sqlite3_step(q) == SQLITE_ROW) {
        v = sqlite3_column_int(q, 0);
    }
    sqlite3_finalize(q);
    return v;
}

} // namespace

const char* Store::trouble(Health h) {
    switch (h) {
    case Health::Waiting:
        return "the file is locked by another program";
    case Health::Full:
        return "the disk is full";
    case Health::ReadOnly:
        return "the file is read-only";
    case Health::MemoryOnly:
        return "the file cannot be used";
    case Health::Saving:
        break;
    }
    return "the file did not answer";
}

// On the opening thread, before the writer starts: the journal's changes become the first write,
// over what the file holds, unless the file took them up already.
void Store::takeUpJournal() {
    std::string why;
    const auto journal = readJournal(path_, why);
    const fs::path file = journalFor(path_);
    if (!journal) {
        if (!why.empty()) {
            const fs::path aside = moveAside(file);
            say(file.filename().string() + " could not be read (" + why + "); " +
                (aside.empty() ? "left it as it is" : "kept it as " + aside.filename().string()) +
                " and applied none of it");
        }
        return;
    }
    if (db_ && userVersion(db_) == journal->id) {
        std::error_code ec;
        fs::remove(file, ec);
        return;
    }
    for (const auto& [k, v] : journal->values) {
        values_[k] = v;
    }
    Batch b;
    b.seq = ++queued_;
    b.values = journal->values;
    b.journal = journal->id;
    queue_.push_front(std::move(b));
    if (log_) {
        log_->info("store: taking up the " + std::to_string(journal->values.size()) +
                   " changes the last run kept in " + file.filename().string());
    }
}

// On the writer, inside the transaction that would apply the journal.
bool Store::appliedAlready(std::int32_t id) {
    return userVersion(db_) == id;
}

// The journal's transaction committed: the journal goes, if it is still the one applied.
void Store::journalCommitted(std::int32_t id) {
    std::string why;
    const auto journal = readJournal(path_, why);
    if (journal && journal->id == id) {
        std::error_code ec;
        fs::remove(journalFor(path_), ec);
    }
}

// After the writer stopped: what another program's lock kept out goes to the journal. The number
// of changes kept there (0 when none were, or it could not be written).
std::size_t Store::keepInJournal(fs::path& where) {
    std::lock_guard lock(mutex_);
    if (queue_.empty() || health_ != Health::Waiting) {
        return 0;
    }
    Journal j;
    std::int32_t previous = 0;
    for (const Batch& b : queue_) {
        previous = b.journal != 0 ? b.journal : previous;
        for (const auto& change : b.values) {
            auto it = std::find_if(j.values.begin(), j.values.end(),
                                   [&](const auto& kv) { return kv.first == change.first; });
            if (it != j.values.end()) {
                it->second = change.second;
            } else {
                j.values.push_back(change);
            }
        }
    }
    j.id = newJournalId(previous);
    std::string why;
    if (!writeJournal(path_, j, why)) {
        say("cannot keep the unsaved changes in " + journalFor(path_).filename().string() + " (" + why + ")");
        return 0;
    }
    queue_.clear();
    where = journalFor(path_);
    return j.values.size();
}

Store::Ending Store::finish(std::chrono::milliseconds budget,
                            const std::function<void(const std::string&)>& waiting) {
    Ending e;
    if (!writer_.joinable()) {
        return e;
    }
    const auto deadline = std::chrono::steady_clock::now() + budget;
    bool synced = sync();
    while (!synced && persistent() && std::chrono::steady_clock::now() < deadline) {
        if (waiting) {
            waiting(std::string("progress is still being saved: ") + trouble(health()));
        }
        // The lock's own wait paces the tries; a full disk answers at once, so wait a little.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        synced = sync();
    }
    if (synced) {
        flush();
    }
    stopWriter();
    e.health = health();
    e.journaled = keepInJournal(e.journal);
    e.unsaved = unsaved();
    return e;
}

} // namespace eng
