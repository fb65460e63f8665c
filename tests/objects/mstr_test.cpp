#include <vek/objects/mstr.h>

#include <support/heap.h>
#include <support/wire.h>

#include <gtest/gtest.h>

namespace vek::test {
namespace {

Mstr strings(const Str& text)
{
    Mstr array;
    EXPECT_EQ(mstr_from_str(&array, &text), 0);
    return array;
}

std::string text_of(const mstr& array)
{
    Str text;
    EXPECT_EQ(mstr_tostr(&array, &text), 0);
    return str_text(&text);
}

TEST(StringArray, SetOperationsTakeEachValueAtItsLastOccurrence)
{
    const Mstr a = strings("x,y,x");
    const Mstr b = strings(",y,,z,");
    const struct {
        int (*operation)(const mstr*, const mstr*, mstr*);
        const char* result;
    } cases[] = {{mstr_union, "y,x,z"}, {mstr_intersect, "y"}, {mstr_diff, "x"}};

    for (const auto& [operation, result] : cases) {
        Mstr out = strings("old");
        for (size_t allowed = 0; with_scarce_heap(allowed, [&] { return operation(&a, &b, &out); }) < 0;
             ++allowed)
            EXPECT_EQ(text_of(out), "old");
        EXPECT_EQ(text_of(out), result);
    }
}

TEST(StringArray, TravelsAsCountAndElements)
{
    const Bytes message = hex("02000000 02000000 'ab' 01000000 'c'");
    EXPECT_EQ(wire_bytes(strings("ab,c")), message);

    const Mstr original = strings("1,2");
    Mstr sharer = original;
    MemoryPort port(message);
    ASSERT_EQ(mstr_pull(&sharer, &port), 0);
    EXPECT_EQ(text_of(sharer), "ab,c");
    EXPECT_EQ(text_of(original), "1,2");
}

TEST(StringArray, AForgedCountCostsNoMemory)
{
    MemoryPort port(hex("FFFFFF7F 00000000"));
    Mstr array;
    const HeapWatch heap;
    EXPECT_EQ(mstr_pull(&array, &port), -1);
    EXPECT_EQ(heap.bytes(), 0U);
}

} // namespace
} // namespace vek::test
