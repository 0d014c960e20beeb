#include "engine/log.hpp"
#include "engine/store_sql.hpp"

#include <algorithm>
#include <chrono>

// The writer thread: it takes the waiting writes to the file in order, one transaction each,
// and backs off, merges or gives up as the file answers.

namespace eng {

using namespace store_sql;

void Store::startWriter() {
    writable_ = true;
    takeUpJournal();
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
                checkpoint(lock);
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
        const std::uint64_t number = ++attempts_;
        lock.unlock();
        std::string why;
        const Verdict v = attempt(batch, why);
        lock.lock();
        if (v == Verdict::Ours) {
            queue_.pop_front();
            if (batch.journal != 0) {
                // Before any later write is tried: a journal outlives its transaction by no write.
                journalCommitted(batch.journal);
            }
            durable_ = std::max(durable_, batch.seq);
            fold_ = false;
            backoff = 0ms;
            setHealth(Health::Saving, why);
        } else {
            lastFailed_ = number;
            noteFailure(v, why);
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

// The log folded into the file and cut short, as flush() asked; the lock is let go meanwhile.
void Store::checkpoint(std::unique_lock<std::mutex>& lock) {
    const std::uint64_t asked = checkpoints_;
    lock.unlock();
    if (db_) {
        sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    }
    lock.lock();
    checkpointed_ = asked;
    progress_.notify_all();
}

// One try at the file with the first waiting write, off the lock.
Store::Verdict Store::attempt(const Batch& batch, std::string& why) {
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
    return v;
}

// What a failed try makes of the health and the waiting writes.
void Store::noteFailure(Verdict v, const std::string& why) {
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
    case Verdict::Refused:
        // Not the disk: the file itself will not take the value. Retrying would not help.
        setHealth(Health::MemoryOnly, "the file refused the change: " + why);
        break;
    default:
        setHealth(db_ ? Health::Full : Health::MemoryOnly, why);
        break;
    }
    if (health_ == Health::Full && queue_.size() > 1) {
        mergeWaiting();
    }
    if (health_ == Health::ReadOnly || health_ == Health::MemoryOnly) {
        // Nothing more will reach the file this run; the values stay in memory.
        queue_.clear();
        writable_ = false;
    }
}

// Short of room, every waiting write goes in one transaction: whole writes, in order, in the
// fewest pages of log.
void Store::mergeWaiting() {
    // The journal's own changes stay a transaction of their own: once it commits, the journal is
    // removed before anything later reaches the file.
    std::deque<Batch> kept;
    if (queue_.front().journal != 0) {
        kept.push_back(std::move(queue_.front()));
        queue_.pop_front();
        if (queue_.empty()) {
            queue_ = std::move(kept);
            return;
        }
    }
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
    queue_ = std::move(kept);
    queue_.push_back(std::move(merged));
    fold_ = true;
}

Store::Verdict Store::persist(const Batch& batch, std::string& why) {
    if (const Verdict v = exec(db_, "BEGIN IMMEDIATE", why); v != Verdict::Ours) {
        return v;
    }
    Verdict result = Verdict::Ours;
    // A journal the file took up already (the run that applied it ended before removing it).
    const bool skip = batch.journal != 0 && appliedAlready(batch.journal);
    const Rows none;
    for (const auto& [key, value] : skip ? none : batch.values) {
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
    if (result == Verdict::Ours && batch.journal != 0 && !skip) {
        // In the same transaction as its changes: a journal whose id the file holds was applied.
        const std::string mark = "PRAGMA user_version=" + std::to_string(batch.journal);
        result = exec(db_, mark.c_str(), why);
    }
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

} // namespace eng
