#pragma once

// What the store's tests do to its file from outside, as another program or the player would.

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <sqlite3.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace store_files {

namespace fs = std::filesystem;

inline std::string bytesOf(const fs::path& f) {
    std::ifstream in(f, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Runs SQL on a file through a connection of its own, as another program would.
inline void sql(const fs::path& f, const std::string& text) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(f.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    const int rc = sqlite3_exec(db, text.c_str(), nullptr, nullptr, &err);
    EXPECT_EQ(rc, SQLITE_OK) << (err ? err : "") << " in " << text;
    sqlite3_free(err);
    sqlite3_close(db);
}

// Another process that takes the file's lock exclusively, says so, and lets it go when told to.
class LockHolder {
public:
    // Exclusive: readers are shut out too (as at start-up); else only other writers are.
    explicit LockHolder(const fs::path& file, bool exclusive = true) {
        int up[2];
        int down[2];
        if (::pipe(up) != 0 || ::pipe(down) != 0) {
            ADD_FAILURE() << "pipe";
            return;
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(up[0]);
            ::close(down[1]);
            sqlite3* db = nullptr;
            sqlite3_open(file.c_str(), &db);
            sqlite3_busy_timeout(db, 5000);
            const int rc =
                sqlite3_exec(db,
                             exclusive ? "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;"
                                         "CREATE TABLE IF NOT EXISTS holder(x); INSERT INTO holder VALUES(1);"
                                       : "BEGIN IMMEDIATE; INSERT INTO progress VALUES('held', 1);",
                             nullptr, nullptr, nullptr);
            const char ok = rc == SQLITE_OK ? 'y' : 'n';
            (void)!::write(up[1], &ok, 1);
            char c = 0;
            (void)!::read(down[0], &c, 1);
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(db);
            _exit(0);
        }
        ::close(up[1]);
        ::close(down[0]);
        release_ = down[1];
        char ok = 0;
        if (::read(up[0], &ok, 1) != 1 || ok != 'y') {
            ADD_FAILURE() << "the other process could not take the lock";
        }
        ::close(up[0]);
    }
    void release() {
        if (pid_ > 0) {
            ::close(release_);
            int status = 0;
            ::waitpid(pid_, &status, 0);
            pid_ = -1;
        }
    }
    ~LockHolder() { release(); }

private:
    pid_t pid_ = -1;
    int release_ = -1;
};

} // namespace store_files
