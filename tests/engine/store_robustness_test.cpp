/*
 * Puts eng::Store through full disks, locks held by another process, a symbolic link, read-only
 * storage, wrongly typed values and kills, and checks what it then reads, reports and leaves on
 * disk. Most tests seed a file, bring on the trouble, use a store under it, and open the file
 * afresh to see what was really saved. Simulated disk-full errors come from a SQLite VFS that a
 * test picks by name in the store's options and switches with the global flag full, which the
 * fixture clears before and after each test.
 */
#include "engine/log.hpp"
#include "engine/store.hpp"
#include "store_files.hpp"

#include <atomic>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <poll.h>
#include <random>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using store_files::bytesOf;
using store_files::LockHolder;
using store_files::sql;

namespace {

// A file layer over the default one whose writes fail as on a full disk while `full` is set.
std::atomic<bool> full{false};
// SQLite keeps the pointer it is given at registration, not a copy, so this must live as long as
// the process.
sqlite3_vfs fullVfs;
// Null until registerFullVfs() has run, which makes it the mark for "already registered" as well.
sqlite3_vfs* realVfs = nullptr;
// One table shared by the files opened through fullVfs, filled at the first successful open.
sqlite3_io_methods fullMethods;
// Only marks that fullMethods is built; the forwarding calls use the method table of the file at
// hand instead.
const sqlite3_io_methods* realMethods = nullptr;

// SQLite allocates szOsFile bytes and sees them as a sqlite3_file, so base must stay the first
// member. The default layer's own file object lies directly behind this struct in the same
// allocation, and real points to it.
struct FullFile {
    sqlite3_file base;
    sqlite3_file* real;
};

// Valid only for files that fullVfs's xOpen has set up, since that is where real is filled in.
sqlite3_file* realOf(sqlite3_file* f) {
    return reinterpret_cast<FullFile*>(f)->real;
}

void registerFullVfs() {
    if (realVfs) {
        return;
    }
    realVfs = sqlite3_vfs_find(nullptr);
    // Starting from a copy keeps the default layer's other entries, such as deleting and path
    // handling; only the name, the file size and xOpen are replaced.
    fullVfs = *realVfs;
    fullVfs.zName = "kestrune-full";
    // Room for both objects in one block: with 8-byte pointers FullFile takes 16 bytes, so if the
    // default layer asks for 120, SQLite allocates 136. xOpen relies on this when it places the
    // real file behind the wrapper.
    fullVfs.szOsFile = static_cast<int>(sizeof(FullFile)) + realVfs->szOsFile;
    fullVfs.xOpen = [](sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int openFlags, int* opened) {
        auto* ff = reinterpret_cast<FullFile*>(f);
        ff->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(f) + sizeof(FullFile));
        const int rc = realVfs->xOpen(realVfs, name, ff->real, openFlags, opened);
        if (rc != SQLITE_OK || !ff->real->pMethods) {
            // SQLite calls xClose after a failed open too if pMethods is set, so it must be null
            // here.
            ff->base.pMethods = nullptr;
            return rc;
        }
        // The default layer's methods are known only once it has opened a file, so the table is
        // built here. Copying it first keeps iVersion, which tells SQLite which of the later
        // methods exist. The lambdas capture nothing because they must convert to plain C function
        // pointers.
        if (!realMethods) {
            realMethods = ff->real->pMethods;
            fullMethods = *realMethods;
            fullMethods.xClose = [](sqlite3_file* file) {
                return realOf(file)->pMethods->xClose(realOf(file));
            };
            fullMethods.xRead = [](sqlite3_file* file, void* buf, int n, sqlite3_int64 at) {
                return realOf(file)->pMethods->xRead(realOf(file), buf, n, at);
            };
            fullMethods.xWrite = [](sqlite3_file* file, const void* buf, int n, sqlite3_int64 at) {
                // The only call that looks at the flag. Reads, locks and syncs go on working, so a
                // store can still open and read a good file while its writes fail.
                return full ? SQLITE_FULL : realOf(file)->pMethods->xWrite(realOf(file), buf, n, at);
            };
            fullMethods.xTruncate = [](sqlite3_file* file, sqlite3_int64 size) {
                return realOf(file)->pMethods->xTruncate(realOf(file), size);
            };
            fullMethods.xSync = [](sqlite3_file* file, int flags) {
                return realOf(file)->pMethods->xSync(realOf(file), flags);
            };
            fullMethods.xFileSize = [](sqlite3_file* file, sqlite3_int64* size) {
                return realOf(file)->pMethods->xFileSize(realOf(file), size);
            };
            fullMethods.xLock = [](sqlite3_file* file, int l) {
                return realOf(file)->pMethods->xLock(realOf(file), l);
            };
            fullMethods.xUnlock = [](sqlite3_file* file, int l) {
                return realOf(file)->pMethods->xUnlock(realOf(file), l);
            };
            fullMethods.xCheckReservedLock = [](sqlite3_file* file, int* out) {
                return realOf(file)->pMethods->xCheckReservedLock(realOf(file), out);
            };
            fullMethods.xFileControl = [](sqlite3_file* file, int op, void* arg) {
                return realOf(file)->pMethods->xFileControl(realOf(file), op, arg);
            };
            fullMethods.xSectorSize = [](sqlite3_file* file) {
                return realOf(file)->pMethods->xSectorSize(realOf(file));
            };
            fullMethods.xDeviceCharacteristics = [](sqlite3_file* file) {
                return realOf(file)->pMethods->xDeviceCharacteristics(realOf(file));
            };
            fullMethods.xShmMap = [](sqlite3_file* file, int pg, int sz, int extend, void volatile** out) {
                return realOf(file)->pMethods->xShmMap(realOf(file), pg, sz, extend, out);
            };
            fullMethods.xShmLock = [](sqlite3_file* file, int off, int n, int flags) {
                return realOf(file)->pMethods->xShmLock(realOf(file), off, n, flags);
            };
            fullMethods.xShmBarrier = [](sqlite3_file* file) {
                realOf(file)->pMethods->xShmBarrier(realOf(file));
            };
            fullMethods.xShmUnmap = [](sqlite3_file* file, int del) {
                return realOf(file)->pMethods->xShmUnmap(realOf(file), del);
            };
            fullMethods.xFetch = [](sqlite3_file* file, sqlite3_int64 at, int n, void** out) {
                return realOf(file)->pMethods->xFetch(realOf(file), at, n, out);
            };
            fullMethods.xUnfetch = [](sqlite3_file* file, sqlite3_int64 at, void* p) {
                return realOf(file)->pMethods->xUnfetch(realOf(file), at, p);
            };
        }
        ff->base.pMethods = &fullMethods;
        return SQLITE_OK;
    };
    // The 0 keeps this from becoming the default layer: seed() and the reopening checks, which do
    // not name it, are untouched by full.
    sqlite3_vfs_register(&fullVfs, 0);
}

class StoreRobustness : public ::testing::Test {
protected:
    void SetUp() override {
        registerFullVfs();
        full = false;
        // Process id and test name keep tests that run at the same time out of each other's
        // folders.
        dir_ = fs::temp_directory_path() / ("kestrune-robust-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        // The flag is global and a failed ASSERT can leave a test early, so it is cleared here
        // too.
        full = false;
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    fs::path file() const { return dir_ / "progress.db"; }
    // Files next to the store that are neither it nor its side files.
    std::vector<std::string> strays() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir_)) {
            const std::string n = e.path().filename().string();
            // Searching with rfind from position 0 is a prefix test: elsewhere.db-wal is skipped,
            // while a copy named progress.db.foreign-1 would be listed.
            if (n != "progress.db" && n != "progress.db-wal" && n != "progress.db-shm" &&
                n != "elsewhere.db" && n.rfind("elsewhere.db-", 0) != 0) {
                out.push_back(n);
            }
        }
        return out;
    }
    // The store is closed on return, so what follows starts from a finished file. A failed ASSERT
    // in here leaves only seed(), not the test that called it.
    void seed(std::initializer_list<std::pair<std::string_view, std::int32_t>> values) {
        auto s = eng::Store::open(file(), nullptr);
        ASSERT_TRUE(s->write(values));
    }

    fs::path dir_;
    eng::Log log_;
};

eng::Store::Options background(std::string vfs = {}) {
    eng::Store::Options o;
    o.background = true;
    o.vfs = std::move(vfs);
    return o;
}

} // namespace

TEST_F(StoreRobustness, AFullDiskKeepsProgressInMemoryRetriesAndLosesNothingOnceThereIsRoom) {
    seed({{"score", 500}, {"levelunlock", 3}});
    // Full from the start: the good file is read, not set aside.
    full = true;
    auto s = eng::Store::open(file(), &log_, background("kestrune-full"));
    EXPECT_EQ(s->read("score"), 500);
    EXPECT_EQ(s->read("levelunlock"), 3);
    for (int i = 1; i <= 600; ++i) {
        // Purchases as the game makes them, more than the writer's queue holds.
        EXPECT_TRUE(s->write({{"score", 500 - i}, {"owned", i}}));
    }
    // The loop ends with score at 500 - 600 = -100 and owned at 600. This write replaces the score
    // but not owned, so the reopened file must give 9000, 600 and 4.
    EXPECT_TRUE(s->write({{"levelunlock", 4}, {"score", 9000}}));
    // The writes above returned true without reaching the disk; sync() is what brings out the
    // failure, so the checks of health, notice and log come after it.
    EXPECT_FALSE(s->sync());
    EXPECT_EQ(s->health(), eng::Store::Health::Full);
    EXPECT_NE(s->takeNotice().find("disk is full"), std::string::npos);
    EXPECT_TRUE(log_.contains("store: cannot write progress.db"));
    EXPECT_GT(s->unsaved(), 0u);
    EXPECT_EQ(s->read("score"), 9000);
    EXPECT_TRUE(strays().empty());

    full = false;
    EXPECT_TRUE(s->sync());
    EXPECT_EQ(s->health(), eng::Store::Health::Saving);
    EXPECT_EQ(s->takeNotice(), "Progress is saved again");
    EXPECT_EQ(s->unsaved(), 0u);
    // Closed first and reopened without the failing layer, so the values below come from the file
    // and not from this store's memory.
    s.reset();
    auto again = eng::Store::open(file(), nullptr);
    EXPECT_EQ(again->read("score"), 9000);
    EXPECT_EQ(again->read("owned"), 600);
    EXPECT_EQ(again->read("levelunlock"), 4);
    EXPECT_TRUE(again->setAside().empty());
}

// Without the background option write() itself gives the outcome: false while the disk is full,
// though the new value is already what read() returns.
TEST_F(StoreRobustness, AWaitingWriteTellsItsCallerAndIsKept) {
    seed({{"score", 1}});
    auto s = eng::Store::open(file(), &log_, [] {
        eng::Store::Options o;
        o.vfs = "kestrune-full";
        return o;
    }());
    full = true;
    EXPECT_FALSE(s->write("score", 2));
    EXPECT_EQ(s->read("score"), 2);
    full = false;
    EXPECT_TRUE(s->write("score", 3));
    s.reset();
    EXPECT_EQ(eng::Store::open(file(), nullptr)->read("score"), 3);
}

TEST_F(StoreRobustness, AFileLockedByAnotherProcessIsWaitedForAndNeverSetAside) {
    seed({{"score", 70}, {"purched2", 1}});
    const std::string before = bytesOf(file());
    struct Case {
        const char* what;
        bool releaseDuringOpen; // else the lock outlasts the open's wait
    };
    for (const Case c : {Case{"at start-up, briefly", true}, Case{"at start-up, for long", false}}) {
        SCOPED_TRACE(c.what);
        log_.clear();
        auto holder = std::make_unique<LockHolder>(file());
        std::unique_ptr<eng::Store> s;
        eng::Store::Options o = background();
        // 5000 ms outlasts the short hold. 50 ms runs out with the lock still held, because that
        // case releases it only after the store has been opened and written.
        o.lockWaitMs = c.releaseDuringOpen ? 5000 : 50;
        if (c.releaseDuringOpen) {
            // The open may block on the lock, so it runs on its own thread while this one releases
            // it. s may be read only after the join.
            std::thread opener([&] { s = eng::Store::open(file(), &log_, o); });
            holder->release();
            opener.join();
            EXPECT_EQ(s->health(), eng::Store::Health::Saving);
        } else {
            s = eng::Store::open(file(), &log_, o);
            EXPECT_EQ(s->health(), eng::Store::Health::Waiting);
            EXPECT_TRUE(log_.contains("is locked by another program"));
        }
        EXPECT_EQ(s->read("score"), 70);
        EXPECT_EQ(s->read("purched2"), 1);
        EXPECT_TRUE(s->write({{"score", 20}, {"purched3", 1}}));
        // Does nothing in the brief case, where the holder is already gone. In the long case this
        // is what lets sync() succeed.
        holder->release();
        EXPECT_TRUE(s->sync());
        s.reset();
        auto again = eng::Store::open(file(), nullptr);
        EXPECT_EQ(again->read("score"), 20);
        EXPECT_EQ(again->read("purched3"), 1);
        EXPECT_EQ(again->read("purched2"), 1);
        EXPECT_TRUE(strays().empty());
        again.reset();
        // Puts back the starting values for the next case; purched2 was never changed.
        seed({{"score", 70}, {"purched3", 0}});
    }
    (void)before;
}

TEST_F(StoreRobustness, ALockTakenDuringPlayHoldsWritesBackUntilItIsGone) {
    seed({{"score", 5}});
    auto s = eng::Store::open(file(), &log_, background());
    // Taken after the open and not exclusive, so only other writers are shut out. The row the
    // holder inserts is rolled back on release.
    LockHolder holder(file(), false);
    for (int i = 1; i <= 300; ++i) {
        EXPECT_TRUE(s->write({{"score", 5 + i}, {"owned", i}}));
    }
    EXPECT_FALSE(s->sync());
    EXPECT_EQ(s->health(), eng::Store::Health::Waiting);
    // The last round wrote 5 + 300, served from memory while the file still holds 5.
    EXPECT_EQ(s->read("score"), 305);
    holder.release();
    EXPECT_TRUE(s->flush());
    s.reset();
    auto again = eng::Store::open(file(), nullptr);
    EXPECT_EQ(again->read("score"), 305);
    EXPECT_EQ(again->read("owned"), 300);
    EXPECT_TRUE(strays().empty());
}

TEST_F(StoreRobustness, ASymbolicLinkIsNeitherFollowedNorMoved) {
    const fs::path target = dir_ / "elsewhere.db";
    {
        auto s = eng::Store::open(target, nullptr);
        s->write("score", 42);
    }
    // Read after the store above has closed, so the bytes are settled before they serve as the
    // reference.
    const std::string before = bytesOf(target);
    fs::create_symlink(target, file());
    auto s = eng::Store::open(file(), &log_, background());
    EXPECT_FALSE(s->persistent());
    EXPECT_EQ(s->health(), eng::Store::Health::MemoryOnly);
    // In memory only, write() and flush() still report success; the byte comparison below shows
    // that nothing went through the link.
    EXPECT_TRUE(s->write("score", 1));
    EXPECT_TRUE(s->flush());
    s.reset();
    EXPECT_TRUE(fs::is_symlink(file()));
    EXPECT_EQ(bytesOf(target), before);
    EXPECT_TRUE(strays().empty());
    EXPECT_TRUE(log_.contains("progress.db is a symbolic link"));
}

TEST_F(StoreRobustness, AReadOnlyFileShowsTheSavedProgressAndSaysChangesWillNotBeKept) {
    // A read-only file system binds everyone, root too; without the right to mount, permissions do.
    const bool mounted = ::mount("tmpfs", dir_.c_str(), "tmpfs", 0, "size=1m,mode=0700") == 0;
    if (!mounted && ::geteuid() == 0) {
        GTEST_SKIP() << "running as root without the right to mount";
    }
    // Must come after the mount, which hides whatever the folder held before, and before the file
    // is made read-only.
    seed({{"score", 250}, {"levelunlock", 6}});
    const std::string before = bytesOf(file());
    if (mounted) {
        ASSERT_EQ(::mount("tmpfs", dir_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=1m"), 0);
    } else {
        fs::permissions(file(), fs::perms::owner_read);
        fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
    }
    {
        auto s = eng::Store::open(file(), &log_, background());
        EXPECT_EQ(s->read("score"), 250);
        EXPECT_EQ(s->read("levelunlock"), 6);
        EXPECT_EQ(s->health(), eng::Store::Health::ReadOnly);
        EXPECT_NE(s->takeNotice().find("changes will not be kept"), std::string::npos);
        EXPECT_TRUE(s->write("score", 260));
        EXPECT_EQ(s->read("score"), 260);
        EXPECT_TRUE(s->flush());
    }
    EXPECT_EQ(bytesOf(file()), before);
    EXPECT_TRUE(strays().empty());
    if (mounted) {
        ::umount(dir_.c_str());
    } else {
        // Without write permission on the folder, TearDown() could not delete the files in it.
        fs::permissions(dir_, fs::perms::owner_all);
    }
}

TEST_F(StoreRobustness, AReallyFullFileSystemLosesNothingOnceRoomIsMade) {
    if (::mount("tmpfs", dir_.c_str(), "tmpfs", 0, "size=256k,mode=0700") != 0) {
        GTEST_SKIP() << "no right to mount a small file system here";
    }
    seed({{"score", 800}});
    // Fill what is left.
    {
        std::ofstream ballast(dir_ / "ballast", std::ios::binary);
        const std::string block(4096, 'b');
        // Writes until the stream fails: 256k holds at most 64 blocks of 4096 bytes, fewer with
        // the store's file already there.
        while (ballast.write(block.data(), static_cast<std::streamsize>(block.size()))) {
        }
    }
    {
        auto s = eng::Store::open(file(), &log_, background());
        EXPECT_EQ(s->read("score"), 800);
        for (int i = 0; i < 400; ++i) {
            // Keys of 104 to 106 bytes make 400 rows need over 40 KB of new space, which the
            // filled file system cannot give.
            s->write("key" + std::to_string(i) + std::string(100, 'k'), i);
        }
        s->write({{"score", 1}, {"purched4", 1}});
        EXPECT_FALSE(s->sync());
        EXPECT_EQ(s->health(), eng::Store::Health::Full);
        fs::remove(dir_ / "ballast");
        EXPECT_TRUE(s->flush());
    }
    auto again = eng::Store::open(file(), nullptr);
    EXPECT_EQ(again->read("score"), 1);
    EXPECT_EQ(again->read("purched4"), 1);
    EXPECT_EQ(again->read("key399" + std::string(100, 'k')), 399);
    EXPECT_TRUE(again->setAside().empty());
    // An open file would keep the file system busy and make the unmount fail.
    again.reset();
    ::umount(dir_.c_str());
}

TEST_F(StoreRobustness, AnOpenWritesNothingToAFileThatIsAlreadyOurs) {
    seed({{"score", 3}});
    { eng::Store::open(file(), nullptr)->flush(); }
    const std::string before = bytesOf(file());
    {
        // Another program in the middle of a write: an open that only reads does not need to wait.
        LockHolder writer(file(), false);
        eng::Store::Options o;
        // With so short a wait, an open that needed the write lock would give up and not report
        // Saving.
        o.lockWaitMs = 1;
        auto s = eng::Store::open(file(), &log_, o);
        EXPECT_EQ(s->health(), eng::Store::Health::Saving);
        EXPECT_EQ(s->read("score"), 3);
        EXPECT_FALSE(log_.contains("store:"));
        s.reset();
    }
    EXPECT_EQ(bytesOf(file()), before);
}

TEST_F(StoreRobustness, ValuesOfTheWrongTypeAreReportedByKey) {
    seed({{"score", 1}});
    // SQLite keeps 'lots' as text and 3.5 as a fraction even in an INTEGER column, and its
    // integers have 64 bits, so 99999999999 fits although it is above 2147483647.
    sql(file(), "INSERT OR REPLACE INTO progress VALUES('score', 'lots'), ('levelunlock', 3.5), "
                "('fiif', 99999999999), ('players', 2)");
    auto s = eng::Store::open(file(), &log_);
    // A value that cannot be used reads as 0; its neighbour players is still read and the file
    // stays in place.
    EXPECT_EQ(s->read("score"), 0);
    EXPECT_EQ(s->read("players"), 2);
    EXPECT_TRUE(log_.contains("the value of 'score' is text, not a whole number"));
    EXPECT_TRUE(log_.contains("the value of 'levelunlock' is a fraction"));
    EXPECT_TRUE(log_.contains("the value of 'fiif' is 99999999999, outside the 32-bit range"));
    EXPECT_TRUE(s->setAside().empty());
}

// The child: purchases in the background, acknowledged by sync(), until it is killed.
[[noreturn]] static void backgroundPurchases(const fs::path& file, int ack) {
    auto s = eng::Store::open(file, nullptr, background());
    for (;;) {
        const std::int32_t i = s->read("purchases") + 1;
        // One call for all three keys, since the parent checks that they land together: purchase 3
        // gives score 99970 and owned 3.
        s->write({{"purchases", i}, {"score", 100000 - 10 * i}, {"owned", i}});
        // The number is sent only after sync() has succeeded, so whatever the parent receives must
        // survive the kill. A failed send exits with 4, which the parent notices because it
        // expects death by signal.
        if (i % 3 == 0 && s->sync() && ::write(ack, &i, sizeof i) != static_cast<ssize_t>(sizeof i)) {
            _exit(4);
        }
    }
}

TEST_F(StoreRobustness, KilledDuringBackgroundWritesNothingSyncedAndNoHalfPurchaseIsLost) {
    std::mt19937 rng(99);
    std::int32_t acknowledged = 0;
    for (int round = 0; round < 200; ++round) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            backgroundPurchases(file(), fds[1]);
        }
        ::close(fds[1]);
        // The wait ends at the first acknowledgement or after 0 to 10 ms, so the kills land at
        // varying points of the child's work.
        pollfd p{fds[0], POLLIN, 0};
        ::poll(&p, 1, std::uniform_int_distribution<int>(0, 10)(rng));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
        ::fcntl(fds[0], F_SETFL, O_NONBLOCK);
        std::int32_t v = 0;
        // Empties the pipe without blocking and keeps the highest number sent before the kill.
        while (::read(fds[0], &v, sizeof v) == static_cast<ssize_t>(sizeof v)) {
            acknowledged = std::max(acknowledged, v);
        }
        ::close(fds[0]);
        auto s = eng::Store::open(file(), nullptr);
        ASSERT_TRUE(s->setAside().empty()) << "round " << round;
        const std::int32_t n = s->read("purchases");
        // More than was acknowledged is fine: with 6 acknowledged, finding 8 passes and finding 5
        // fails.
        ASSERT_GE(n, acknowledged) << "round " << round << ": an acknowledged purchase was lost";
        ASSERT_EQ(s->read("owned"), n) << "round " << round << ": half a purchase";
        // Before the first purchase there is no score in the file, so it reads 0 and not 100000.
        ASSERT_EQ(s->read("score"), n == 0 ? 0 : 100000 - 10 * n) << "round " << round;
        // What this open found is on disk, so later rounds may not fall below it; the next child
        // counts on from there.
        acknowledged = n;
    }
    // Guards against a run in which no child lived long enough to save anything, which would pass
    // the checks above emptily.
    EXPECT_GT(acknowledged, 0);
}
