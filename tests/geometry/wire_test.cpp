/*
 * Checks the byte form in which values travel through a port. expect_wire() takes a value, its
 * bytes and its four functions, and tries pushing and pulling, alone and in arrays, as well as
 * every message cut short. The remaining tests cover what it cannot: truth values, whose form
 * depends on whether they are in an array, null or oversized arrays, and counts that promise more
 * than the message holds.
 */
#include <vek/geometry/calendar.h>
#include <vek/geometry/colour.h>
#include <vek/geometry/pair.h>
#include <vek/geometry/point.h>
#include <vek/geometry/rect.h>
#include <vek/objects/mstr.h>

#include <support/heap.h>
#include <support/wire.h>

#include <gtest/gtest.h>

namespace vek::test {
namespace {

/// The value travels as those bytes, alone and twice in an array, and no shorter message yields one.
template <class T>
void expect_wire(const T& value, const char* notation, int (*push)(const T*, serport*),
                 int (*pull)(T*, serport*), int (*pushv)(const T*, uint32_t, serport*),
                 int (*pullv)(T*, uint32_t, serport*))
{
    SCOPED_TRACE(notation);
    const Bytes bytes = hex(notation);
    Owned<T> pulled[2]{};
    // Runs through every proper prefix, from no bytes at all to all but the last.
    for (auto end = bytes.begin(); end != bytes.end(); ++end) {
        MemoryPort truncated(Bytes(bytes.begin(), end));
        EXPECT_EQ(pull(pulled, &truncated), -1);
    }

    // A port keeps what is pushed apart from what it was given to read, so one port serves both
    // directions.
    MemoryPort single(bytes);
    EXPECT_EQ(push(&value, &single), 0);
    EXPECT_EQ(single.pushed(), bytes);
    EXPECT_EQ(pull(pulled, &single), 0);
    EXPECT_TRUE(Value<T>::equal(pulled, &value));

    MemoryPort twice(bytes + bytes);
    EXPECT_EQ(pullv(pulled, 2, &twice), 0);
    EXPECT_EQ(pushv(pulled, 2, &twice), 0);
    EXPECT_EQ(twice.pushed(), bytes + bytes);
    // Both copies have been read, so there is nothing left for a third.
    EXPECT_EQ(pullv(pulled, 1, &twice), -1);
}

// Gives the four functions in the order of the parameters of expect_wire: FUNCTIONS(lpnt) is
// lpnt_push, lpnt_pull, lpnt_pushv, lpnt_pullv.
#define FUNCTIONS(kind) kind##_push, kind##_pull, kind##_pushv, kind##_pullv

TEST(Wire, FixedSizeValuesTravelAsTheirLittleEndianBytes)
{
    expect_wire<uint8_t>(0xFE, "FE", FUNCTIONS(byte));
    expect_wire<uint16_t>(0x0102, "0201", FUNCTIONS(word));
    expect_wire<uint32_t>(0x01020304, "04030201", FUNCTIONS(dword));
    expect_wire<uint64_t>(0x0102030405060708, "0807060504030201", FUNCTIONS(lword));
    expect_wire<double>(1, "000000000000F03F", FUNCTIONS(double));
    // A pointer travels as four bytes. The top bit of this one is set, so a pull that extended the
    // sign would return another address.
    expect_wire<void*>(reinterpret_cast<void*>(0x80000001), "01000080", FUNCTIONS(ptr));
    expect_wire<spair>({1, -2}, "0100 FEFF", FUNCTIONS(spair));
    expect_wire<lpair>({1, -2}, "01000000 FEFFFFFF", FUNCTIONS(lpair));
    expect_wire<dpair>({1, -2}, "000000000000F03F 00000000000000C0", FUNCTIONS(dpair));
    expect_wire<lpnt>({.x = 3, .y = 4}, "03000000 04000000", FUNCTIONS(lpnt));
    expect_wire<dpnt>({.x = 2, .y = 0.5}, "0000000000000040 000000000000E03F", FUNCTIONS(dpnt));
    expect_wire<lrect>({.left = 1, .top = 2, .right = 3, .bottom = 4}, "01000000 02000000 03000000 04000000",
                       FUNCTIONS(lrect));
    expect_wire<drect>({0, 1, 2, 4}, "0000000000000000 000000000000F03F 0000000000000040 0000000000001040",
                       FUNCTIONS(drect));
    expect_wire<rgb24>({.blue = 0, .green = 128, .red = 255}, "00 80 FF", FUNCTIONS(rgb24));
    expect_wire<ymddate>({.year = 2024, .month = 6, .day = 30}, "E807 06 1E", FUNCTIONS(ymddate));
    // An hour of 99 passes: the values are carried, not checked.
    expect_wire<hmstime>({.hour = 99, .minute = 2, .second = 3}, "63 02 03", FUNCTIONS(hmstime));
}

TEST(Wire, StringsAndArraysTravelBehindTheirCounts)
{
    const Str text = "ab:c";
    Mstr strings;
    Mstrpair pairs;
    expect_wire<str>(Str(), "00000000", FUNCTIONS(str));
    expect_wire<mstr>(strings, "00000000", FUNCTIONS(mstr));

    // The text has no comma, so it is one string in the list, but as a pair it splits at the colon
    // into "ab" and "c".
    mstr_from_str(&strings, &text);
    mstrpair_from_str(&pairs, &text);
    expect_wire<str>(text, "04000000 'ab:c'", FUNCTIONS(str));
    expect_wire<strpair>(pairs[0], "02000000 'ab' 01000000 'c'", FUNCTIONS(strpair));
    expect_wire<mstr>(strings, "01000000 04000000 'ab:c'", FUNCTIONS(mstr));
    expect_wire<mstrpair>(pairs, "01000000 02000000 'ab' 01000000 'c'", FUNCTIONS(mstrpair));
}

TEST(Wire, ATruthValueIsOneByteAloneAndFourInAnArray)
{
    bool32 values[] = {2, 0};
    MemoryPort port(hex("01"));
    // Each push goes in front of the earlier ones, so a message is built from its end: the array
    // is pushed first and stands last. The 2 is sent as 01 alone but keeps its value in the array.
    bool_pushv(values, 2, &port);
    bool_push(&values[1], &port);
    bool_push(&values[0], &port);
    EXPECT_EQ(port.pushed(), hex("01 00 02000000 00000000"));

    EXPECT_EQ(bool_pull(&values[1], &port), 0);
    // The port is empty now, and the failed pull leaves the 1 from the pull before.
    EXPECT_EQ(bool_pull(&values[1], &port), -1);
    EXPECT_EQ(values[1], 1U);
}

TEST(Wire, ANullArrayIsEmptyAndOneTooLargeIsRefused)
{
    MemoryPort port;
    // Without an array the count of 3 is ignored, and nothing is pushed.
    EXPECT_EQ(dword_pushv(nullptr, 3, &port), 0);
    EXPECT_EQ(ptr_pushv(nullptr, 3, &port), 0);
    const double value = 0;
    // The size is 0x20000001 * 8 = 0x100000008 bytes. It must be refused before the array is read,
    // since there is only one double.
    EXPECT_EQ(double_pushv(&value, 0x2000'0001, &port), -1) << "its size would wrap to 8";
    EXPECT_EQ(port.segment_count(), 0U);
}

template <class T>
void expect_forgery_to_fail(const Bytes& message)
{
    MemoryPort port(message);
    Owned<T> value{};
    // The watch starts after the port and the value exist, so their own memory does not count.
    const HeapWatch heap;
    const int result = Wire<T>::pullv(&value, 1, &port);
    EXPECT_EQ(heap.bytes(), 0U);
    EXPECT_EQ(result, -1);
}

TEST(Wire, ForgedCountsFailBeforeMemoryIsSpent)
{
    // Little-endian counts: 5 is one more than the four bytes that follow, 0x20000000 and
    // 0x40000000 reach 2^32 when multiplied by 8 and by 4, and the last two are the largest signed
    // and unsigned 32-bit numbers.
    for (const char* count : {"05000000", "00000020", "00000040", "FFFFFF7F", "FFFFFFFF"}) {
        const Bytes message = hex(count) + hex("00000000");
        expect_forgery_to_fail<str>(message);
        expect_forgery_to_fail<strpair>(message);
        expect_forgery_to_fail<mstr>(message);
        expect_forgery_to_fail<mstrpair>(message);
    }
}

} // namespace
} // namespace vek::test
