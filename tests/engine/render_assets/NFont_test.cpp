#include "NFont.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

TEST(FontTest, AShadowedStringQueuesABlackCopyBehindTheText) {
    NFont font;
    font.QueueShadowedString("FPS: 60\n", 8, 0xC0FF8000u, 0xFFFFFFFFu, true, 8.0f, 20.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f);
    ASSERT_EQ(font.queued.count, 2u);
    NFont::QueuedString const& shadow = font.queued[0];
    NFont::QueuedString const& text = font.queued[1];
    EXPECT_STREQ(shadow.text.text, "FPS: 60\n");
    EXPECT_EQ(shadow.color, 0xC0000000u);  // only the alpha byte stays
    EXPECT_EQ(shadow.color2, 0xFF000000u);
    EXPECT_FALSE(shadow.gradient);
    EXPECT_EQ(shadow.x, 9.0f);
    EXPECT_EQ(shadow.y, 21.0f);
    EXPECT_EQ(text.color, 0xC0FF8000u);
    EXPECT_TRUE(text.gradient);
    EXPECT_EQ(text.x, 8.0f);
    EXPECT_EQ(text.y, 20.0f);
    font.ClearQueue();
    EXPECT_EQ(font.queued.count, 0u);
}

TEST(FontTest, ExactlyTheGivenBytesAreQueued) {
    NFont font;
    // A buffer of exactly four bytes without a terminator: reading one byte more is an error.
    std::unique_ptr<char[]> const bytes(new char[4]);
    std::memcpy(bytes.get(), "Mute", 4);
    font.QueueString(bytes.get(), 4, 0xFFFFFFFFu, 0xFFFFFFFFu, false, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, false);
    ASSERT_EQ(font.queued.count, 1u);
    EXPECT_EQ(font.queued[0].length, 4);
    EXPECT_STREQ(font.queued[0].text.text, "Mute");
    font.QueueString("Mute", 2, 0u, 0u, false, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, false);
    EXPECT_STREQ(font.queued[1].text.text, "Mu");
    font.QueueString(nullptr, 4, 0u, 0u, false, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, false);
    font.QueueString("x", 0, 0u, 0u, false, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, false);
    EXPECT_EQ(font.queued.count, 2u);
}

}  // namespace
