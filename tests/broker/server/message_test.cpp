/*
 * Checks the broker's messages from the inside: the size, layout and tracing of descriptors, the
 * data blocks that containers share, and the queue that holds containers until they are sent.
 * Expected bytes are spelled out in wire order, so a changed field width or order fails here.
 * Several tests take the heap away for one call, to show that a failure changes nothing or that no
 * allocation is needed.
 */
#include <vek/broker/server/srbsndque.h>
#include <vek/objects/prodreg.h>

#include <support/heap.h>
#include <support/output.h>
#include <support/script.h>

#include <gtest/gtest.h>

#include <map>

namespace vek::test {
namespace {

using namespace script;
using Container = Owned<srbmsgcont>;

// Takes only as many bytes as the current message code uses, so leftovers of a longer earlier
// message do not enter the comparison.
Bytes descriptor_bytes(const srbmsgcont& message)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(&message.dscr);
    return {bytes, bytes + srbmsgcont_dscrsize(&message)};
}

// Replaces the digits in front of the first colon with T, so "srbmsgcont 4711: ret=0" becomes
// "srbmsgcont T: ret=0". A line without a colon, such as the empty one of an untraced message, is
// returned as it is.
std::string without_clock(std::string line)
{
    const size_t colon = line.find(':');
    if (colon == std::string::npos)
        return line;
    const size_t clock = line.find_last_not_of("0123456789", colon - 1) + 1;
    return line.replace(clock, colon - clock, "T");
}

TEST(BrokerMessage, EveryCodeHasTheSizeOfItsFieldsAndNoOtherHasOne)
{
    std::map<uint16_t, uint32_t> sizes{{300, 6}};
    for (const Code code : all_codes())
        sizes[code] = encode({code, std::vector<uint32_t>(widths_of(code).size())}).size();
    // The counter is wider than a code because a 16-bit one would wrap after 65535 and never end
    // the loop.
    for (uint32_t code = 0; code <= UINT16_MAX; ++code)
        ASSERT_EQ(srbmsg_size(code), sizes.contains(code) ? sizes[code] : 0) << code;
}

TEST(BrokerMessage, SettersWriteTheirFieldsInWireOrderAndClearTheTraceMark)
{
    Container message;
    message.dscr.trace = 1;
    // The last two arguments change places on the wire: 5 is written before 4. The zeros in bytes
    // three and four show that the mark set above is gone.
    srbmsgcont_set_reqSrbCwrite(&message, 1, 2, 3, 4, 5);
    EXPECT_EQ(descriptor_bytes(message), hex("0d00 0000 01000000 02000000 0300 05000000 04000000"));
    srbmsgcont_set_rspSrbSinit(&message, 1, 2, -1, 1, 4, 5);
    EXPECT_EQ(descriptor_bytes(message), hex("6b00 0000 01000000 02000000 ffff 01 04000000 05000000"));
    srbmsgcont_set_reqSrbSinstall(&message, 1, 0, 3);
    EXPECT_EQ(descriptor_bytes(message), hex("0500 0000 01000000 00 03000000"));
}

TEST(BrokerMessage, DataLengthsAreSummedWithoutWrapping)
{
    // The sum is 4294967295 + 2 = 0x100000001; in 32 bits it would come out as 1.
    const srbmsgdscr huge = srbmsg(reqSrbRegister{.svclen = UINT32_MAX, .svrlen = 2});
    EXPECT_EQ(srbmsg_datasize(&huge), 0x1'0000'0001U);
}

TEST(BrokerMessage, PullTakesTheDescriptorAloneAndFailsOnShortOrUnknownOnes)
{
    srbmsgdscr descriptor;
    MemoryPort whole(hex("c900 0000 0000 02000000 'ab'"));
    EXPECT_EQ(srbmsg_pull(&descriptor, &whole), 0);
    EXPECT_EQ(whole.unread(), 2U);
    // The first of these ends inside the code and the second inside the last field.
    for (const char* bad : {"c9", "c900 0000 0000 0200", "6700 0000 01000000 02000000"}) {
        MemoryPort port(hex(bad));
        EXPECT_EQ(srbmsg_pull(&descriptor, &port), -1) << bad;
    }
}

TEST(BrokerMessage, OnlyMarkedMessagesAreTracedAndTheContainerLeavesOutThoseThatNeedNames)
{
    const struct {
        srbmsgdscr descriptor;
        const char* line;
    } cases[] = {
        {srbmsg(rspSrbSinit{0xAB, 0, -1, 1, 4'000'000'000, 7}, 1),
         "SRBTRACE rspSrbSinit srbmsgcont T: shndl_l=000000AB shndl_n=00000000 ret=-1 open=1 "
         "openid=4000000000 "
         "dsize=7\n"},
        {srbmsg(reqSrbCwrite{1, 2, 65535, 4, 5}, 1),
         "SRBTRACE reqSrbCwrite srbmsgcont T: shndl=00000001 chndl=00000002 mcode=65535 dsize=4 openid=5\n"},
        {srbmsg(reqSrbUnregister{1, 2}), ""},
        {srbmsg(reqSrbRegister{1, 2, 3}, 1), ""},
        {srbmsg(rspSrbAttach{1, 2}, 1), ""},
        {srbmsg(reqSrbDiagResult{0, 2}, 1), ""},
    };
    for (const auto& [descriptor, line] : cases) {
        Container message;
        message.dscr = descriptor;
        EXPECT_EQ(without_clock(printed_by([&] { srbmsgcont_trace(&message); })), line);
    }
}

TEST(MessageContainer, CopiesShareTheDataUntilOneIsResized)
{
    Container first;
    ASSERT_EQ(srbmsgcont_dresize(&first, 3), 0);
    std::memcpy(first.data->bytes(), "abc", 3);
    const srbmsgdata* block = first.data;
    // Copying a container onto itself must leave its share count alone. A surplus share would make
    // the next resize move to a new block, and the comparison below would fail.
    srbmsgcont_copy(&first, &first);
    ASSERT_EQ(srbmsgcont_dresize(&first, 3), 0);
    EXPECT_EQ(first.data, block);

    Container second = first;
    EXPECT_EQ(block->shares, 2);
    // Even a resize to the same size takes a new block while the old one is shared, so that
    // writing to one container cannot change the other.
    ASSERT_EQ(srbmsgcont_dresize(&first, 3), 0);
    EXPECT_NE(first.data, block);
    EXPECT_EQ(std::string_view(second.data->bytes(), 3), "abc");

    EXPECT_EQ(with_scarce_heap(0, [&] { return srbmsgcont_dresize(&second, 1 << 20); }), -1);
    EXPECT_EQ(second.data, block);

    ASSERT_EQ(srbmsgcont_dresize(&first, 0), 0);
    srbmsgcont_copy(&second, &first);
    EXPECT_EQ(second.data, &srbmsgdata_null);
}

TEST(MessageContainer, AClaimGrowsOnlyWithWhatHasArrivedAndKeepsIt)
{
    Container message;
    Bytes arrived;
    for (int piece = 0; piece < 5; ++piece) {
        bufseg room;
        // The claimed length is not believed: each grant is at most 64 KiB or as much as has
        // already arrived, whichever is more. Five grants therefore reach at most 64 + 64 + 128 +
        // 256 + 512 KiB, or 1 MiB.
        ASSERT_EQ(srbmsgcont_dextend(&message, UINT32_MAX, &room), 0);
        ASSERT_LE(room.length, std::max<size_t>(arrived.size(), 64 * 1024));
        std::memset(room.pointer, piece, room.length);
        arrived.insert(arrived.end(), room.length, piece);
    }
    EXPECT_TRUE(Bytes(message.data->bytes(), message.data->bytes() + message.data->size) == arrived);
}

TEST(SendQueue, KeepsTheOrderDropsByTagAndOnceWarmLeavesTheHeapAlone)
{
    prodentry table[] = {{&prodhnd_srbmsgcont}, {}};
    prodtbl products;
    ASSERT_TRUE(construct(&class_prodtbl, &products, table));
    srbsndque queue;
    ASSERT_EQ(srbsndque_init(&queue), 0);

    const auto pass_through = [&] {
        Container message;
        // Sizes 1000 to 6000 get the tags 1, 2, 0, 1, 2, 0. Removing tag 1 drops 1000 and 4000,
        // and the rest read in order give 2356.
        for (uint32_t size = 1; size <= 6; ++size) {
            srbmsgcont_dresize(&message, size * 1000);
            message.tag = size % 3;
            srbsndque_put(&queue, &message);
        }
        srbsndque_remove(&queue, 1);
        uint32_t order = 0;
        while (srbsndque_get(&queue, &message))
            order = order * 10 + message.data->size / 1000;
        return order;
    };
    EXPECT_EQ(pass_through(), 2356U);
    // The first pass has warmed the queue, so the same work must now succeed without a single
    // allocation.
    EXPECT_EQ(with_scarce_heap(0, pass_through), 2356U);

    srbsndque_term(&queue);
    destruct(&products);
}

} // namespace
} // namespace vek::test
