/*
 * Feeds the game's start-up and file handling bad input, and checks that it is refused with a
 * message that names the cause: options, scripts, data directories, links and replays. Tests that
 * touch the disk take a directory from fresh and delete it on their last line, so a failed ASSERT,
 * which returns early, leaves it behind. Env changes variables of the whole process until its
 * scope ends, so these tests must not share a process with threads that read the environment.
 * Where a file is inspected after a Game wrote it, an inner scope closes the game first.
 */
#include "app/data_dir.hpp"
#include "app/game.hpp"
#include "app/options.hpp"
#include "app/replay.hpp"
#include "app/scenario.hpp"
#include "engine/store.hpp"
#include "services/analytics_log.hpp"
#include "services/platform_bridge.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The process id keeps simultaneous runs apart and the name keeps tests of one process apart, so
// each caller needs a name of its own. Clearing first matters because process ids are reused and a
// leftover directory could hold old files.
fs::path fresh(const std::string& name) {
    const fs::path d =
        fs::temp_directory_path() / ("kestrune-safety-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}

// Sets an environment variable for one scope.
class Env {
public:
    // A null value removes the variable instead of setting it.
    Env(const char* name, const char* value) : name_(name) {
        // The old value is copied before anything changes, because the pointer from getenv may not
        // survive a later setenv.
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        if (value) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    // Puts back exactly what was there: a variable that was unset is removed again, not left as an
    // empty string.
    ~Env() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char* name_;
    // No value means the variable was unset, which differs from set but empty.
    std::optional<std::string> old_;
};

} // namespace

TEST(RunOptions, EmptyPathsAreErrorsNotDefaults) {
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--data-dir", ""}, "--data-dir needs a directory, not an empty path"},
        {{"--script", ""}, "--script needs a script file, not an empty path"},
        {{"--replay", ""}, "--replay needs a replay file, not an empty path"},
        {{"--record", ""}, "--record needs a file, not an empty path"},
        {{"--unchecked"}, "--unchecked goes with --replay"},
    };
    for (const auto& [args, message] : cases) {
        std::string error;
        EXPECT_FALSE(app::parseOptions(args, error));
        EXPECT_EQ(error, message);
    }
    std::string error;
    // The flag refused alone in the last case above is accepted once a replay is named. Nothing
    // creates the file "r", so parsing must not depend on it.
    const auto o = app::parseOptions({"--replay", "r", "--unchecked"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->unchecked);
}

TEST(RunOptions, OnlyRegularFilesAreRead) {
    const fs::path d = fresh("readable");
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // check reads it.
    std::ofstream(d / "a.scn") << "frames 1\n";
    std::string why;
    EXPECT_TRUE(app::readableFile((d / "a.scn").string(), why));
    EXPECT_FALSE(app::readableFile(d.string(), why));
    EXPECT_EQ(why, "a directory, not a file");
    EXPECT_FALSE(app::readableFile((d / "missing").string(), why));
    // The null device opens for reading without error, so opening alone would not tell it from a
    // regular file.
    EXPECT_FALSE(app::readableFile("/dev/null", why));
    fs::remove_all(d);
}

TEST(ScriptParser, RepeatsAreCappedByTheWorkTheyMultiplyOutTo) {
    struct Case {
        const char* text;
        bool ok;
        const char* message;
    };
    const Case cases[] = {
        {"repeat 1000\nrepeat 1000\nframes 5\nend\nend\n", true, ""},
        {"frames 1\nrepeat 1000\nrepeat 1000\nrepeat 1000\ntap Punch\nend\nend\nend\n", false,
         "line 2: the repeats would run 1000000001 steps; a script may run at most 5184000"},
        {"repeat 100\nframes 60000\nend\n", false, "line 1: the repeats would run 6000000 steps"},
        {"repeat 3\nseconds 86400\nend\n", false, "line 1: the repeats would run"},
        // Far past what 64 bits hold: saturated, not wrapped round to a small number.
        {"repeat 1000000\nrepeat 1000000\nrepeat 1000000\nrepeat 1000000\nframes 1\nend\nend\nend\nend\n",
         false, "more than 18446744073709551615"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        const auto script = app::parseScript(c.text, error);
        EXPECT_EQ(static_cast<bool>(script), c.ok) << error;
        if (!c.ok) {
            // Messages are matched as fragments, so a case may give just the part that matters to
            // it.
            EXPECT_NE(error.find(c.message), std::string::npos) << error;
        }
    }
}

TEST(DataDirectory, ABadHomeOrTmpdirIsOneClearLineNeverAnAbort) {
    const fs::path d = fresh("env");
    std::ofstream(d / "plainfile") << "x";
    const std::string inFile = (d / "plainfile").string();
    std::string why;
    {
        // XDG_DATA_HOME has to be out of the way for HOME to be consulted.
        Env xdg("XDG_DATA_HOME", nullptr);
        // Nothing can be created beneath a regular file, which makes this HOME unusable whatever
        // the user's rights.
        Env home("HOME", inFile.c_str());
        EXPECT_FALSE(app::dataDirFor(std::nullopt, why));
        EXPECT_NE(why.find("(from HOME)"), std::string::npos) << why;
        EXPECT_NE(why.find("give --data-dir DIR"), std::string::npos) << why;
    }
    {
        Env xdg("XDG_DATA_HOME", nullptr);
        Env home("HOME", nullptr);
        EXPECT_FALSE(app::dataDirFor(std::nullopt, why));
        EXPECT_NE(why.find("neither XDG_DATA_HOME nor HOME"), std::string::npos);
    }
    // An empty string is a path that was given, unlike nullopt, so it must fail rather than fall
    // back to the environment.
    EXPECT_FALSE(app::dataDirFor(std::string(), why));
    EXPECT_FALSE(app::dataDirFor(inFile + "/sub", why));
    {
        Env tmp("TMPDIR", inFile.c_str());
        EXPECT_FALSE(app::ScratchDir::make(why));
        EXPECT_NE(why.find("TMPDIR is '" + inFile + "'"), std::string::npos) << why;
    }
    {
        const auto made = app::dataDirFor((d / "new" / "deeper").string(), why);
        ASSERT_TRUE(made) << why;
        // Masking with perms::all drops the set-id and sticky bits and leaves the plain mode,
        // which must be 0700.
        EXPECT_EQ(fs::status(*made).permissions() & fs::perms::all, fs::perms::owner_all);
    }
    fs::remove_all(d);
}

TEST(DataDirectory, ScratchDirectoriesAreUnpredictablePrivateAndRemoved) {
    const fs::path d = fresh("scratch");
    // Must come after fresh, which itself finds the temporary directory through TMPDIR.
    Env tmp("TMPDIR", d.c_str());
    std::string why;
    fs::path first;
    {
        // Both directories are alive together, so equal names would show up as a clash.
        auto a = app::ScratchDir::make(why);
        auto b = app::ScratchDir::make(why);
        ASSERT_TRUE(a && b) << why;
        EXPECT_NE(a->path(), b->path());
        EXPECT_EQ(a->path().parent_path(), d);
        EXPECT_EQ(fs::status(a->path()).permissions() & fs::perms::all, fs::perms::owner_all);
        // With a file inside, removal has to be recursive to succeed.
        std::ofstream(a->path() / "progress.db") << "x";
        first = a->path();
    }
    EXPECT_FALSE(fs::exists(first));
    // Being empty shows that the second directory went as well, not just the one remembered in
    // first.
    EXPECT_TRUE(fs::is_empty(d));
    fs::remove_all(d);
}

TEST(DataDirectory, OneLockPerDirectoryLetGoWhenItsHolderGoes) {
    const fs::path d = fresh("lock");
    std::string why;
    {
        auto first = app::DataDirLock::claim(d, why);
        ASSERT_TRUE(first) << why;
        // flock locks belong to the open file: a second claim, even from this process, is refused.
        EXPECT_FALSE(app::DataDirLock::claim(d, why));
        EXPECT_NE(why.find("another kestrune is already playing from " + d.string()), std::string::npos);
    }
    // The claim succeeds because first was destroyed with its scope. This new one is a temporary
    // and lets go at the end of the statement, so the link check below does not fail on a held
    // lock.
    EXPECT_TRUE(app::DataDirLock::claim(d, why)) << why;
    // A planted link is not followed.
    fs::remove(d / "kestrune.lock");
    // The link dangles on purpose: opening it for creation while following links would bring
    // "elsewhere" into being, which the last check would notice.
    fs::create_symlink(d / "elsewhere", d / "kestrune.lock");
    EXPECT_FALSE(app::DataDirLock::claim(d, why));
    EXPECT_FALSE(fs::exists(d / "elsewhere"));
    fs::remove_all(d);
}

TEST(Analytics, TheEventFileIsPrivateAndNeverWrittenThroughALink) {
    const fs::path d = fresh("analytics");
    {
        app::Game game({d, 1, false});
        game.analytics().LogEvent("00102_PlayBtn");
    }
    struct stat st {};
    ASSERT_EQ(::stat((d / "analytics.jsonl").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // The second half swaps the event file for a link to a file whose content must survive.
    fs::remove(d / "analytics.jsonl");
    std::ofstream(d / "victim") << "keep\n";
    fs::create_symlink(d / "victim", d / "analytics.jsonl");
    {
        app::Game game({d, 1, false});
        game.analytics().LogEvent("00102_PlayBtn");
        EXPECT_TRUE(game.log().contains("analytics: cannot write"));
        // The event still counts in memory although it could not be written, and the count starts
        // anew with this Game.
        EXPECT_EQ(game.analytics().count("00102_PlayBtn"), 1u);
    }
    std::ifstream in(d / "victim");
    std::string all((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(all, "keep\n");
    fs::remove_all(d);
}

TEST(StoreNotice, WhatTheStoreHasToSayReachesTheScreenAsAToast) {
    const fs::path d = fresh("toast");
    // The link leads to a valid store, so a refusal can only come from the link itself, not from a
    // damaged or absent database.
    const fs::path target = d / "elsewhere.db";
    { eng::Store::open(target, nullptr)->write("score", 5); }
    fs::create_symlink(target, d / "progress.db");
    app::Game game({d, 1, false});
    game.boot();
    game.runFrame();
    const Bridge& bridge = Bridge::of(game.world());
    EXPECT_EQ(bridge.toast, "Progress cannot be saved: changes will not be kept");
    // The toast must still be due on screen after the first frame, not already expired.
    EXPECT_GT(bridge.toastUntil, game.world().clock().realSeconds());
    EXPECT_TRUE(game.log().contains("store: progress.db is a symbolic link"));
    fs::remove_all(d);
}

TEST(ReplayReader, EveryNumberAndHashIsRangeCheckedAndNamedWithItsLine) {
    const std::string header = "{\"replay\":1,\"build\":\"x\",\"seed\":1}\n";
    const std::string frame = "{\"dt\":12000000}\n";
    const std::string hash = "{\"after\":1,\"hash\":\"00000000000000ab\"}\n";
    // The numbers sit outside what their fields can hold: 3000000000 is above the 32-bit maximum
    // of 2147483647. Hash lines count frames from 1, so after 0 is refused, as is after 2 with a
    // single frame, and a second hash for frame 1.
    const std::pair<std::string, std::string> cases[] = {
        {header + "{\"dt\":12000000,\"k\":[1e20]}\n", "line 2: field 'k' must be a whole number"},
        {header + "{\"dt\":12000000,\"t\":[[1e20,0,0,0]]}\n", "line 2: field 't' must be a whole number"},
        {header + "{\"dt\":12000000,\"t\":[[1,1e300,0,0]]}\n", "line 2: field 't' is out of range"},
        {header + "{\"dt\":12000000,\"a\":{\"Horizontal\":1e300}}\n",
         "line 2: field 'a.Horizontal' is out of range"},
        {header + "{\"dt\":0.5}\n", "line 2: field 'dt' must be a whole number from 1 to 720000000, not 0.5"},
        {"{\"replay\":1,\"store\":{\"score\":3000000000}}\n",
         "line 1: field 'store.score' must be a whole number from -2147483648 to 2147483647"},
        {"{\"replay\":1,\"level\":-1}\n", "line 1: field 'level' must be a whole number from 1 to 1000"},
        {header + frame + "{\"after\":0,\"hash\":\"00000000000000ab\"}\n", "line 3: field 'after' must be"},
        {header + frame + hash + hash, "line 4: field 'after' names frame 1, which has a hash already"},
        {header + frame + "{\"after\":1,\"hash\":\"00000000000000xy\"}\n",
         "line 3: field 'hash' must be 16 hexadecimal digits, not '00000000000000xy'"},
        {header + frame + "{\"after\":1,\"hash\":7}\n", "line 3: field 'hash' must be a string"},
        {header + frame + "{\"after\":2,\"hash\":\"00000000000000ab\"}\n",
         "line 3: a state hash after frame 2, but the replay has 1 frames"},
    };
    for (const auto& [text, message] : cases) {
        SCOPED_TRACE(text);
        std::istringstream in(text);
        app::ReplayReader r;
        std::string why;
        EXPECT_FALSE(r.parse(in, why));
        // Searching backwards from position 0 can only match at the start, so this is a prefix
        // test.
        EXPECT_EQ(why.rfind(message, 0), 0u) << why;
    }
    // A byte-order mark an editor put in front, and line ends of another system, are read through.
    std::istringstream in("\xEF\xBB\xBF" + header + "{\"dt\":12000000}\r\n" + hash);
    app::ReplayReader r;
    std::string why;
    ASSERT_TRUE(r.parse(in, why)) << why;
    EXPECT_EQ(r.frames().size(), 1u);
    EXPECT_EQ(r.hashAfter(1), 0xabu);
}

TEST(ScriptParser, RepeatsNestAsDeepAsTheLimitAndNoDeeper) {
    // Repeating once keeps the total at a single step at any depth, so the cap on steps cannot be
    // what refuses the script.
    const auto nested = [](std::size_t depth) {
        std::string t;
        for (std::size_t i = 0; i < depth; ++i) {
            t += "repeat 1\n";
        }
        t += "frames 1\n";
        for (std::size_t i = 0; i < depth; ++i) {
            t += "end\n";
        }
        return t;
    };
    std::string error;
    EXPECT_TRUE(app::parseScript(nested(app::kMaxRepeatDepth), error)) << error;
    EXPECT_FALSE(app::parseScript(nested(app::kMaxRepeatDepth + 1), error));
    EXPECT_EQ(error, "line 65: repeats nest more than 64 deep");
}

TEST(DataDirectory, ARelativeXdgDataHomeIsIgnoredAndLinksOnTheWayAreResolved) {
    const fs::path d = fresh("xdg");
    fs::create_directories(d / "real");
    fs::create_directory_symlink(d / "real", d / "home");
    std::string why;
    {
        Env xdg("XDG_DATA_HOME", "relative/share");
        Env home("HOME", (d / "home").c_str());
        const auto dir = app::dataDirFor(std::nullopt, why);
        ASSERT_TRUE(dir) << why;
        // The result names "real", not the link "home" that HOME went through.
        EXPECT_EQ(*dir, d / "real" / ".local" / "share" / "kestrune");
        // Had the relative value been used, the directory would have appeared under the working
        // directory.
        EXPECT_FALSE(fs::exists("relative"));
    }
    {
        // With no umask, the modes checked below come from the creating code alone. The old mask
        // returns before the ASSERT, which could otherwise leave the function with it still
        // cleared.
        const mode_t old = ::umask(0);
        const auto dir = app::dataDirFor((d / "made" / "deeper").string(), why);
        ::umask(old);
        ASSERT_TRUE(dir) << why;
        // The parent made on the way must be as private as the directory asked for.
        EXPECT_EQ(fs::status(d / "made").permissions() & fs::perms::all, fs::perms::owner_all);
        EXPECT_EQ(fs::status(d / "made" / "deeper").permissions() & fs::perms::all, fs::perms::owner_all);
    }
    fs::remove_all(d);
}
