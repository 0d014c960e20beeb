// The browser's text rasteriser, built natively here on the same font the page carries: lines as
// tall as the font's ascent and descent, sized by the em as the desktop's font library sizes
// them, UTF-8 read as characters.
#include "platform/desktop/text_cache.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>

namespace {

const std::string kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

desktop::TextImage drawn(const std::string& text, int size) {
    desktop::TextImage image;
    auto font = desktop::openFont(kFont);
    EXPECT_TRUE(font->draw(text, size, image)) << text;
    return image;
}

TEST(StbFont, ALineIsAsTallAsTheFontAndWhiteWhereItCovers) {
    const desktop::TextImage line = drawn("Kestrune", 40);
    // DejaVu Sans Bold: ascent 0.928 em, descent 0.236 em.
    EXPECT_NEAR(line.height, 40 * (0.928 + 0.236), 1.5);
    EXPECT_GT(line.width, 150);
    EXPECT_LT(line.width, 230);
    ASSERT_EQ(line.rgba.size(),
              static_cast<std::size_t>(line.width) * static_cast<std::size_t>(line.height) * 4);
    int covered = 0;
    for (std::size_t p = 0; p < line.rgba.size(); p += 4) {
        EXPECT_EQ(line.rgba[p], 255);
        EXPECT_EQ(line.rgba[p + 1], 255);
        EXPECT_EQ(line.rgba[p + 2], 255);
        covered += line.rgba[p + 3] == 255 ? 1 : 0;
    }
    EXPECT_GT(covered, line.width * line.height / 10);
}

TEST(StbFont, CharactersNotBytes) {
    struct Case {
        std::string text;
        std::string sameWidthAs;
    };
    for (const Case& c : {Case{"\xC3\xA9", "e"},                // é, two bytes: one letter's width
                          Case{"\xE2\x80\x94", "\xE2\x80\x94"}, // an em dash, three bytes
                          Case{"\xC3", "?"},                    // a cut-off sequence reads as '?'
                          Case{"a\xFFz", "a?z"}}) {             // so does a byte no UTF-8 starts with
        const int w = drawn(c.text, 40).width;
        const int e = drawn(c.sameWidthAs, 40).width;
        EXPECT_NEAR(w, e, 2) << c.text;
    }
    EXPECT_GT(drawn("\xE2\x80\x94", 40).width, drawn("?", 40).width);
}

TEST(StbFont, TwiceTheSizeTwiceTheLine) {
    const desktop::TextImage small = drawn("Opponents 20", 20);
    const desktop::TextImage big = drawn("Opponents 20", 40);
    EXPECT_NEAR(big.width, small.width * 2, 4);
    EXPECT_NEAR(big.height, small.height * 2, 2);
}

TEST(StbFont, NothingToDrawIsNoLine) {
    desktop::TextImage image;
    EXPECT_FALSE(desktop::openFont(kFont)->draw("", 40, image));
    EXPECT_FALSE(desktop::openFont("/nonexistent/font.ttf")->draw("Kestrune", 40, image));
}

} // namespace
