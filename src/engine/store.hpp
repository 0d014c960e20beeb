#pragma once

#include "engine/methods.hpp"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace eng {

class Log;

// The saved-progress store: named 32-bit integers, a missing key reads 0. Reads come from an
// in-memory copy; each read and write is atomic with respect to other threads, and a multi-key
// write commits all its keys or none.
//
// Writes go to the file through the store's own writer thread, one transaction per write call, in
// the order they were made. A write is *acknowledged* once it is in a committed transaction of the
// file's write-ahead log; from then on it survives the process being killed. In the default mode
// write() returns after its transaction committed (true) or failed (false, kept in memory and
// retried). In the background mode the game uses, write() returns at once and sync() or flush()
// acknowledge everything written before them.
//
// The file is set aside only when it is damaged (not a database, or its integrity check fails) or
// far larger than progress could be. A full disk, a lock held by another program, a read-only file
// or a symbolic link never costs the file: the store plays on from memory, says so in the log and
// through notice(), and keeps trying where trying can help (full disk, lock). A file of another
// program is copied aside untouched; one marked ours but made otherwise is copied aside too, and
// what of it reads as ours is carried over. What a lock keeps out at the end goes to a journal
// beside the file, which the next open applies once (finish()).
class Store {
public:
    enum class Health {
        Saving,     // writes reach the file
        Waiting,    // another program holds the file's lock: writes wait and are retried
        Full,       // the disk refuses writes: they are kept and retried
        ReadOnly,   // the saved progress is shown; changes are not kept
        MemoryOnly, // no file at all this run
    };
    struct Options {
        bool background = false; // write() does not wait for the file
        int lockWaitMs = 3000;   // how long opening waits for a lock another program holds
        std::string vfs;         // the SQLite file layer to use; empty for the default
    };

    static std::unique_ptr<Store> open(const std::filesystem::path& file, Log* log);
    static std::unique_ptr<Store> open(const std::filesystem::path& file, Log* log, const Options& options);
    static std::unique_ptr<Store> memory();

    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    std::int32_t read(std::string_view key) const;
    bool has(std::string_view key) const;
    // False when, waiting for the file, the write could not be committed (it is still kept for
    // this run and retried). A background write returns true.
    bool write(std::string_view key, std::int32_t value);
    // Several keys in one transaction.
    bool write(std::initializer_list<std::pair<std::string_view, std::int32_t>> values);
    bool write(const std::vector<std::pair<std::string, std::int32_t>>& values);

    std::map<std::string, std::int32_t> snapshot() const;
    // Waits until every write made so far is acknowledged, or an attempt at it failed; returns
    // whether all were acknowledged (trivially true when nothing is written to a file).
    bool sync();
    // sync(), then folds the write-ahead log into the file, as before the process ends.
    bool flush();
    // Writes not acknowledged yet.
    std::size_t unsaved() const;

    // How the store ended, from finish().
    struct Ending {
        std::size_t unsaved = 0;        // changes that reached neither the file nor the journal
        std::size_t journaled = 0;      // changes kept in the journal for the next start
        Health health = Health::Saving; // why they did not reach the file
        std::filesystem::path journal;  // where they are kept, when they are
    };
    // As the game ends: keeps trying to write what is left for up to `budget`, telling `waiting`
    // now and then why it still waits; then stops the writer. What another program's lock kept
    // out goes to a journal beside the file, which the next open applies, once.
    Ending finish(std::chrono::milliseconds budget, const std::function<void(const std::string&)>& waiting);
    // What keeps writes from the file, for a line to the player: "the disk is full", ...
    static const char* trouble(Health h);

    // Writes are being kept for a file (not only in memory).
    bool persistent() const;
    Health health() const;
    // A line for the player when the store's health changed since the last call; empty otherwise.
    std::string takeNotice();
    const std::filesystem::path& path() const { return path_; }
    // Where an unreadable or foreign file was moved or copied, if this open did so.
    const std::filesystem::path& setAside() const { return setAside_; }

    enum class Verdict;

private:
    struct Batch {
        std::uint64_t seq = 0;
        std::vector<std::pair<std::string, std::int32_t>> values;
        std::int32_t journal = 0; // the journal these values came from, if they did
    };

    Store() = default;
    Verdict openFile(const std::filesystem::path& file, bool load, std::string& why);
    void closeDb();
    bool commit(const std::pair<std::string_view, std::int32_t>* values, std::size_t n);
    Verdict persist(const Batch& batch, std::string& why);
    void startWriter();
    void writerLoop();
    void setHealth(Health h, const std::string& why);
    bool waitFor(std::uint64_t seq, std::unique_lock<std::mutex>& lock);

    // The steps of opening (store_open.cpp, store_file.cpp).
    void say(const std::string& line) const;
    void setAsideOversized(const std::filesystem::path& file, std::uintmax_t size);
    void keepInMemory(Health h, const std::string& line);
    Verdict readIfNotWritable(const std::filesystem::path& file, Verdict v);
    void salvageFrom(const std::filesystem::path& file);
    void startAfresh(const std::filesystem::path& file, Verdict v, const std::string& why);
    std::size_t carryOver(const std::filesystem::path& aside);
    void settle(const std::filesystem::path& file, Verdict v, const std::string& why);
    void waitForFile(const std::filesystem::path& file, Verdict v, const std::string& why);
    void readOnly(const std::filesystem::path& file, const std::string& why);
    Verdict loadRows(std::string& why);

    // The steps of the writer (store_writer.cpp).
    void checkpoint(std::unique_lock<std::mutex>& lock);
    Verdict attempt(const Batch& batch, std::string& why);
    void noteFailure(Verdict v, const std::string& why);
    void mergeWaiting();

    // The journal (store_finish.cpp).
    void takeUpJournal();
    bool appliedAlready(std::int32_t id);
    void journalCommitted(std::int32_t id);
    std::size_t keepInJournal(std::filesystem::path& where);
    void stopWriter();

    mutable std::mutex mutex_; // the values, the queue and the health
    std::unordered_map<std::string, std::int32_t, StringHash, std::equal_to<>> values_;
    std::deque<Batch> queue_;
    std::uint64_t queued_ = 0;      // the last write queued
    std::uint64_t durable_ = 0;     // the last write acknowledged
    std::uint64_t attempts_ = 0;    // attempts begun so far, numbered from 1
    std::uint64_t lastFailed_ = 0;  // the number of the latest attempt that failed
    std::uint64_t checkpoints_ = 0; // asked for
    std::uint64_t checkpointed_ = 0;
    bool fold_ = false;  // the writer's: fold the log in before the next try
    bool hurry_ = false; // someone waits: retry without the back-off
    bool stop_ = false;
    Health health_ = Health::Saving;
    std::string notice_;
    std::condition_variable wake_;     // the writer: work, or stop
    std::condition_variable progress_; // the waiters: something was committed or failed
    std::thread writer_;

    // The connection belongs to the opening thread until the writer starts, then to the writer.
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    bool writable_ = false; // writes are queued for a file
    bool background_ = false;
    Options options_;
    std::filesystem::path path_;
    std::filesystem::path setAside_;
    Log* log_ = nullptr;
};

// Makes `dir` and whichever of its parents are missing, each private to the user (0700) whatever
// the umask; the ones already there are left as they are.
void makePrivateDirectories(const std::filesystem::path& dir, std::error_code& ec);

} // namespace eng
