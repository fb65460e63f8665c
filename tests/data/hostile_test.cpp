// Messages that a faulty or hostile peer might send. The sanitizers see to it that what is left can be ended.
#include <vek/data/image.h>

#include "samples.h"
#include <support/heap.h>
#include <support/output.h>

namespace vek::test {
namespace {

/// Pulls a message, and expects that to take memory only in proportion to its size.
template <class T>
int pull_frugally(const Bytes& message, size_t bytes_per_byte = 32)
{
    // The port and the holder are made before the watch starts, so the limit below applies to the
    // pull itself.
    MemoryPort port(message);
    Holder<T> value;
    const HeapWatch heap;
    const int result = pull_values(&port, &value);
    // The fixed 1024 bytes leave room for small messages: the forged drect message of 113 bytes
    // may take 1024 + 32 * 113 = 4640 bytes.
    EXPECT_LE(heap.bytes(), 1024 + bytes_per_byte * message.size());
    return result;
}

Bytes repeated(const Bytes& piece, size_t times)
{
    Bytes bytes;
    while (times-- > 0)
        bytes.insert(bytes.end(), piece.begin(), piece.end());
    return bytes;
}

class HostileMessage : public testing::Test {
    // Types are found by name only while a manager exists, so the fixture keeps one alive for the
    // length of a test.
    const TypeManager manager_;

protected:
    /// Multi-data in multi-data, then tables of every field type.
    const Bytes whole =
        counted("mdata") + counted(1) + counted("mrcrd") + counted(1) + message_of_all_samples(2);
    // This stops just before the record count, which the tests append.
    const Bytes table_level = counted(1) + counted("t") + counted("mrcrd");
};

TEST_F(HostileMessage, EveryTruncationFails)
{
    // The whole message has to pass first, or the failures of its beginnings would prove nothing.
    ASSERT_EQ(pull_frugally<mdata>(whole), 0);
    for (size_t length = 0; length < whole.size(); ++length)
        ASSERT_EQ(pull_frugally<mdata>(Bytes(whole.begin(), whole.begin() + length)), -1) << length;
}

TEST_F(HostileMessage, NoChangedByteCostsMemoryOrLeavesABrokenValue)
{
    printed_by([&] {
        for (size_t position = 0; position < whole.size(); ++position) {
            for (const uint8_t byte : {0x00, 0x01, 0x7F, 0xFF}) {
                Bytes message = whole;
                message[position] = byte;
                if (pull_frugally<mdata>(message) < 0)
                    continue;
                Mdata value;
                MemoryPort port(message);
                ASSERT_EQ(mdata_pull(&value, &port), 0);
                // A lowered count can leave a tail unread, so the value must push as many bytes as
                // the pull consumed, not as many as were sent.
                ASSERT_EQ(wire_bytes(value).size(), message.size() - port.unread()) << position;
            }
        }
    });
}

TEST_F(HostileMessage, ForgedCountsAndSizesFail)
{
    const Bytes padding(100);
    // A drect is four doubles, so 0x08000000 of them take 2^32 bytes, which is 0 in 32 bits. The
    // int32 count 0x40000000 below wraps in the same way.
    EXPECT_EQ(pull_frugally<mdata>(counted("drect") + counted(0x08000000) + padding), -1);
    EXPECT_EQ(pull_frugally<mdata>(counted("void") + counted(UINT32_MAX) + padding), -1);
    EXPECT_EQ(pull_frugally<rcrddscr>(counted(UINT32_MAX) + padding), -1);
    EXPECT_EQ(
        pull_frugally<mrcrd>(counted(1) + counted("a") + counted("int32") + counted(0x40000000) + padding),
        -1);
    // Records without fields take no bytes, so the size of the message cannot bound their count; a
    // fixed limit of 65,536 does.
    EXPECT_EQ(pull_frugally<mrcrd>(counted(0) + counted(65'536)), 0);
    EXPECT_EQ(pull_frugally<mrcrd>(counted(0) + counted(65'537)), -1);
    // Four bytes times a width of 0x40000000 is 2^32, and so are 0x10000 lines of 0x10000 bytes in
    // the next message.
    EXPECT_EQ(pull_frugally<image>(hex("0400 00000040 01000000") + padding), -1);
    EXPECT_EQ(pull_frugally<image>(hex("0100 00000100 00000100") + padding), -1);
    EXPECT_EQ(pull_frugally<image>(hex("FFFF 01000000 01000000") + padding), -1);
    EXPECT_EQ(pull_frugally<image>(hex("0100 00000000 FFFFFF7F")), 0);
}

TEST_F(HostileMessage, ATypeNameIsReadWholeOrNotAtAll)
{
    using namespace std::string_literals;
    // The string literals keep their embedded zero. Cut off there, the second name would begin a
    // complete array of one int8, which would pull.
    const std::pair<Bytes, std::string> arrays[] = {
        {counted("ptr\0"s) + counted(0), "ptr"},
        {counted("int8\0xyz"s) + counted(1) + Bytes(1), "int8"},
    };
    for (const auto& [message, shown] : arrays)
        EXPECT_EQ(printed_by([&] { EXPECT_EQ(pull_frugally<mdata>(message), -1); }),
                  "dtype: unknown type '" + shown + "'\n");

    const Bytes fields = counted(1) + counted("n") + counted("int8\0xyz"s);
    EXPECT_EQ(printed_by([&] { EXPECT_EQ(pull_frugally<rcrddscr>(fields), -1); }),
              "dbtype: unknown type 'int8'\n");
    EXPECT_EQ(printed_by([&] { EXPECT_EQ(pull_frugally<mrcrd>(fields + counted(0)), -1); }),
              "dbtype: unknown type 'int8'\n");
}

TEST_F(HostileMessage, NestingEndsAt64Levels)
{
    // The eight zero bytes are an innermost table without fields or records, so a depth of 64 is
    // 63 levels around it.
    const auto tables = [&](size_t depth) {
        return repeated(table_level + counted(1), depth - 1) + Bytes(8);
    };
    const auto arrays = [](size_t depth) {
        return repeated(counted("mdata") + counted(1), depth - 1) + counted("void") + counted(0);
    };
    for (const auto& [depth, result] : {std::pair(100'000, -1), {65, -1}, {64, 0}}) {
        EXPECT_EQ(pull_frugally<mrcrd>(tables(depth)), result) << depth;
        EXPECT_EQ(pull_frugally<mdata>(arrays(depth)), result) << depth;
    }
}

TEST_F(HostileMessage, NestedLevelsCannotAllClaimTheSameBytes)
{
    // A level takes 22 bytes, the message 2,200,000. One claim of 100,000 tables, at eight bytes
    // or more apiece, fits into that; the same claim granted at level after level would break the
    // limit of one byte per byte.
    EXPECT_EQ(pull_frugally<mrcrd>(repeated(table_level + counted(100'000), 100'000), 1), -1);
    EXPECT_EQ(pull_frugally<mdata>(repeated(counted("mdata") + counted(100'000), 100'000), 1), -1);
}

// Quadratic work on this many fields would outlast the test's time limit.
TEST_F(HostileMessage, AVeryWideTableIsCheckedAndComparedQuickly)
{
    constexpr uint32_t width = 500'000;
    const auto wide = [](auto name_of) {
        Bytes message = counted(width);
        for (uint32_t i = 0; i < width; ++i)
            message = std::move(message) + counted(std::to_string(name_of(i))) + counted("int8");
        return message + counted(1) + Bytes(width, 7);
    };
    const Mrcrd forwards = pulled<mrcrd>(wide([](uint32_t i) { return i; }));
    const Mrcrd backwards = pulled<mrcrd>(wide([](uint32_t i) { return width - 1 - i; }));
    // Both tables have the same names in opposite order, so equality has to pair fields by name,
    // not by position.
    EXPECT_TRUE(mrcrd_equal(&forwards, &backwards));
    // The last index gives 499,999 % 499,999 = 0, so the name 0 occurs twice, and this single
    // duplicate must fail the pull.
    EXPECT_EQ(pull_frugally<mrcrd>(wide([](uint32_t i) { return i % (width - 1); })), -1);
}

} // namespace
} // namespace vek::test
