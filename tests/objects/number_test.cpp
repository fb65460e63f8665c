/*
 * Pins down how numbers become text and text becomes numbers. Formatting is compared with exact
 * literals, including three-digit exponents and infinities, so that the output cannot vary with
 * the C library. Reading and conversion are checked at the limits of the target types, where
 * values have to saturate instead of wrapping.
 */
#include <vek/objects/number.h>

#include <gtest/gtest.h>

namespace vek::test {
namespace {

TEST(NumberText, IsWrittenTheSameOnEveryMachine)
{
    const std::pair<NumberText, std::string_view> cases[] = {
        {format_int32(INT32_MIN), "-2147483648"},
        {format_int32(-1, 16), "ffffffff"},
        {format_int64(-2, 16), "fffffffffffffffe"},
        {format_unsigned(UINT64_MAX), "18446744073709551615"},
        {format_double(1.5), "1.5000000000000000e+000"},
        {format_double(-2.5e-7, 2), "-2.50e-007"},
        {format_double(1e300, 1), "1.0e+300"},
        {format_double(1e10, 6, std::chars_format::general), "1e+010"},
        {format_double(0.125, 4, std::chars_format::fixed), "0.1250"},
        {format_double(-HUGE_VAL), "-inf"},
        {format_double(-std::nan("")), "nan"},
        {format_handle(0xABC), "00000ABC"},
        {format_handle(0x1'0000'0000), "0000000100000000"},
    };
    for (const auto& [number, expected] : cases) {
        EXPECT_EQ(std::string_view(number), expected);
        // Comparing through c_str as well shows that the text ends in a NUL right after its last
        // character.
        EXPECT_EQ(number.c_str(), expected);
    }
    // One sign, 309 digits, a point and 60 decimals: the requested precision of 99 is cut to 60.
    EXPECT_EQ(format_double(-1.7e308, 99, std::chars_format::fixed).length, 1U + 309 + 1 + 60);
}

TEST(NumberText, IsReadLenientlyAndSaturatesAt32Bits)
{
    const struct {
        const char* text;
        int32_t as_signed;
        uint32_t as_unsigned;
    } cases[] = {{" +12abc", 12, 12},
                 {"0x1F", 31, 31},
                 {"010", 8, 8},
                 {"none", 0, 0},
                 {"-1", -1, UINT32_MAX},
                 {"3000000000", INT32_MAX, 3'000'000'000},
                 {"4294967297", INT32_MAX, UINT32_MAX},
                 {"-99999999999999999999", INT32_MIN, UINT32_MAX}};
    for (const auto& [text, as_signed, as_unsigned] : cases) {
        // Base 0 lets the prefix choose, so 0x1F is 31 and 010 is octal 8. The value 4294967297
        // would become 1 if it were cut to 32 bits.
        EXPECT_EQ(parse_int32(text, 0), as_signed) << text;
        EXPECT_EQ(parse_uint32(text, 0), as_unsigned) << text;
    }

    const char* end = nullptr;
    EXPECT_EQ(parse_double("2.5e+001:7", &end), 25);
    EXPECT_STREQ(end, ":7");
}

TEST(NumberText, ADoubleSaturatesOnItsWayToAnInteger)
{
    EXPECT_EQ(saturate<int32_t>(-2.9), -2);
    EXPECT_EQ(saturate<uint8_t>(-1), 0);
    // 2 to the power of 63 is one more than INT64_MAX, so a plain cast would be undefined.
    EXPECT_EQ(saturate<int64_t>(0x1p63), INT64_MAX);
    EXPECT_EQ(saturate<int32_t>(std::nan("")), 0);
}

} // namespace
} // namespace vek::test
