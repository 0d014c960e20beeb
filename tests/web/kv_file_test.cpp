// The browser's progress file table under the store: what reaches the file, and what a damaged
// or cut-short file costs.
#include "engine/store.hpp"
#include "platform/web/kv_file_hook.hpp"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Runs the store against a real file in a temporary folder and checks both ends: values read back
// through a reopened store, and the raw bytes on disk. Each test starts with an empty folder, and
// teardown clears the commit hook before deleting it, so a hook set by one test does not carry
// over into the next.
class KvFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id plus test name keeps test processes running side by side out of each other's
        // folders.
        dir_ = fs::temp_directory_path() / ("kestrune-kv-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        web::setKvFileCommitHook(nullptr);
        fs::remove_all(dir_);
    }
    fs::path file() const { return dir_ / "progress.db"; }
    std::string text() const {
        std::ifstream in(file(), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    fs::path dir_;
};

// At namespace scope so the captureless hook lambda can reach it; it outlives a test, hence the
// reset before counting.
int commits = 0;

TEST_F(KvFileTest, KeysOfAnySpellingComeBackAfterReopen) {
    // "%41" must not come back as "A", as it would if percent escapes were decoded without
    // escaping the percent sign itself. The lowest int is written as a subtraction because
    // 2147483648 does not fit an int.
    const std::pair<std::string, int> cases[] = {
        {"plain", 1}, {"with\ttab", -2}, {"with\nnewline", 3}, {"100%", 2147483647}, {"%41", -2147483647 - 1},
    };
    {
        auto s = eng::Store::open(file(), nullptr);
        for (const auto& [k, v] : cases) {
            ASSERT_TRUE(s->write(k, v)) << k;
        }
    }
    auto s = eng::Store::open(file(), nullptr);
    EXPECT_TRUE(s->persistent());
    for (const auto& [k, v] : cases) {
        EXPECT_EQ(s->read(k), v) << k;
    }
    // Catches stray entries, such as a key with a newline splitting into two rows.
    EXPECT_EQ(s->snapshot().size(), std::size(cases));
}

TEST_F(KvFileTest, EachTransactionReachesTheFileWholeAndTellsThePage) {
    commits = 0;
    web::setKvFileCommitHook([](const std::string&) { ++commits; });
    auto s = eng::Store::open(file(), nullptr);
    // Opening may commit too, so the two-key write is measured from here: one more, not two.
    const int afterOpen = commits;
    ASSERT_TRUE(s->write({{"cash", 40}, {"purched2", 1}}));
    EXPECT_EQ(commits, afterOpen + 1) << "one transaction, one copy to the browser's storage";
    const std::string t = text();
    EXPECT_NE(t.find("cash\t40\n"), std::string::npos) << t;
    EXPECT_NE(t.find("purched2\t1\n"), std::string::npos) << t;
    EXPECT_FALSE(fs::exists(dir_ / "progress.db.new")) << "the new file is renamed over the old";
}

TEST_F(KvFileTest, ACutShortOrForeignFileIsSetAsideAndPlayStartsFresh) {
    const char* cases[] = {
        "kestrune-progress 1\napplication_id 1263752274\ntable progress\ncash\t4", // cut mid-line
        "kestrune-progress 1\napplication_id 1263752274\ntable progress\ncash\tforty\n",
        "SQLite format 3\0junk",
        "kestrune-progress 1\napplication_id 1263752274\nno table\ncash\t4\n",
    };
    for (const char* c : cases) {
        // Emptied per case, or files set aside earlier would add to the count below.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // The temporary stream closes at the end of this statement, so the bytes are on disk
        // before the store opens.
        std::ofstream(file(), std::ios::binary) << c;
        auto s = eng::Store::open(file(), nullptr);
        EXPECT_TRUE(s->persistent()) << c;
        // Zero, not 4: the readable part of a cut line is not salvaged.
        EXPECT_EQ(s->read("cash"), 0) << c;
        EXPECT_FALSE(s->setAside().empty()) << c;
        EXPECT_FALSE(s->takeNotice().empty()) << "the player is told: " << c;
        int aside = 0;
        for (const auto& e : fs::directory_iterator(dir_)) {
            // The trailing dot leaves out "progress.db" itself.
            aside += e.path().filename().string().rfind("progress.db.", 0) == 0 ? 1 : 0;
        }
        EXPECT_EQ(aside, 1) << "the damaged file is kept beside the fresh one: " << c;
        ASSERT_TRUE(s->write("cash", 5));
        EXPECT_EQ(eng::Store::open(file(), nullptr)->read("cash"), 5) << c;
    }
}

} // namespace
