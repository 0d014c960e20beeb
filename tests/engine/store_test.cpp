/*
 * Runs the store against real files in a fresh temporary directory and checks what survives
 * closing and reopening. A typical test writes through one store, drops it, changes the file or
 * its permissions behind its back, then opens it again and compares the values, the file names and
 * the log lines. The store must be closed before its file is touched, so scopes and reset() mark
 * where that happens. The fixture's log is handed over just where its messages are counted; setup
 * stores that would disturb the count get a null log.
 */
#include "engine/log.hpp"
#include "engine/store.hpp"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// For as long as it lives, this thread obeys file permissions even when run as root: the
// capabilities that override them leave its effective set (they stay permitted, so they come back).
class PermissionsBind {
public:
    // Without root there is nothing to lower: dropped_ stays false and why_ stays empty, so ok()
    // still reports true. A failed system call leaves its reason in why_, and the test skips on
    // it.
    PermissionsBind() {
        if (::geteuid() != 0) {
            return;
        }
        __user_cap_header_struct head{_LINUX_CAPABILITY_VERSION_3, 0};
        if (::syscall(SYS_capget, &head, saved_) != 0) {
            why_ = std::string("cannot read the capabilities: ") + std::strerror(errno);
            return;
        }
        // The lowering is done on a copy, so saved_ keeps the original sets that restore() hands
        // back.
        __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
        // Capabilities are spread over two 32-bit words: cap / 32 picks the word and cap % 32 the
        // bit. CAP_FOWNER is 3, so it clears bit 3 of word 0.
        for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER}) {
            lowered[cap / 32].effective &= ~(1u << (cap % 32));
        }
        if (::syscall(SYS_capset, &head, lowered) != 0) {
            why_ = std::string("cannot drop the capabilities: ") + std::strerror(errno);
            return;
        }
        dropped_ = true;
    }
    ~PermissionsBind() { restore(); }
    PermissionsBind(const PermissionsBind&) = delete;
    PermissionsBind& operator=(const PermissionsBind&) = delete;

    bool ok() const { return why_.empty(); }
    const std::string& why() const { return why_; }
    // Called early by the test that needs its rights back and again by the destructor. dropped_
    // makes the second call do nothing.
    void restore() {
        if (dropped_) {
            __user_cap_header_struct head{_LINUX_CAPABILITY_VERSION_3, 0};
            ::syscall(SYS_capset, &head, saved_);
            dropped_ = false;
        }
    }

private:
    __user_cap_data_struct saved_[2]{};
    bool dropped_ = false;
    std::string why_;
};

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name together keep tests that run at the same time in
        // separate directories.
        dir_ = fs::temp_directory_path() / ("kestrune-store-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A directory left under the same name would bring old data into the test.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        // A test may end with the directory read-only, and its entries cannot be removed until the
        // owner may write again. The error_code forms keep a failure here from throwing.
        fs::permissions(dir_, fs::perms::owner_all, ec);
        fs::remove_all(dir_, ec);
    }
    fs::path file() const { return dir_ / "progress.db"; }
    std::vector<fs::path> asideFiles() const {
        std::vector<fs::path> out;
        for (const auto& e : fs::directory_iterator(dir_)) {
            // The log file that moves along with a database is left out, so one set-aside database
            // counts as one.
            if (e.path().filename().string().find(".corrupt-") != std::string::npos &&
                e.path().extension() != ".db-wal") {
                out.push_back(e.path());
            }
        }
        return out;
    }

    fs::path dir_;
    eng::Log log_;
};

} // namespace

TEST_F(StoreTest, FreshStoreReadsZeroAndWritesPersistAcrossReopen) {
    {
        auto s = eng::Store::open(file(), &log_);
        ASSERT_TRUE(s->persistent());
        EXPECT_EQ(s->read("score"), 0);
        EXPECT_FALSE(s->has("score"));
        EXPECT_TRUE(s->write("score", 400));
        // Overwrites the first value and shows that negative numbers are kept as they are.
        EXPECT_TRUE(s->write("score", -5));
        EXPECT_TRUE(s->write({{"purched2", 1}, {"levelunlock", 7}}));
        EXPECT_EQ(s->read("score"), -5);
    }
    struct stat st {};
    ASSERT_EQ(::stat(file().c_str(), &st), 0);
    // The mask drops the file type bits; what is left must be read and write for the owner and
    // nothing for others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    auto s = eng::Store::open(file(), &log_);
    EXPECT_EQ(s->read("score"), -5);
    EXPECT_EQ(s->read("purched2"), 1);
    EXPECT_EQ(s->read("levelunlock"), 7);
    EXPECT_EQ(s->read("never"), 0);
    // Three keys were written. The read of "never" just above returned 0 without adding a fourth.
    EXPECT_EQ(s->snapshot().size(), 3u);
    EXPECT_FALSE(log_.contains("store:"));
}

TEST_F(StoreTest, AWriterThreadRacingAPollingReaderLosesNothing) {
    auto s = eng::Store::open(file(), &log_);
    constexpr int kWrites = 2000;
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int i = 1; i <= kWrites; ++i) {
            s->write("reawrdofhealth", i);
            // Eight keys take turns, so each is overwritten many times while the other thread
            // works.
            s->write("flag" + std::to_string(i % 8), i);
        }
        done = true;
    });
    // The main thread polls as a component would, once a frame, and writes keys of its own.
    int last = 0;
    int polls = 0;
    while (!done) {
        const int v = s->read("reawrdofhealth");
        // The writer's values for this key just rise, so a smaller value than the last one seen
        // would be a stale read.
        EXPECT_GE(v, last) << "a read saw an older value after a newer one";
        last = v;
        s->write("score", ++polls);
    }
    writer.join();
    EXPECT_EQ(s->read("reawrdofhealth"), kWrites);
    s.reset();
    auto again = eng::Store::open(file(), &log_);
    EXPECT_EQ(again->read("reawrdofhealth"), kWrites);
    EXPECT_EQ(again->read("score"), polls);
    for (int k = 0; k < 8; ++k) {
        // The last i up to 2000 that leaves remainder k. For k = 3: (2000 - 3) % 8 = 5, so 1995,
        // and 1995 % 8 = 3.
        const int lastWrite = kWrites - ((kWrites - k) % 8);
        EXPECT_EQ(again->read("flag" + std::to_string(k)), lastWrite);
    }
}

TEST_F(StoreTest, AnUnreadableFileIsMovedAsideAndTheGameStartsFresh) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
    };
    const Case cases[] = {
        {"garbage", [](const fs::path& f) { std::ofstream(f) << std::string(5000, 'x'); }},
        {"garbage header",
         [&](const fs::path& f) {
             {
                 auto s = eng::Store::open(f, nullptr);
                 s->write("score", 9);
             }
             std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
             io.write("NOT A DATABASE!!", 16);
         }},
        {"truncated",
         [&](const fs::path& f) {
             {
                 auto s = eng::Store::open(f, nullptr);
                 for (int i = 0; i < 400; ++i) {
                     s->write("key" + std::to_string(i), i);
                 }
             }
             // The log could still hold rows that the cut removes from the main file, so it goes
             // first.
             fs::remove(f.string() + "-wal");
             // The extra 7 bytes make the cut fall inside a page: 16384 bytes would become 8199.
             fs::resize_file(f, fs::file_size(f) / 2 + 7);
         }},
        {"directory", [](const fs::path& f) { fs::create_directories(f / "inside"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Empties the directory between cases; otherwise the file set aside by one case would be
        // counted in the next.
        TearDown();
        SetUp();
        log_.clear();
        c.make(file());
        auto s = eng::Store::open(file(), &log_);
        ASSERT_TRUE(s->persistent());
        EXPECT_EQ(s->read("score"), 0);
        EXPECT_TRUE(s->write("score", 1));
        EXPECT_EQ(asideFiles().size(), 1u);
        EXPECT_FALSE(s->setAside().empty());
        EXPECT_EQ(log_.count("store: progress.db could not be read"), 1u);
        s.reset();
        EXPECT_EQ(eng::Store::open(file(), &log_)->read("score"), 1);
    }
}

TEST_F(StoreTest, AnUnusableDataDirectoryKeepsProgressInMemory) {
    // A data directory that cannot be made, whoever runs the test: its parent is a file.
    std::ofstream(dir_ / "plainfile") << "x";
    auto s = eng::Store::open(dir_ / "plainfile" / "progress.db", &log_);
    EXPECT_FALSE(s->persistent());
    // A write succeeds without a file behind it; persistent() is what tells the difference.
    EXPECT_TRUE(s->write("score", 3));
    EXPECT_EQ(s->read("score"), 3);
    EXPECT_EQ(log_.count("in memory for this run only"), 1u);
}

TEST_F(StoreTest, ADamagedPageLosesOnlyWhatCannotBeRead) {
    {
        auto s = eng::Store::open(file(), nullptr);
        for (int i = 0; i < 2000; ++i) {
            s->write("key" + std::to_string(i), i);
        }
    }
    // The rows must all have reached the main file, or the damage below could miss the copy that
    // gets read.
    ASSERT_FALSE(fs::exists(file().string() + "-wal") && fs::file_size(file().string() + "-wal") > 0);
    const auto size = fs::file_size(file());
    ASSERT_GT(size, 4096u * 8);
    {
        // Garbage over one page near the end of the file.
        std::fstream io(file(), std::ios::in | std::ios::out | std::ios::binary);
        // Start of the last page but one: with 10 pages, (10 - 2) * 4096 = 32768.
        io.seekp(static_cast<std::streamoff>((size / 4096 - 2) * 4096));
        const std::string junk(4096, '\x5a');
        io.write(junk.data(), static_cast<std::streamsize>(junk.size()));
    }
    auto s = eng::Store::open(file(), &log_);
    ASSERT_TRUE(s->persistent());
    EXPECT_EQ(asideFiles().size(), 1u);
    EXPECT_EQ(log_.count("could not be read"), 1u);
    // What came over came over right.
    int carried = 0;
    for (const auto& [k, v] : s->snapshot()) {
        // Each key spells its own value, as in key17 = 17, so a row carried over with the wrong
        // value shows at once.
        ASSERT_EQ(k, "key" + std::to_string(v));
        ++carried;
    }
    if (carried > 0) {
        EXPECT_TRUE(log_.contains("carried over the " + std::to_string(carried) + " values"));
    }
    s.reset();
    EXPECT_EQ(static_cast<int>(eng::Store::open(file(), nullptr)->snapshot().size()), carried);
}

TEST_F(StoreTest, AReadOnlyDataDirectoryStillShowsTheSavedProgress) {
    {
        auto s = eng::Store::open(file(), nullptr);
        s->write("score", 250);
    }
    // Done before the directory turns read-only, since removing an entry needs write permission on
    // the directory.
    fs::remove(file().string() + "-wal");
    fs::remove(file().string() + "-shm");
    fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
    fs::permissions(file(), fs::perms::owner_read);
    // Permissions bind root only without its power to override them.
    PermissionsBind bind;
    if (!bind.ok()) {
        GTEST_SKIP() << bind.why();
    }
    // Asks the system itself whether the mode is enforced. Without O_CREAT or O_TRUNC the open
    // leaves the file as it was.
    const int probe = ::open(file().c_str(), O_WRONLY | O_CLOEXEC);
    if (probe >= 0) {
        ::close(probe);
        GTEST_SKIP() << "a file of mode 0400 stays writable here, so nothing here is read-only";
    }
    auto s = eng::Store::open(file(), &log_);
    EXPECT_EQ(s->read("score"), 250);
    EXPECT_TRUE(s->write("score", 260));
    EXPECT_EQ(s->read("score"), 260);
    EXPECT_EQ(log_.count("store:"), 1u);
    EXPECT_TRUE(log_.contains("changes will not be kept"));
    // Closed while the permissions still bind, so that closing is covered by the check on the file
    // below.
    s.reset();
    bind.restore();
    fs::permissions(dir_, fs::perms::owner_all);
    fs::permissions(file(), fs::perms::owner_read | fs::perms::owner_write);
    // Nothing of this run reached the file.
    EXPECT_EQ(eng::Store::open(file(), nullptr)->read("score"), 250);
}
