/*
 * Checks that a store keeps committed writes whole when its process is killed. In each round a
 * forked child writes numbered purchases and reports each over a pipe after its commit; the parent
 * kills it, drains the pipe, reopens the file and compares. The file is carried from round to
 * round, so the count goes on from where it stood.
 */
#include "engine/store.hpp"

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <poll.h>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The child: purchases as the game makes them, each one transaction (cash with ownership),
// reporting each one once it is committed. It runs until it is killed.
[[noreturn]] void purchaseForever(const fs::path& file, int ack) {
    auto s = eng::Store::open(file, nullptr);
    for (;;) {
        const std::int32_t i = s->read("purchases") + 1;
        const bool ok = s->write({{"purchases", i}, {"score", 100000 - 10 * i}, {"owned", i}});
        if (!ok) {
            // _exit skips the exit handlers and the unflushed buffers that the fork copied from
            // the parent.
            _exit(3);
        }
        // Reported only after the commit: a kill between the two leaves one purchase stored but
        // unreported, hence the limit of acknowledged + 1 in the test.
        if (::write(ack, &i, sizeof i) != static_cast<ssize_t>(sizeof i)) {
            _exit(4);
        }
    }
}

} // namespace

TEST(StoreCrash, KilledAtRandomMomentsItNeverLosesAnAcknowledgedWriteOrHalfAPurchase) {
    const fs::path dir = fs::temp_directory_path() / ("kestrune-crash-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / "progress.db";
    std::mt19937 rng(12345);
    std::int32_t acknowledged = 0;
    for (int round = 0; round < 200; ++round) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            purchaseForever(file, fds[1]);
        }
        ::close(fds[1]);
        ::fcntl(fds[0], F_SETFL, O_NONBLOCK);
        // Let it run a random while, reading what it reports, then kill it mid-stride.
        const int waitMs = std::uniform_int_distribution<int>(0, 12)(rng);
        // The wait ends at the first report, or after waitMs milliseconds with none.
        pollfd p{fds[0], POLLIN, 0};
        ::poll(&p, 1, waitMs);
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself: " << WEXITSTATUS(status);
        std::int32_t v = 0;
        // The child is dead and both write ends are closed, so read gives 0 once its reports are
        // drained.
        while (::read(fds[0], &v, sizeof v) == static_cast<ssize_t>(sizeof v)) {
            acknowledged = std::max(acknowledged, v);
        }
        ::close(fds[0]);

        auto s = eng::Store::open(file, nullptr);
        ASSERT_TRUE(s->persistent()) << "round " << round;
        ASSERT_TRUE(s->setAside().empty()) << "round " << round << ": the file was damaged";
        const std::int32_t n = s->read("purchases");
        ASSERT_GE(n, acknowledged) << "round " << round << ": an acknowledged purchase was lost";
        ASSERT_LE(n, acknowledged + 1) << "round " << round;
        ASSERT_EQ(s->read("owned"), n) << "round " << round << ": half a purchase";
        ASSERT_EQ(s->read("score"), n == 0 ? 0 : 100000 - 10 * n) << "round " << round << ": half a purchase";
        // Takes in an unreported purchase too: with 5 acknowledged and 6 stored, the next child
        // may store 7, which a limit of 5 + 1 would refuse.
        acknowledged = n;
    }
    EXPECT_GT(acknowledged, 0); // the child got somewhere between the kills
    fs::remove_all(dir);
}
