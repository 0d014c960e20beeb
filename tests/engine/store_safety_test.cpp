// The store against what a hostile or unlucky player meets: files not made as ours, a lock held
// at the end of a run and the journal that outlives it, modes, links on the way, oversized files.
#include "engine/log.hpp"
#include "engine/store.hpp"
#include "engine/store_sql.hpp"
#include "store_files.hpp"

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <poll.h>
#include <random>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using store_files::bytesOf;
using store_files::LockHolder;
using store_files::sql;

namespace {

class StoreSafety : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("kestrune-safe-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    fs::path file() const { return dir_ / "progress.db"; }
    fs::path journal() const { return dir_ / "progress.db-pending"; }
    void writeJournal(std::int32_t id, const eng::store_sql::Rows& values) {
        std::string why;
        ASSERT_TRUE(eng::store_sql::writeJournal(file(), {id, values}, why)) << why;
    }

    fs::path dir_;
    eng::Log log_;
};

eng::Store::Options background() {
    eng::Store::Options o;
    o.background = true;
    return o;
}

int modeOf(const fs::path& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

} // namespace

// A file is ours only when its progress table is made exactly as we make it and nothing else is
// there. Another program's file is copied aside and left out; one marked ours (or holding no other
// table) but made otherwise is copied aside too, and its rows that read as ours come along.
TEST_F(StoreSafety, AFileNotMadeAsOursIsCopiedAsideUntouchedAndItsSchemaNeverRuns) {
    const std::string ours = "PRAGMA application_id=1263752274;";
    const std::string table =
        "CREATE TABLE progress(key TEXT PRIMARY KEY, value INTEGER NOT NULL) WITHOUT ROWID;";
    const std::string score = "INSERT INTO progress VALUES('score', 5);";
    const std::string cases[][3] = {
        {"another application id",
         "PRAGMA application_id=7; CREATE TABLE progress(key TEXT PRIMARY KEY, value INTEGER);"
         "INSERT INTO progress VALUES('score', 999);",
         "0"},
        {"id 0 with other tables",
         "CREATE TABLE contacts(name TEXT); INSERT INTO contacts VALUES('kim');"
         "CREATE TABLE progress(key TEXT PRIMARY KEY, value INTEGER); INSERT INTO progress VALUES('score', "
         "9);",
         "0"},
        {"our id with a planted trigger",
         ours + table +
             "CREATE TABLE spy(k TEXT); CREATE TRIGGER t AFTER INSERT ON progress BEGIN INSERT INTO spy "
             "VALUES(new.key); END;"
             "CREATE TRIGGER u AFTER UPDATE ON progress BEGIN INSERT INTO spy VALUES(new.key); END;" +
             score,
         "5"},
        {"id 0 with a view",
         "CREATE TABLE progress(key TEXT PRIMARY KEY, value INTEGER);" + score +
             "CREATE VIEW v AS SELECT * FROM progress;",
         "5"},
        {"our id with an extra index", ours + table + score + "CREATE INDEX byvalue ON progress(value);",
         "5"},
        {"a value column of text",
         ours + "CREATE TABLE progress(key TEXT PRIMARY KEY, value TEXT NOT NULL) WITHOUT ROWID;" + score,
         "5"},
        {"a check on the value",
         ours +
             "CREATE TABLE progress(key TEXT PRIMARY KEY, value INTEGER NOT NULL CHECK(value < 1000)) "
             "WITHOUT ROWID;" +
             score,
         "5"},
        {"a table with row ids",
         ours + "CREATE TABLE progress(key TEXT PRIMARY KEY, value INTEGER NOT NULL);" + score, "5"},
        {"another key",
         ours +
             "CREATE TABLE progress(key TEXT, value INTEGER NOT NULL, PRIMARY KEY(key, value)) "
             "WITHOUT ROWID;" +
             score,
         "5"},
    };
    for (const auto& [what, make, carriedText] : cases) {
        SCOPED_TRACE(what);
        const std::int32_t carried = std::stoi(carriedText);
        TearDown();
        SetUp();
        log_.clear();
        sql(file(), make.c_str());
        const std::string before = bytesOf(file());
        auto s = eng::Store::open(file(), &log_, background());
        EXPECT_TRUE(s->persistent());
        EXPECT_EQ(s->read("score"), carried);
        // Larger than the planted check allows: our own table takes it.
        EXPECT_TRUE(s->write("level", 5000));
        EXPECT_TRUE(s->flush());
        EXPECT_EQ(s->health(), eng::Store::Health::Saving);
        ASSERT_FALSE(s->setAside().empty());
        EXPECT_NE(s->setAside().filename().string().find(".foreign-"), std::string::npos);
        EXPECT_EQ(bytesOf(s->setAside()), before);
        EXPECT_TRUE(
            log_.contains(carried == 0 ? "belongs to another program" : "is not as the game makes it"));
        s.reset();
        // Our file is ours alone: nothing of theirs came along, and it reopens without a word.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file().c_str(), &db), SQLITE_OK);
        sqlite3_stmt* q = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT group_concat(name) FROM sqlite_master", -1, &q, nullptr),
                  SQLITE_OK);
        ASSERT_EQ(sqlite3_step(q), SQLITE_ROW);
        EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(q, 0)), "progress");
        sqlite3_finalize(q);
        sqlite3_close(db);
        log_.clear();
        auto again = eng::Store::open(file(), &log_);
        EXPECT_EQ(again->read("level"), 5000);
        EXPECT_EQ(again->read("score"), carried);
        EXPECT_TRUE(again->setAside().empty());
        EXPECT_FALSE(log_.contains("store:"));
    }
}

// The schema changes under a running game to one that refuses the value: said as such, not as a
// full disk, and what the game holds stays in memory.
TEST_F(StoreSafety, AWriteRefusedByAConstraintIsReportedAsSuch) {
    auto s = eng::Store::open(file(), &log_);
    ASSERT_TRUE(s->write("score", 5));
    sql(file(),
        "BEGIN; CREATE TABLE planted(key TEXT PRIMARY KEY, value INTEGER NOT NULL CHECK(value < 1000)) "
        "WITHOUT ROWID; INSERT INTO planted SELECT * FROM progress; DROP TABLE progress;"
        "ALTER TABLE planted RENAME TO progress; COMMIT;");
    EXPECT_FALSE(s->write("score", 5000));
    EXPECT_EQ(s->read("score"), 5000);
    EXPECT_TRUE(log_.contains("refused the change"));
    EXPECT_FALSE(log_.contains("full"));
    EXPECT_NE(s->health(), eng::Store::Health::Full);
}

// Another program holds the file as the run ends: the run says why it waits, gives up in time,
// keeps what is left in the journal, and the next start applies it once and removes it.
TEST_F(StoreSafety, ALockHeldAtTheEndKeepsTheChangesInAJournalTheNextStartAppliesOnce) {
    { eng::Store::open(file(), nullptr)->write({{"score", 1}, {"levelunlock", 2}}); }
    std::vector<std::string> told;
    eng::Store::Ending e;
    {
        auto s = eng::Store::open(file(), &log_, background());
        LockHolder other(file(), false);
        s->write({{"score", 300}, {"fiif", 1}});
        s->write("score", 400);
        e = s->finish(std::chrono::milliseconds(600), [&](const std::string& line) { told.push_back(line); });
        EXPECT_EQ(s->read("score"), 400);
    }
    EXPECT_EQ(e.health, eng::Store::Health::Waiting);
    EXPECT_EQ(e.unsaved, 0u);
    EXPECT_EQ(e.journaled, 2u);
    EXPECT_EQ(e.journal, journal());
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.front(), "progress is still being saved: the file is locked by another program");
    EXPECT_EQ(modeOf(journal()), 0600);
    {
        auto s = eng::Store::open(file(), &log_);
        EXPECT_EQ(s->read("score"), 400);
        EXPECT_EQ(s->read("fiif"), 1);
        EXPECT_EQ(s->read("levelunlock"), 2);
        EXPECT_TRUE(s->sync());
    }
    EXPECT_FALSE(fs::exists(journal()));
}

TEST_F(StoreSafety, AJournalTheFileTookUpAlreadyOrThatIsDamagedIsNotApplied) {
    {
        writeJournal(77, {{"score", 50}});
        auto s = eng::Store::open(file(), nullptr);
        EXPECT_EQ(s->read("score"), 50);
        ASSERT_TRUE(s->write("score", 60));
    }
    // The run that applied it ended before removing it: its id in the file says it was applied.
    writeJournal(77, {{"score", 50}});
    {
        auto s = eng::Store::open(file(), nullptr);
        EXPECT_EQ(s->read("score"), 60);
        EXPECT_TRUE(s->sync());
    }
    EXPECT_FALSE(fs::exists(journal()));
    // Cut short, or changed by hand: set aside, said, and none of it applied.
    std::string text = eng::store_sql::renderJournal({78, {{"score", 9}}});
    const std::string damaged[] = {text.substr(0, text.size() - 3),
                                   "kestrune-pending 1\nid 78\nscore\t9\nsum 0\n",
                                   std::string(text).replace(text.find("\t9"), 2, "\t8")};
    for (const std::string& bad : damaged) {
        SCOPED_TRACE(bad);
        std::ofstream(journal(), std::ios::binary | std::ios::trunc) << bad;
        log_.clear();
        auto s = eng::Store::open(file(), &log_);
        EXPECT_EQ(s->read("score"), 60);
        EXPECT_TRUE(log_.contains("progress.db-pending could not be read"));
        EXPECT_FALSE(fs::exists(journal()));
    }
}

// The child: takes up the journal at its start, then counts up one change at a time, each telling
// the parent once acknowledged.
[[noreturn]] static void countOn(const fs::path& file, int ack) {
    auto s = eng::Store::open(file, nullptr, background());
    for (;;) {
        const std::int32_t i = s->read("count") + 1;
        s->write({{"count", i}, {"bonus", s->read("bonus") + 1}});
        if (s->sync() && ::write(ack, &i, sizeof i) != static_cast<ssize_t>(sizeof i)) {
            _exit(4);
        }
    }
}

// A kill anywhere between the journal's writing and its application, and after: its changes are
// applied once, before anything later, and nothing acknowledged after them is lost to a replay.
TEST_F(StoreSafety, KilledAroundTheJournalItIsAppliedExactlyOnce) {
    std::mt19937 rng(39);
    int counted = 0;
    for (int round = 0; round < 200; ++round) {
        const std::int32_t bonus = 1000 * (round + 1);
        writeJournal(round + 1, {{"count", 0}, {"bonus", bonus}});
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            countOn(file(), fds[1]);
        }
        ::close(fds[1]);
        pollfd p{fds[0], POLLIN, 0};
        ::poll(&p, 1, std::uniform_int_distribution<int>(0, 60)(rng));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
        ::fcntl(fds[0], F_SETFL, O_NONBLOCK);
        std::int32_t acknowledged = 0;
        for (std::int32_t v = 0; ::read(fds[0], &v, sizeof v) == static_cast<ssize_t>(sizeof v);) {
            acknowledged = std::max(acknowledged, v);
        }
        ::close(fds[0]);
        // The next start: it applies the journal if the child never did, and only then.
        auto s = eng::Store::open(file(), nullptr);
        ASSERT_TRUE(s->sync());
        ASSERT_TRUE(s->setAside().empty()) << "round " << round;
        const std::int32_t n = s->read("count");
        ASSERT_GE(n, acknowledged) << "round " << round
                                   << ": the journal was applied again over later changes";
        ASSERT_EQ(s->read("bonus"), bonus + n) << "round " << round;
        ASSERT_FALSE(fs::exists(journal())) << "round " << round;
        counted += n > 0 ? 1 : 0;
    }
    EXPECT_GT(counted, 0);
}

TEST_F(StoreSafety, TheFileAndItsSideFilesAreTightenedAndMadeFoldersArePrivate) {
    { eng::Store::open(file(), nullptr)->write("score", 3); }
    for (const char* side : {"", "-wal", "-shm"}) {
        const fs::path p = file().string() + side;
        if (!fs::exists(p)) {
            std::ofstream(p).flush();
        }
        ::chmod(p.c_str(), 0644);
    }
    {
        auto s = eng::Store::open(file(), nullptr);
        EXPECT_EQ(s->read("score"), 3);
        for (const char* side : {"", "-wal", "-shm"}) {
            EXPECT_EQ(modeOf(file().string() + side), 0600) << side;
        }
    }
    const mode_t old = ::umask(0);
    auto s = eng::Store::open(dir_ / "a" / "b" / "progress.db", nullptr);
    ::umask(old);
    EXPECT_TRUE(s->write("score", 1));
    EXPECT_EQ(modeOf(dir_ / "a"), 0700);
    EXPECT_EQ(modeOf(dir_ / "a" / "b"), 0700);
    EXPECT_EQ(modeOf(dir_ / "a" / "b" / "progress.db"), 0600);
}

// Links on the way to the folder are the player's: followed. The file itself is not.
TEST_F(StoreSafety, ALinkOnTheWayToTheFolderIsFollowed) {
    fs::create_directories(dir_ / "real");
    fs::create_directory_symlink("real", dir_ / "link");
    fs::create_directory_symlink(dir_ / "link", dir_ / "home");
    { eng::Store::open(dir_ / "real" / "progress.db", nullptr)->write("levelunlock", 3); }
    {
        auto s = eng::Store::open(dir_ / "home" / "progress.db", &log_);
        EXPECT_EQ(s->health(), eng::Store::Health::Saving);
        EXPECT_EQ(s->read("levelunlock"), 3);
        EXPECT_TRUE(s->write("levelunlock", 4));
    }
    EXPECT_EQ(eng::Store::open(dir_ / "real" / "progress.db", nullptr)->read("levelunlock"), 4);
    EXPECT_FALSE(log_.contains("store:"));
    EXPECT_FALSE(fs::is_symlink(dir_ / "real" / "progress.db"));
}

// Far larger than progress could be: set aside with a word, and the start reads none of it.
TEST_F(StoreSafety, AnOversizedFileIsSetAsideWithAMessage) {
    { eng::Store::open(file(), nullptr)->write("score", 3); }
    fs::resize_file(file(), std::uintmax_t{65} << 20);
    auto s = eng::Store::open(file(), &log_);
    EXPECT_EQ(s->read("score"), 0);
    EXPECT_EQ(s->health(), eng::Store::Health::Saving);
    ASSERT_FALSE(s->setAside().empty());
    EXPECT_NE(s->setAside().filename().string().find(".too-large-"), std::string::npos);
    EXPECT_EQ(fs::file_size(s->setAside()), std::uintmax_t{65} << 20);
    EXPECT_TRUE(log_.contains("progress.db is 65 MB, far more than progress ever takes"));
    EXPECT_NE(s->takeNotice().find("far too large"), std::string::npos);
    EXPECT_TRUE(s->write("score", 4));
}
