#include "engine/store.hpp"

#include "engine/log.hpp"
#include "engine/store_sql.hpp"

#include <algorithm>

// The store's core: the values in memory, the queue of writes for the file and the waits on it.
// Opening the file is in store_open.cpp and store_file.cpp, the writer in store_writer.cpp.

namespace eng {

namespace {

// Past this many writes waiting for the file, a new write joins the last waiting one: memory stays
// bounded by the number of keys, and each transaction still holds whole writes only.
constexpr std::size_t kQueueLimit = 256;

} // namespace

std::unique_ptr<Store> Store::memory() {
    return std::unique_ptr<Store>(new Store());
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
        stopWriter();
        std::filesystem::path journal;
        const std::size_t kept = keepInJournal(journal);
        if (kept > 0) {
            say(std::to_string(kept) + " changes were kept in " + journal.filename().string() +
                " for the next start, as another program holds " + path_.filename().string());
        }
        if (!queue_.empty()) {
            say(std::to_string(unsaved()) + " changes could not be saved before the game ended");
        }
    }
    closeDb();
}

void Store::stopWriter() {
    if (!writer_.joinable()) {
        return;
    }
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    writer_.join();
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
    // Only a try begun after this call answers it: one already on its way when the caller made
    // room on the disk may still fail, and the next one, made at once, is the one that counts.
    const std::uint64_t begunBefore = attempts_;
    hurry_ = true;
    wake_.notify_one();
    progress_.wait(lock, [&] { return durable_ >= seq || lastFailed_ > begunBefore || !writable_; });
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
