/*
 * Checks the text forms of field values in both directions. Writers are called directly through
 * written(). Readers are reached by setting the one field of a table that already holds a sample,
 * so a refused text can be told from an accepted one by what the field holds afterwards.
 */
#include <vek/data/text.h>

#include "samples.h"

#include <cfloat>

namespace vek::test {
namespace {

std::string written(auto write, auto... arguments)
{
    // The old content shows whether a writer replaces the text or merely adds to it.
    Str text = "old";
    EXPECT_EQ(write(&text, arguments...), 0);
    return str_text(&text);
}

TEST(TextForm, OnlyDecimalHasASign)
{
    EXPECT_EQ(written(int32_to_str, -255, 10), "-255");
    EXPECT_EQ(written(int32_to_str, -255, 16), "ffffff01");
    // In base 16 a negative number shows its bits, and a short one is widened to 32 bits first: -5
    // gives fffffffb, not fffb.
    EXPECT_EQ(written(int16_to_str, -5, 16), "fffffffb");
    EXPECT_EQ(written(int8_to_str, -128, 10), "-128");
    EXPECT_EQ(written(int64_to_str, -1, 16), "ffffffffffffffff");
    EXPECT_EQ(written(uint8_to_str, 255, 2), "11111111");
    EXPECT_EQ(written(uint64_to_str, 35, 36), "z");
    EXPECT_EQ(written(bool_to_str, -1), "4294967295");
}

TEST(TextForm, TheLongestNumbersFit)
{
    const std::string longest = "-1.7976931348623157e+308";
    const drect rect{-DBL_MAX, -DBL_MAX, -DBL_MAX, -DBL_MAX};
    EXPECT_EQ(written(double_to_str, -DBL_MAX), longest);
    // Each number has 24 characters, so four of them with three colons make 99.
    EXPECT_EQ(written(drect_to_str, &rect), longest + ':' + longest + ':' + longest + ':' + longest);
    EXPECT_EQ(written(ptr_to_str, reinterpret_cast<void*>(UINTPTR_MAX)), "0xFFFFFFFFFFFFFFFF");
}

TEST(TextForm, ReadersAreLenientAndAFailureChangesNothing)
{
    const char* const refused = nullptr;
    // An int32 takes its base from the prefix, so 017 is 15, while bool and lpair read 010 as 10.
    // An int32 stops at its limit, but narrower fields keep the low bits: 300 becomes 300 - 256 =
    // 44 in an int8, and 65537 becomes 1 in an spair. An lpair needs both parts, whereas a dpair
    // takes 0 for a missing second one.
    const struct {
        std::string type;
        const char* text;
        const char* result;
    } cases[] = {
        {"int32", "0x1F", "31"},
        {"int32", "017", "15"},
        {"int32", " 42abc", "42"},
        {"int32", "", "0"},
        {"int32", "999999999999", "2147483647"},
        {"int8", "300", "44"},
        {"uint16", "-1", "65535"},
        {"uint32", "-1", "4294967295"},
        {"int64", "-9007199254740993", "-9007199254740993"},
        {"bool", "010", "10"},
        {"bool", "true", "0"},
        {"ptr", "-1", "0xFFFFFFFF"},
        {"ptr", "0x00007FFE12345678", "0x00007FFE12345678"},
        {"double", "1e3", "1.0000000000000000e+003"},
        {"lpair", "010:2:3", "10:2"},
        {"lpair", "a:b", "0:0"},
        {"lpair", "12", refused},
        {"lpnt", "", refused},
        {"lrect", "1:2:3", refused},
        {"spair", "65537:-3", "1:-3"},
        {"hmstime", "25:61:300", "25:61:44"},
        {"rgb24", "7:7", refused},
        {"dpair", "1.5;2", "1.5000000000000000e+000:2.0000000000000000e+000"},
        {"dpair", "1.5", "1.5000000000000000e+000:0.0000000000000000e+000"},
        {"strpair", "a:b:c", refused},
        {"mstr", ",x,,y", "x,y"},
        {"mstr", "", ""},
        {"mstrpair", "x:1,y", refused},
    };
    for (const auto& [type, text, result] : cases) {
        SCOPED_TRACE(type + " from " + text);
        // Every type in the cases must occur in samples, and with a text if a case of it is
        // refused, since that text is then the expected result.
        const Sample& before = *std::ranges::find(samples, type, &Sample::type);
        Mrcrd table = table_of(before);
        const Str source = text;
        EXPECT_EQ(rcrddscrrep_rcrd_sset(table.dscr.rep, table.rep->record(0), "Value", &source),
                  result ? 0 : -1);
        EXPECT_EQ(field_text(table, "Value"), result ? result : before.text);
    }
}

} // namespace
} // namespace vek::test
