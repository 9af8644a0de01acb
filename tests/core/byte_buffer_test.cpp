/*
 * Tests ByteBuffer's contract: growing past capacity keeps the written bytes, shrinking keeps the
 * room, and the kPadding bytes just past size() always read as zero, after any resize or append.
 */
#include "common/byte_buffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace vx {
namespace {

// Reads the kPadding bytes past the end, which the buffer must hold as allocated room beyond
// size().
bool PaddingIsZero(const ByteBuffer& b) {
    for (size_t i = 0; i < ByteBuffer::kPadding; ++i)
        if (b.data()[b.size() + i] != 0) return false;
    return true;
}

TEST(ByteBuffer, ResizePastCapacityGrowsAndKeepsTheBytes) {
    ByteBuffer b;
    b.resize(0);  // nothing allocated, nothing to do
    EXPECT_EQ(b.capacity(), 0u);
    b.resize(5);  // from nothing
    ASSERT_GE(b.capacity(), 5u);
    std::memcpy(b.data(), "abcde", 5);
    EXPECT_TRUE(PaddingIsZero(b));

    // Asking for 100 bytes more than the capacity forces a real growth.
    const size_t past = b.capacity() + 100;
    b.resize(past);
    ASSERT_EQ(b.size(), past);
    EXPECT_GE(b.capacity(), past);
    EXPECT_EQ(b.view().substr(0, 5), "abcde");
    EXPECT_TRUE(PaddingIsZero(b));
    std::memset(b.data(), 'x', past);  // all of it is ours to write

    b.resize(3);  // shrinking keeps the room
    EXPECT_GE(b.capacity(), past);
    EXPECT_EQ(b.view(), "xxx");
    EXPECT_TRUE(PaddingIsZero(b));
}

TEST(ByteBuffer, AppendAcrossGrowthKeepsTheText) {
    ByteBuffer b;
    std::string want;
    for (int i = 0; i < 200; ++i) {
        // Pieces of 1 to 17 copies of one letter; 200 appends cross several growths.
        const std::string piece(static_cast<size_t>(i % 17 + 1), static_cast<char>('a' + i % 26));
        b.append(piece);
        want += piece;
        ASSERT_EQ(b.view(), want);
        ASSERT_TRUE(PaddingIsZero(b));
    }
}

}  // namespace
}  // namespace vx
