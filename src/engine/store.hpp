#pragma once

#include "engine/methods.hpp"

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace eng {

class Log;

// The saved-progress store: named 32-bit integers, a missing key reads 0, every write persisted
// before it returns. Reads come from an in-memory copy. Each read and write is atomic with
// respect to other threads; a multi-key write commits all its keys or none.
class Store {
public:
    // Opens (or creates, mode 0600) the store file. Never fails: a file that cannot be used is
    // moved aside with one log line and a fresh store is made; when even that is impossible the
    // store lives in memory for this run and says so.
    static std::unique_ptr<Store> open(const std::filesystem::path& file, Log* log);
    static std::unique_ptr<Store> memory();

    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    std::int32_t read(std::string_view key) const;
    bool has(std::string_view key) const;
    // Returns false when the value could not be persisted (it is still kept for this run).
    bool write(std::string_view key, std::int32_t value);
    // Several keys in one transaction.
    bool write(std::initializer_list<std::pair<std::string_view, std::int32_t>> values);
    bool write(const std::vector<std::pair<std::string, std::int32_t>>& values);

    std::map<std::string, std::int32_t> snapshot() const;
    // Folds the write-ahead log into the file, as before the process ends.
    void flush();
    bool persistent() const { return db_ != nullptr; }
    const std::filesystem::path& path() const { return path_; }
    // Where an unreadable file was moved, if this open did so.
    const std::filesystem::path& setAside() const { return setAside_; }

private:
    Store() = default;
    bool openFile(const std::filesystem::path& file, std::string& why);
    void closeDb();
    bool commit(const std::pair<std::string_view, std::int32_t>* values, std::size_t n);
    bool persist(const std::pair<std::string_view, std::int32_t>* values, std::size_t n);

    mutable std::mutex mapMutex_;
    std::unordered_map<std::string, std::int32_t, StringHash, std::equal_to<>> values_;
    std::mutex dbMutex_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    std::filesystem::path path_;
    std::filesystem::path setAside_;
    Log* log_ = nullptr;
};

} // namespace eng
