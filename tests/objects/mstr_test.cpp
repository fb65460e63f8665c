/*
 * Exercises shared, copy-on-write string arrays and arrays of string pairs. The helpers strings
 * and text_of convert between an array and comma-separated text, so that a test states contents as
 * one literal. Fixed cases cover set operations, the wire format and failed reads, while a random
 * test compares four arrays that share storage with plain vectors. A recurring check is that a
 * change or failure in one holder leaves other holders and old results as they were.
 */
#include <vek/objects/mstr.h>

#include <support/heap.h>
#include <support/wire.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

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
    // Reduced to last occurrences, x,y,x becomes y,x. The union then adds z from b, the
    // intersection keeps y and the difference keeps x.
    const Mstr a = strings("x,y,x");
    const Mstr b = strings(",y,,z,");
    const struct {
        int (*operation)(const mstr*, const mstr*, mstr*);
        const char* result;
    } cases[] = {{mstr_union, "y,x,z"}, {mstr_intersect, "y"}, {mstr_diff, "x"}};

    for (const auto& [operation, result] : cases) {
        Mstr out = strings("old");
        // The heap allowance starts at 0 and grows by one until the operation succeeds, so each
        // point of failure is reached once and must leave the old output in place.
        for (size_t allowed = 0; with_scarce_heap(allowed, [&] { return operation(&a, &b, &out); }) < 0;
             ++allowed)
            EXPECT_EQ(text_of(out), "old");
        EXPECT_EQ(text_of(out), result);
    }
}

TEST(StringArray, TravelsAsCountAndElements)
{
    // Numbers are 32 bits with the low byte first: two elements, then length 2 with ab and length
    // 1 with c.
    const Bytes message = hex("02000000 02000000 'ab' 01000000 'c'");
    EXPECT_EQ(wire_bytes(strings("ab,c")), message);

    const Mstr original = strings("1,2");
    // Sharing storage with original makes the pull prove that it replaces the contents without
    // writing into the shared array.
    Mstr sharer = original;
    MemoryPort port(message);
    ASSERT_EQ(mstr_pull(&sharer, &port), 0);
    EXPECT_EQ(text_of(sharer), "ab,c");
    EXPECT_EQ(text_of(original), "1,2");
}

TEST(StringArray, AForgedCountCostsNoMemory)
{
    // The count reads as 0x7FFFFFFF, but one empty element follows. The pull has to fail without
    // reserving room for the announced number.
    MemoryPort port(hex("FFFFFF7F 00000000"));
    Mstr array;
    const HeapWatch heap;
    EXPECT_EQ(mstr_pull(&array, &port), -1);
    EXPECT_EQ(heap.bytes(), 0U);
}

TEST(StringArray, RandomOperationsOnAliasedArraysMatchAModel)
{
    constexpr size_t count = 4;
    Mstr arrays[count];
    std::vector<std::string> model[count];
    std::mt19937 random(1);
    for (int round = 0; round < 20'000; ++round) {
        const size_t i = random() % count, j = random() % count;
        const uint32_t at = random() % 6;
        // A copy, since i and j may be equal and a vector must not insert a range of itself.
        const std::vector<std::string> other = model[j];
        const Str fresh = std::to_string(round);
        // The element may lie in the very array about to change, so its text is saved for the
        // model before the operation runs.
        const str* element = other.empty() || random() % 2 ? &fresh : &arrays[j][random() % other.size()];
        const std::string text = str_text(element);

        // Adding an array to itself doubles it, so more than 30 elements force a clear.
        switch (model[i].size() > 30 ? 0 : random() % 6) {
        case 0:
            mstr_clear(&arrays[i]);
            model[i].clear();
            break;
        case 1:
            mstr_copy(&arrays[i], &arrays[j]);
            model[i] = other;
            break;
        case 2:
            mstr_resize(&arrays[i], at);
            model[i].resize(at);
            break;
        case 3:
            mstr_add(&arrays[i], &arrays[j]);
            model[i].insert(model[i].end(), other.begin(), other.end());
            break;
        case 4:
            mstr_add_elm(&arrays[i], element);
            model[i].push_back(text);
            break;
        default:
            ASSERT_EQ(mstr_set(&arrays[i], at, element), at < model[i].size() ? 0 : -1);
            if (at < model[i].size())
                model[i][at] = text;
        }
        ASSERT_EQ(mstrrep_cmp(arrays[i].rep, arrays[j].rep) == 0, model[i] == model[j]);
        // Looking at all four arrays, not just the changed one, reveals a write that leaked
        // through shared storage.
        for (size_t k = 0; k < count; ++k)
            ASSERT_TRUE(std::ranges::equal(arrays[k], model[k], {}, [](const str& s) {
                return str_view(&s);
            })) << round;
    }
}

TEST(StringArray, MoreThan65536HoldersStillCopyOnWrite)
{
    // With the original there are 65,537 holders. A 16-bit count would wrap to 1, and the set
    // below would then write in place.
    const Mstr original = strings("a");
    std::vector<Mstr> holders(65'536, original);
    const Str changed = "b";
    ASSERT_EQ(mstr_set(&holders[0], 0, &changed), 0);
    holders.clear();
    EXPECT_EQ(text_of(original), "a");
}

TEST(StringArray, PairsAreReadAllOrNothingAndFoundByEitherMember)
{
    const Str good = ",a:1,,b:2,b:1", bad = "c:3,d", b = "b", one = "1";
    Mstrpair pairs;
    ASSERT_EQ(mstrpair_from_str(&pairs, &good), 0);
    // The pair c:3 is well formed but d has no colon, so the whole text is refused and the earlier
    // pairs stay.
    EXPECT_EQ(mstrpair_from_str(&pairs, &bad), -1);
    Str text;
    ASSERT_EQ(mstrpair_tostr(&pairs, &text), 0);
    EXPECT_EQ(str_view(&text), "a:1,b:2,b:1");

    EXPECT_EQ(mstrpairrep_find(pairs.rep, 0, &b, nullptr), 1U);
    EXPECT_EQ(mstrpairrep_find(pairs.rep, 0, &b, &one), 2U);
    // A null member matches anything. No pair has b as its second member, so the result is the
    // number of pairs, 3.
    EXPECT_EQ(mstrpairrep_find(pairs.rep, 0, nullptr, &b), 3U);
}

} // namespace
} // namespace vek::test
