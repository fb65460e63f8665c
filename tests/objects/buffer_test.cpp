#include <vek/objects/bstack.h>
#include <vek/objects/buf.h>

#include <support/heap.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace vek::test {
namespace {

TEST(Buffer, GrowsExactlyAndSurvivesAFailure)
{
    buf a{}, b{};
    ASSERT_EQ(buf_resize(&a, 2), 0);
    std::copy_n("a\xFF", 2, a.data);
    EXPECT_EQ(buf_cmp(&b, &a), 1);
    EXPECT_EQ(with_scarce_heap(0, [&] { return buf_resize(&a, 3); }), -1);
    ASSERT_EQ(buf_copy(&b, &a), 0);
    EXPECT_EQ(b.capacity, 2U);
    EXPECT_EQ(buf_cmp(&b, &a), 0);
    b.data[1] = 'b';
    EXPECT_EQ(buf_cmp(&b, &a), -1);
    buf_term(&a);
    buf_term(&b);

    vect words{};
    EXPECT_EQ(vect_resize(&words, 0x4000'0001), -1) << "its size in bytes would wrap to 4";
}

/// A stack of three slots.
struct Stack : bstack {
    bufseg slots[3];
    Stack() { bstack_set(this, slots, 3); }

    std::string contents() const
    {
        std::string text;
        for (const bufseg& piece : bstack_segments(this))
            text.append(static_cast<const char*>(piece.pointer), piece.length) += '|';
        return text + std::to_string(total);
    }
};

const bufseg pieces[] = {segment("abc", 3), segment("", 0), segment("defgh", 5)};

TEST(SegmentStack, PushesInFrontUpToALimitOrNotAtAll)
{
    Stack stack;
    ASSERT_EQ(bstack_push(&stack, pieces, 3, 4), 0);
    EXPECT_EQ(stack.contents(), "abc|d|4");

    const bufseg huge = segment("", UINT32_MAX - 3);
    EXPECT_EQ(bstack_push(&stack, pieces, 3, bstack_no_limit), -1);
    EXPECT_EQ(bstack_push(&stack, &huge, 1, bstack_no_limit), -1);
    ASSERT_EQ(bstack_push(&stack, pieces + 1, 2, bstack_no_limit), 0);
    EXPECT_EQ(stack.contents(), "defgh|abc|d|9");
}

TEST(SegmentStack, PopAndSpliceCutASegmentInTwo)
{
    Stack source, destination;
    bstack_push(&source, pieces, 3, bstack_no_limit);
    bstack_splice(&source, &destination, 4);
    EXPECT_EQ(source.contents(), "efgh|4");
    EXPECT_EQ(destination.contents(), "abc|d|4");

    bstack_push(&source, pieces, 1, bstack_no_limit);
    bstack_splice(&source, &destination, 7);
    EXPECT_EQ(destination.contents(), "abc|abc|d|7") << "only one slot was free";
    bstack_pop(&destination, 4);
    EXPECT_EQ(destination.contents(), "bc|d|3");
    bstack_pop(&destination, 100);
    EXPECT_EQ(destination.contents(), "0");
}

} // namespace
} // namespace vek::test
