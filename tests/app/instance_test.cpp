// The game as a process: a second copy on one data directory, stop signals, bad paths.
#include "../engine/store_files.hpp"
#include "engine/store.hpp"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Runs the game binary as a child process and judges it from outside, by its exit status or
// signal, its output and the files it leaves. A test that only needs the result calls run, which
// is start followed by finish. One that must act while the game lives calls start, polls for a
// lock, sends a signal and then calls finish, which reaps the child and reads its log. The fixture
// gives each test its own directory for scripts, logs and data, and removes it afterwards.
struct Exit {
    int code = -1;   // the exit status, -1 when killed
    int signal = 0;  // the signal that ended it
    std::string out; // stdout and stderr
};

// The game, started with `args` (and TMPDIR, HOME when given); its output goes to `log`.
pid_t start(const std::vector<std::string>& args, const fs::path& log, const std::string& tmpdir = {}) {
    // From here two processes run this function. The child ends in execv or _exit and never
    // returns to the test; only the parent reaches the return.
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Truncating lets a test reuse one log name and still read only the latest run. Both
        // streams share this one descriptor's offset, so stdout and stderr append to each other
        // instead of overwriting.
        const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, 1);
        ::dup2(fd, 2);
        // Set after the fork, so only the child sees it and the test process keeps its own TMPDIR.
        // An empty string leaves the inherited value alone.
        if (!tmpdir.empty()) {
            ::setenv("TMPDIR", tmpdir.c_str(), 1);
        }
        // By convention the first argument is the program itself. execv takes pointers to
        // non-const char, hence the casts; they point into `args`, which outlives the call.
        std::vector<char*> argv{const_cast<char*>(KESTRUNE_BINARY)};
        for (const std::string& a : args) {
            argv.push_back(const_cast<char*>(a.c_str()));
        }
        // execv finds the end of the list by this null pointer, so it must be pushed last.
        argv.push_back(nullptr);
        ::execv(KESTRUNE_BINARY, argv.data());
        // Reached only if execv failed. _exit skips the exit handlers and stdio buffers copied
        // from the test process, which exit would run and flush a second time.
        _exit(127);
    }
    return pid;
}

Exit finish(pid_t pid, const fs::path& log) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    Exit e;
    // Just one of the two fields gets set. A game that catches SIGTERM and exits by itself gives
    // code 143 and signal 0; one killed by SIGKILL gives code -1 and signal 9.
    if (WIFEXITED(status)) {
        e.code = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        e.signal = WTERMSIG(status);
    }
    // Read only after waitpid has returned, when the child can write no more, so the text is
    // complete.
    std::ifstream in(log);
    e.out.assign(std::istreambuf_iterator<char>(in), {});
    return e;
}

// The same log path must go to both calls: start has the child write it and finish reads it back.
Exit run(const std::vector<std::string>& args, const fs::path& log, const std::string& tmpdir = {}) {
    return finish(start(args, log, tmpdir), log);
}

// Waits (for a condition, not a time) until the game holds the directory's lock.
bool waitForLock(const fs::path& dir, pid_t pid) {
    // Up to 3000 tries with 10 ms between them bound the wait at roughly 30 seconds.
    for (int i = 0; i < 3000; ++i) {
        // Opened without O_CREAT, so the test never makes the lock file itself; until the file
        // exists the open fails and the loop goes on.
        const int fd = ::open((dir / "kestrune.lock").c_str(), O_RDONLY);
        if (fd >= 0) {
            // flock locks belong to an open file, so this separate open conflicts with one held by
            // the game. EWOULDBLOCK tells a held lock from other errors. If the lock was free, the
            // probe has just taken it, and the close below gives it back.
            const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
            ::close(fd);
            if (held) {
                return true;
            }
        }
        int status = 0;
        // A game that has already ended will never take the lock, so the wait stops early. This
        // also reaps the child, and a later finish can then no longer learn its real status.
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

class Instance : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together keep tests apart when several test processes run at
        // once.
        dir_ = fs::temp_directory_path() / ("kestrune-instance-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids come round again, so a directory left by an earlier run may have this very
        // name.
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "data");
        fs::create_directories(dir_ / "tmp");
        // A run long enough to be found running: it writes first, then plays for hours.
        std::ofstream(dir_ / "long.scn")
            << "store score 777\nstore purched2 1\nscene MainMenu\nrepeat 20\nseconds "
               "3600\nend\n";
        // Expects the score that long.scn stores, so it passes only on a directory where that
        // value was kept.
        std::ofstream(dir_ / "short.scn") << "expect store score 777\n";
    }
    void TearDown() override {
        // The overload with an error code does not throw, so a failed clean-up cannot fail the
        // test.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::string data() const { return (dir_ / "data").string(); }
    fs::path dir_;
};

} // namespace

TEST_F(Instance, ASecondCopyOnOneDataDirectoryIsTurnedAwayAndTheFirstKeepsEverything) {
    // Two signals the game can catch and one it cannot, each with a full round of its own.
    for (const int stop : {SIGTERM, SIGINT, SIGKILL}) {
        SCOPED_TRACE(stop);
        // Without this, the keys from the previous round would satisfy the wait for the first
        // write at once.
        fs::remove_all(dir_ / "data");
        const pid_t first =
            start({"--headless", "--script", (dir_ / "long.scn").string(), "--data-dir", data()},
                  dir_ / "first.log");
        ASSERT_TRUE(waitForLock(dir_ / "data", first));
        // ...and has written its first keys (the writer thread commits them as the frames run).
        bool written = false;
        for (int i = 0; i < 3000 && !written; ++i) {
            if (fs::exists(dir_ / "data" / "progress.db")) {
                // purched2 is the second of the two store commands in long.scn, and a fresh
                // directory does not hold it, so reading 1 shows that this run's writes have
                // reached the file.
                written = eng::Store::open(dir_ / "data" / "progress.db", nullptr)->read("purched2") == 1;
            }
            if (!written) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
        ASSERT_TRUE(written);

        const Exit second =
            run({"--headless", "--script", (dir_ / "short.scn").string(), "--data-dir", data()},
                dir_ / "second.log");
        // The script's own result would not be 2 here: a failed expectation exits with 1 and a
        // pass with 0. So 2 means the copy was turned away.
        EXPECT_EQ(second.code, 2) << second.out;
        EXPECT_NE(second.out.find("another kestrune is already playing from " + data()), std::string::npos)
            << second.out;

        ::kill(first, stop);
        const Exit done = finish(first, dir_ / "first.log");
        // SIGKILL cannot be caught, so the parent sees the signal itself. For the others the game
        // exits by itself with 128 plus the number: 143 for SIGTERM, 130 for SIGINT.
        if (stop == SIGKILL) {
            EXPECT_EQ(done.signal, SIGKILL);
        } else {
            // Stopped as asked: it finished its frame and saved.
            EXPECT_EQ(done.code, 128 + stop) << done.out;
            EXPECT_NE(done.out.find("stopped by a signal"), std::string::npos) << done.out;
            // A missing log and an empty one both pass. The existence check comes first because
            // file_size throws on a missing file.
            EXPECT_FALSE(fs::exists(dir_ / "data" / "progress.db-wal") &&
                         fs::file_size(dir_ / "data" / "progress.db-wal") > 0)
                << "the log was not folded in";
        }
        // The lock went with it, however it ended; what it wrote before the frames is there.
        const Exit after =
            run({"--headless", "--script", (dir_ / "short.scn").string(), "--data-dir", data()},
                dir_ / "after.log");
        // After SIGKILL the game had no chance to finish saving, so only the lock is checked: any
        // status but 2 means the new copy was let in. After a clean stop the score must be there
        // too.
        if (stop == SIGKILL) {
            EXPECT_NE(after.code, 2) << after.out;
        } else {
            EXPECT_EQ(after.code, 0) << after.out;
        }
    }
}

// No --data-dir is given, so the game makes a directory of its own under TMPDIR, which points at
// the fixture's empty tmp.
TEST_F(Instance, AStoppedRunRemovesItsTemporaryDirectory) {
    const pid_t pid = start({"--headless", "--script", (dir_ / "long.scn").string()}, dir_ / "run.log",
                            (dir_ / "tmp").string());
    // Its directory appears, private, and holds the lock.
    fs::path scratch;
    for (int i = 0; i < 3000 && scratch.empty(); ++i) {
        // The directory's name is not known beforehand, so each entry that appears is tried until
        // the game holds a lock in one.
        for (const auto& e : fs::directory_iterator(dir_ / "tmp")) {
            if (waitForLock(e.path(), pid)) {
                scratch = e.path();
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_FALSE(scratch.empty());
    // rfind with position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(scratch.filename().string().rfind("kestrune-run-", 0), 0u);
    // Mode 0700: all rights for the owner and none for group or others.
    EXPECT_EQ(fs::status(scratch).permissions() & fs::perms::all, fs::perms::owner_all);
    ::kill(pid, SIGTERM);
    const Exit e = finish(pid, dir_ / "run.log");
    EXPECT_EQ(e.code, 128 + SIGTERM) << e.out;
    // Looks at the whole of tmp, not just the scratch directory, so any other leftover fails as
    // well.
    EXPECT_TRUE(fs::is_empty(dir_ / "tmp"));
}

TEST_F(Instance, BadPathsAreOneClearLineAndANonZeroExit) {
    std::ofstream(dir_ / "plainfile") << "x";
    std::ofstream(dir_ / "nohash.replay")
        << "{\"autoplay\":true,\"build\":\"kestrune "
           "0.1.0\",\"fighter\":0,\"level\":1,\"replay\":1,\"seed\":1,"
           "\"store\":{}}\n{\"a\":{},\"b\":[],\"dt\":12000000,\"f\":1,\"k\":[],\"t\":[]}\n";
    const std::string header = "{\"replay\":1,\"build\":\"x\",\"seed\":1}\n";
    const std::string frame = "{\"dt\":12000000,\"k\":[],\"t\":[]}\n";
    std::ofstream(dir_ / "hashonly.replay") << header << "{\"after\":1,\"hash\":\"0000000000000000\"}\n";
    std::ofstream(dir_ / "longhash.replay")
        << header << frame << "{\"after\":1,\"hash\":\"00000000000000000\"}\n";
    // 1e30 is far above the largest 64-bit value, about 1.8e19, so it must be refused rather than
    // converted.
    std::ofstream(dir_ / "hugeseed.replay") << "{\"replay\":1,\"seed\":1e30}\n" << frame;
    std::ofstream(dir_ / "hugedt.replay") << header << "{\"dt\":1e30}\n";
    // `says` is a part of the expected message, not the whole of it. An empty `tmpdir` leaves
    // TMPDIR as inherited.
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string tmpdir;
        std::string says;
    };
    const Case cases[] = {
        {"a directory as the script",
         {"--headless", "--script", dir_.string()},
         "",
         "a directory, not a file"},
        {"a directory as the replay",
         {"--headless", "--replay", dir_.string()},
         "",
         "a directory, not a file"},
        {"an empty data directory", {"--headless", "--autoplay", "--data-dir", ""}, "", "not an empty path"},
        {"a file as TMPDIR",
         {"--headless", "--script", (dir_ / "short.scn").string()},
         (dir_ / "plainfile").string(),
         "no usable temporary directory"},
        {"a file as the data directory",
         {"--headless", "--script", (dir_ / "short.scn").string(), "--data-dir",
          (dir_ / "plainfile").string()},
         "",
         "as the data directory"},
        {"a replay without hashes",
         {"--headless", "--replay", (dir_ / "nohash.replay").string()},
         "",
         "holds no state hashes"},
        {"a replay whose one hash no frame reaches",
         {"--headless", "--replay", (dir_ / "hashonly.replay").string()},
         "",
         "line 2: a state hash after frame 1, but the replay has 0 frames"},
        {"a hash of 17 digits",
         {"--headless", "--replay", (dir_ / "longhash.replay").string()},
         "",
         "line 3: field 'hash' must be 16 hexadecimal digits, not '00000000000000000'"},
        {"a seed past 64 bits",
         {"--headless", "--replay", (dir_ / "hugeseed.replay").string()},
         "",
         "line 1: field 'seed' must be a whole number from 0 to 18446744073709551615"},
        {"a frame that lasts 1e30",
         {"--headless", "--replay", (dir_ / "hugedt.replay").string()},
         "",
         "line 2: field 'dt' must be a whole number from 1 to 720000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Exit e = run(c.args, dir_ / "bad.log", c.tmpdir);
        // Checked apart from the code, so a crash shows up as a signal and not merely as a wrong
        // status.
        EXPECT_EQ(e.signal, 0) << e.out;
        EXPECT_EQ(e.code, 2) << e.out;
        EXPECT_NE(e.out.find(c.says), std::string::npos) << e.out;
        // One newline in stdout and stderr together: the message is a whole line and nothing else
        // is printed around it.
        EXPECT_EQ(std::count(e.out.begin(), e.out.end(), '\n'), 1) << e.out;
    }
    // The same file that was refused above for having no hashes plays to the end once --unchecked
    // is given.
    const Exit asked =
        run({"--headless", "--replay", (dir_ / "nohash.replay").string(), "--unchecked"}, dir_ / "ok.log");
    EXPECT_EQ(asked.code, 0) << asked.out;
    EXPECT_NE(asked.out.find("0 state hashes match"), std::string::npos) << asked.out;
}

// A script that would run nothing proves nothing; one nested past the limit is refused at its line.
TEST_F(Instance, AScriptThatRunsNoCommandOrNestsTooDeepFails) {
    std::string deep;
    for (int i = 0; i < 50000; ++i) {
        deep += "repeat 1\n";
    }
    deep += "frames 1\n";
    for (int i = 0; i < 50000; ++i) {
        deep += "end\n";
    }
    const std::pair<std::string, std::string> cases[] = {
        {"", "FAIL the script holds no command, only blank lines or comments"},
        {"# a comment\n\n   \n# another\n", "FAIL the script holds no command"},
        {"repeat 0\nframes 1\nend\n", "FAIL the script ran no command"},
        {deep, "FAIL line 65: repeats nest more than 64 deep"},
    };
    for (const auto& [text, says] : cases) {
        SCOPED_TRACE(says);
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the game starts.
        std::ofstream(dir_ / "bad.scn", std::ios::trunc) << text;
        const Exit e = run({"--headless", "--script", (dir_ / "bad.scn").string()}, dir_ / "bad.log");
        EXPECT_EQ(e.signal, 0) << e.out;
        // A script that fails exits with 1, unlike the 2 given for a path or file the game cannot
        // use.
        EXPECT_EQ(e.code, 1) << e.out;
        EXPECT_NE(e.out.find(says), std::string::npos) << e.out;
        EXPECT_NE(e.out.find("0 passed, 1 failed"), std::string::npos) << e.out;
    }
}

// Another program holds the progress file through the end of a run: the run waits a bounded time
// saying why, then says what is not saved and exits 3; the next start saves it.
TEST_F(Instance, ChangesALockKeptOutAreSaidWithExitThreeAndSavedAtTheNextStart) {
    { eng::Store::open(dir_ / "data" / "progress.db", nullptr)->write("score", 5); }
    // The write above sets only the score, so neither of these keys comes from it.
    std::ofstream(dir_ / "check.scn") << "expect store players 2\nexpect store purched2 1\n";
    {
        // Lives until the end of this block, so the file is held for the whole autoplay run and
        // free again before the next start.
        store_files::LockHolder other(dir_ / "data" / "progress.db", false);
        const Exit e =
            run({"--headless", "--autoplay", "--fighter", "2", "--data-dir", data()}, dir_ / "run.log");
        EXPECT_EQ(e.code, 3) << e.out;
        EXPECT_NE(e.out.find("progress is still being saved: the file is locked by another program"),
                  std::string::npos)
            << e.out;
        EXPECT_NE(
            e.out.find("changes could not be saved: the file is locked by another program; they are kept in "
                       "progress.db-pending and saved at the next start"),
            std::string::npos)
            << e.out;
        // A win is never told as saved before it is.
        if (e.out.find("won level") != std::string::npos) {
            // Whether the run wins is left open; only if it reports a win must that line also say
            // the win is not saved yet.
            EXPECT_NE(e.out.find("(not saved yet: the file is locked by another program)"),
                      std::string::npos);
        }
        EXPECT_TRUE(fs::exists(dir_ / "data" / "progress.db-pending"));
    }
    const Exit next = run({"--headless", "--script", (dir_ / "check.scn").string(), "--data-dir", data()},
                          dir_ / "next.log");
    EXPECT_EQ(next.code, 0) << next.out;
    // Once the changes are in the progress file the pending file must go.
    EXPECT_FALSE(fs::exists(dir_ / "data" / "progress.db-pending"));
    const Exit help = run({"--help"}, dir_ / "help.log");
    EXPECT_NE(help.out.find("3 when changes to the progress could not be saved"), std::string::npos)
        << help.out;
}

// A link on the way to the data directory (a home that is a link, say) is the player's choice.
TEST_F(Instance, ADataDirectoryReachedThroughALinkKeepsAndShowsProgress) {
    fs::create_directories(dir_ / "x" / "real");
    // The relative target is resolved from the link's own directory, so it leads to x/real.
    fs::create_directory_symlink("real", dir_ / "x" / "link");
    std::ofstream(dir_ / "win.scn") << "store levelunlock 3\n";
    std::ofstream(dir_ / "won.scn") << "expect store levelunlock 3\n";
    // Written through the real path and read back through the link, so both names must lead to the
    // same progress.
    const Exit wrote = run(
        {"--headless", "--script", (dir_ / "win.scn").string(), "--data-dir", (dir_ / "x" / "real").string()},
        dir_ / "a.log");
    ASSERT_EQ(wrote.code, 0) << wrote.out;
    const Exit read = run(
        {"--headless", "--script", (dir_ / "won.scn").string(), "--data-dir", (dir_ / "x" / "link").string()},
        dir_ / "b.log");
    EXPECT_EQ(read.code, 0) << read.out;
    EXPECT_EQ(read.out.find("cannot be saved"), std::string::npos) << read.out;
}

// With no lock file in a directory it may not write, a game still holds the directory itself.
TEST_F(Instance, AReadOnlyDataDirectoryStillTurnsASecondGameAway) {
    const fs::path ro = dir_ / "ro";
    fs::create_directories(ro);
    // Mounting needs privileges, and without them the test is skipped. A read-only mount stops
    // even root, whom plain permission bits would not.
    if (::mount("tmpfs", ro.c_str(), "tmpfs", 0, "size=1m,mode=0700") != 0) {
        GTEST_SKIP() << "no right to mount a small file system here";
    }
    { eng::Store::open(ro / "progress.db", nullptr)->write("score", 777); }
    // The score has to be written before this point, and the store closed: a file system with a
    // file open for writing refuses to turn read-only.
    ASSERT_EQ(::mount("tmpfs", ro.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=1m"), 0);
    const pid_t first =
        start({"--headless", "--script", (dir_ / "long.scn").string(), "--data-dir", ro.string()},
              dir_ / "first.log");
    bool held = false;
    // waitForLock is no use here, as it looks for kestrune.lock. flock also works on a descriptor
    // of a directory, so the same probe is made on the directory itself.
    for (int i = 0; i < 3000 && !held; ++i) {
        const int fd = ::open(ro.c_str(), O_RDONLY | O_DIRECTORY);
        held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        ::close(fd);
        std::this_thread::sleep_for(std::chrono::milliseconds(held ? 0 : 10));
    }
    EXPECT_TRUE(held);
    // The stored score is 777, so short.scn would pass if it ran; status 2 can come only from
    // being turned away.
    const Exit second =
        run({"--headless", "--script", (dir_ / "short.scn").string(), "--data-dir", ro.string()},
            dir_ / "second.log");
    ::kill(first, SIGTERM);
    // The result is not needed, but the wait is: the file system cannot be unmounted while the
    // game still has it in use.
    finish(first, dir_ / "first.log");
    ::umount(ro.c_str());
    EXPECT_EQ(second.code, 2) << second.out;
    EXPECT_NE(second.out.find("another kestrune is already playing from"), std::string::npos) << second.out;
}

TEST_F(Instance, AFullDiskAtStartUpKeepsTheGoodFileSaysSoAndEndsWithExitThree) {
    // A file system of its own, filled up: the store must read it, say so, and set nothing aside.
    if (::mount("tmpfs", data().c_str(), "tmpfs", 0, "size=256k,mode=0700") != 0) {
        GTEST_SKIP() << "no right to mount a small file system here";
    }
    { eng::Store::open(dir_ / "data" / "progress.db", nullptr)->write({{"score", 777}, {"levelunlock", 9}}); }
    {
        std::ofstream ballast(dir_ / "data" / "ballast", std::ios::binary);
        const std::string block(4096, 'b');
        // Writes 4 KiB blocks until one fails, which is when the small file system has no room
        // left.
        while (ballast.write(block.data(), static_cast<std::streamsize>(block.size()))) {
        }
    }
    // Scripts and logs lie outside the mounted directory, so they can still be written. The first
    // line passes on the good file, and the change from 777 to 800 is the one that cannot be
    // saved.
    std::ofstream(dir_ / "play.scn") << "expect store score 777\nstore score 800\nscene MainMenu\nframes 3\n";
    const Exit e = run({"--headless", "--script", (dir_ / "play.scn").string(), "--data-dir", data()},
                       dir_ / "full.log");
    // Every expectation held, but the change was never saved: that is its own exit status.
    EXPECT_EQ(e.code, 3) << e.out;
    EXPECT_NE(e.out.find("kestrune: The disk is full"), std::string::npos) << e.out;
    EXPECT_NE(e.out.find("kestrune: 1 change could not be saved: the disk is full\n"), std::string::npos)
        << e.out;
    // With no space left there is no pending file either, unlike when another program holds the
    // lock.
    EXPECT_FALSE(fs::exists(dir_ / "data" / "progress.db-pending"));
    // Frees the space again before the store is reopened below.
    fs::remove(dir_ / "data" / "ballast");
    std::vector<std::string> names;
    for (const auto& f : fs::directory_iterator(dir_ / "data")) {
        names.push_back(f.path().filename().string());
    }
    // A full disk must not be taken for a damaged file, so nothing may have been set aside under
    // such a name.
    for (const auto& n : names) {
        EXPECT_EQ(n.find("corrupt"), std::string::npos) << n;
    }
    // The run never touched this key, so its old value shows that the earlier content survived.
    EXPECT_EQ(eng::Store::open(dir_ / "data" / "progress.db", nullptr)->read("levelunlock"), 9);
    ::umount(data().c_str());
}

TEST_F(Instance, AScreenshotIsPrivateAndNeverWrittenThroughALink) {
    std::ofstream(dir_ / "shot.scn") << "scene MainMenu\nframes 2\n";
    // The GL driver keeps a few allocations for the life of the process: not the game's to free.
    const char* asan = std::getenv("ASAN_OPTIONS");
    // Copied now, because the setenv below may invalidate the pointer getenv returned.
    const std::string before = asan ? asan : "";
    ::setenv("ASAN_OPTIONS", "detect_leaks=0:abort_on_error=1", 1);
    // The variable is set in the test process so that the child inherits it. The destructor puts
    // it back on every way out, including the early returns of GTEST_SKIP and ASSERT. `had` tells
    // a variable that was unset from one that was empty.
    struct Restore {
        std::string value;
        bool had;
        ~Restore() { had ? ::setenv("ASAN_OPTIONS", value.c_str(), 1) : ::unsetenv("ASAN_OPTIONS"); }
    } restore{before, asan != nullptr};
    const Exit made =
        run({"--script", (dir_ / "shot.scn").string(), "--screenshot", (dir_ / "shot.png").string()},
            dir_ / "shot.log");
    // Both the status and the message must match, so any other failure with status 2 still fails
    // the test.
    if (made.code == 2 && made.out.find("cannot render the screenshot") != std::string::npos) {
        GTEST_SKIP() << "no offscreen renderer here: " << made.out;
    }
    ASSERT_EQ(made.code, 0) << made.out;
    EXPECT_EQ(fs::status(dir_ / "shot.png").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);

    std::ofstream(dir_ / "victim") << "keep\n";
    // The link points at a file with known content; a screenshot written through it would replace
    // that content.
    fs::create_symlink(dir_ / "victim", dir_ / "link.png");
    const Exit refused =
        run({"--script", (dir_ / "shot.scn").string(), "--screenshot", (dir_ / "link.png").string()},
            dir_ / "link.log");
    EXPECT_EQ(refused.code, 2) << refused.out;
    std::ifstream in(dir_ / "victim");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep\n");
}

namespace {

// What a run wrote to stderr alone (its stdout goes elsewhere), and its exit status.
std::pair<int, std::string> stderrOf(const std::vector<std::string>& args, const fs::path& dir) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Separate files keep ordinary output on stdout from being mistaken for something on
        // stderr.
        const int out = ::open((dir / "out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open((dir / "err.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(out, 1);
        ::dup2(err, 2);
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
        std::vector<char*> argv{const_cast<char*>(KESTRUNE_BINARY)};
        for (const std::string& a : args) {
            argv.push_back(const_cast<char*>(a.c_str()));
        }
        argv.push_back(nullptr);
        ::execv(KESTRUNE_BINARY, argv.data());
        _exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    std::ifstream in(dir / "err.txt");
    // Code -1 stands for a run ended by a signal, as in Exit.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1,
            std::string(std::istreambuf_iterator<char>(in), {})};
}

} // namespace

TEST_F(Instance, ANormalRunPrintsNothingOnStderrAndVerboseBringsTheLogBack) {
    // A knock-out, the revive's ad watched, the log read by the script: every line the game logs
    // is kept in the log, where the scenario reads it, and none is printed.
    std::ofstream(dir_ / "revive.scn")
        << "ad rewarded ready\nscene 2\nenemies off\nseconds 1\ndamage player 1000\n"
           "until screen revivepanel 5\nseconds 2.1\nclick yeswantreward\n"
           "adresult watched\nuntil screen HUD 3\nexpect log deathison\n"
           "expect log \"HandleRewardedAdOpening event received\"\n";
    const std::string script = (dir_ / "revive.scn").string();
    auto [status, err] = stderrOf({"--headless", "--script", script, "--data-dir", data()}, dir_);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(err, "");
    // std::tie assigns to the two existing names, so each run's result replaces the last.
    std::tie(status, err) = stderrOf({"--headless", "--autoplay", "--data-dir", data()}, dir_);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(err, "");
    std::tie(status, err) =
        stderrOf({"--headless", "--script", script, "--data-dir", data(), "--verbose"}, dir_);
    EXPECT_EQ(status, 0);
    // The same script printed nothing above, so these lines appear because of --verbose alone.
    EXPECT_NE(err.find("deathison"), std::string::npos) << err;
    EXPECT_NE(err.find("HandleRewardedAdOpening event received"), std::string::npos) << err;
    // What a player must know still says so: no display to open a window on.
    std::tie(status, err) = stderrOf({"--data-dir", data()}, dir_);
    // stderrOf removes DISPLAY and WAYLAND_DISPLAY from the child, so this start without
    // --headless finds no display even on a desktop machine.
    EXPECT_NE(err.find("no display found"), std::string::npos) << err;
}
