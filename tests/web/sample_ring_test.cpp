/*
 * Checks a ring of stereo frames passed from a writer to a reader: step by step on one thread,
 * then how much to mix to keep a target queued, then both sides at once on two threads. The
 * samples are a counting ramp, so a lost, repeated or misplaced frame shows as a wrong number.
 */
#include "platform/web/sample_ring.hpp"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace {

// Frames whose left sample counts up from `from` and whose right is its negative.
std::vector<float> ramp(std::uint32_t from, std::uint32_t frames) {
    // Two floats a frame, left then right: ramp(3, 2) gives 3, -3, 4, -4.
    std::vector<float> v;
    for (std::uint32_t i = 0; i < frames; ++i) {
        v.push_back(static_cast<float>(from + i));
        v.push_back(-static_cast<float>(from + i));
    }
    return v;
}

TEST(SampleRing, KeepsTheFramesInOrderAcrossItsEndAndCountsOnlyRealGaps) {
    struct Step {
        bool push;
        std::uint32_t frames;
        std::uint32_t moved; // frames actually pushed or popped
    };
    struct Case {
        std::string name;
        std::uint32_t capacity;
        std::vector<Step> steps;
        std::uint32_t missing;
    };
    // A pop that falls short adds its shortfall to the missing count, except before the first
    // frame has come: in "ran dry twice", 6 asked of 4 and 3 asked of 1 make 2 + 2 = 4. Capacity 5
    // takes 8 of 9 frames, being rounded up to a power of two.
    const std::vector<Case> cases = {
        {"nothing yet: the waiting is no gap", 8, {{false, 4, 0}, {false, 4, 0}}, 0},
        {"full: the rest waits", 8, {{true, 12, 8}, {false, 8, 8}}, 0},
        {"round the end", 8, {{true, 6, 6}, {false, 5, 5}, {true, 6, 6}, {false, 7, 7}}, 0},
        {"ran dry after the first frames", 8, {{true, 3, 3}, {false, 5, 3}}, 2},
        {"ran dry twice", 4, {{true, 4, 4}, {false, 6, 4}, {true, 1, 1}, {false, 3, 1}}, 4},
        {"a capacity not a power of two", 5, {{true, 9, 8}, {false, 8, 8}}, 0},
    };
    for (const Case& c : cases) {
        web::SampleRing ring(c.capacity);
        std::uint32_t pushed = 0;
        std::uint32_t popped = 0;
        for (const Step& s : c.steps) {
            if (s.push) {
                const std::vector<float> in = ramp(pushed, s.frames);
                EXPECT_EQ(ring.push(in.data(), s.frames), s.moved) << c.name;
                pushed += s.moved;
            } else {
                // No case expects 99, so a sample that pop leaves unwritten is caught: past the
                // frames moved it must write silence.
                std::vector<float> out(2 * static_cast<std::size_t>(s.frames), 99.0f);
                EXPECT_EQ(ring.pop(out.data(), s.frames), s.moved) << c.name;
                for (std::uint32_t i = 0; i < s.frames; ++i) {
                    const float want = i < s.moved ? static_cast<float>(popped + i) : 0.0f;
                    EXPECT_EQ(out[2 * i], want) << c.name << " frame " << i;
                    EXPECT_EQ(out[2 * i + 1], -want) << c.name << " frame " << i;
                }
                popped += s.moved;
            }
        }
        EXPECT_EQ(ring.missing(), c.missing) << c.name;
        EXPECT_EQ(ring.played(), popped) << c.name;
    }
}

TEST(SampleRing, TheMixersPaceKeepsTheTargetQueuedABlockAtATime) {
    struct Case {
        std::uint32_t filled, target, block, mix;
    };
    // The lesser of the block and what the target lacks: 2048 - 1900 = 148. At 4000 filled the
    // unsigned difference would wrap, so the answer must be 0.
    for (const Case& c : std::vector<Case>{{0, 2048, 256, 256},
                                           {1900, 2048, 256, 148},
                                           {2048, 2048, 256, 0},
                                           {4000, 2048, 256, 0},
                                           {0, 100, 256, 100}}) {
        EXPECT_EQ(web::framesToMix(c.filled, c.target, c.block), c.mix) << c.filled << " of " << c.target;
    }
}

// The mixer's thread and the speaker's at once: every frame arrives, in order, none missing,
// whatever the game's own thread does meanwhile.
TEST(SampleRing, AWriterAndAReaderOnTheirOwnThreads) {
    web::SampleRing ring(1024);
    constexpr std::uint32_t kTotal = 200000;
    std::thread writer([&ring] {
        std::uint32_t sent = 0;
        while (sent < kTotal) {
            // Topping up to 512 in a ring of 1024 leaves room for each push; the second bound ends
            // the stream at exactly kTotal.
            const std::uint32_t n = std::min(web::framesToMix(ring.filled(), 512, 64), kTotal - sent);
            if (n == 0) {
                std::this_thread::yield();
                continue;
            }
            const std::vector<float> in = ramp(sent, n);
            sent += ring.push(in.data(), n);
        }
    });
    std::uint32_t got = 0;
    bool inOrder = true;
    std::vector<float> out(2 * 128);
    while (got < kTotal) {
        // The reader takes only what is there, as the speaker's clock would once primed.
        const std::uint32_t n = std::min<std::uint32_t>(128, ring.filled());
        // Only this thread takes frames, so the n just counted are still there.
        ring.pop(out.data(), n);
        for (std::uint32_t i = 0; i < n; ++i) {
            inOrder = inOrder && out[2 * i] == static_cast<float>(got + i);
        }
        got += n;
    }
    // A std::thread destroyed while still joinable ends the program.
    writer.join();
    EXPECT_TRUE(inOrder);
    EXPECT_EQ(ring.missing(), 0u);
    EXPECT_EQ(ring.played(), kTotal);
}

} // namespace
