/*
 * Checks reference-counted strings and the text form of string pairs. A long random run applies
 * each operation to four strings and to std::string models, with source and target often the same
 * object or sharing text. Separate tests fix what has to work without memory, what a failed write
 * leaves behind and how lengths near the 32-bit limit are treated. The pair test goes from text to
 * pair and back.
 */
#include <vek/objects/strpair.h>

#include <support/heap.h>

#include <gtest/gtest.h>

#include <array>
#include <random>

namespace vek::test {
namespace {

TEST(String, RandomOperationsOnAliasedStringsMatchAModel)
{
    constexpr size_t count = 4;
    Str strings[count];
    std::string model[count];
    std::mt19937 random(1);
    for (int round = 0; round < 50'000; ++round) {
        const size_t i = random() % count, j = random() % count;
        Str &self = strings[i], &other = strings[j];
        // Reaches one past the length, so that positions at and beyond the end are tried too.
        const uint32_t at = random() % (model[j].size() + 2), length = random() % 12;
        // Limited to the length, since substr of std::string throws for a start beyond the end.
        const size_t inside = std::min<size_t>(at, model[j].size());
        // With just three letters, searches find something often enough to matter.
        const char letter = 'a' + random() % 3;

        switch (model[i].size() > 100 ? 0 : random() % 9) {
        case 0:
            str_clear(&self);
            model[i].clear();
            break;
        case 1:
            model[i].assign(length, letter);
            str_assign(&self, model[i].c_str());
            break;
        case 2:
            // When i equals j, the source points into the very text that is being replaced.
            str_assign(&self, str_text(&other) + inside);
            model[i] = model[j].substr(inside);
            break;
        case 3:
            str_copy(&self, &other);
            model[i] = model[j];
            break;
        case 4:
            str_cat(&self, &other);
            model[i] += model[j];
            break;
        case 5:
            str_ccat(&self, str_text(&other) + inside);
            model[i] += model[j].substr(inside);
            break;
        case 6:
            // Here the source comes first and the target second, and the position is passed
            // without the limit.
            str_substr(&other, &self, at, length);
            model[i] = model[j].substr(inside, length);
            break;
        case 7:
            ASSERT_EQ(str_setchar(&other, at, letter), at < model[j].size() ? 0 : -1);
            if (at < model[j].size())
                model[j][at] = letter;
            break;
        default:
            // A start at or past the end gives -1 even for an empty search text, where std::string
            // would report a hit at the end. The cast turns npos into -1 as well.
            ASSERT_EQ(str_find(&other, &self, at),
                      at < model[j].size() ? static_cast<int>(model[j].find(model[i], at)) : -1);
            ASSERT_EQ(str_equal(&self, &other), model[i] == model[j]);
        }
        for (size_t k = 0; k < count; ++k) {
            ASSERT_EQ(str_view(&strings[k]), model[k]) << round;
            // The view checks the stored length, and the plain text checks that a NUL follows it.
            ASSERT_EQ(str_text(&strings[k]), model[k]) << round;
        }
    }
}

TEST(String, SharingAndReuseNeedNoMemoryAndAFailedWriteChangesNothing)
{
    Str text = "abcdef";
    // Results are collected and checked after the block, since reporting a failure may itself need
    // the heap.
    int results[5];
    {
        const HeapWatch heap(0);
        results[0] = str_assign(&text, "ab");
        results[1] = str_ccat(&text, "cd");
        // The storage has held six characters, so abcd fits without new memory, but abcdefg would
        // need seven and is refused.
        results[2] = str_ccat(&text, "efg");
        const Str sharer = text;
        // The sharer forces a copy before the write. No memory is allowed for one, so both the
        // write and the append fail.
        results[3] = str_setchar(&text, 0, 'x');
        results[4] = str_cat(&text, &sharer);
    }
    EXPECT_EQ(std::to_array(results), (std::array{0, 0, -1, -1, -1}));
    EXPECT_EQ(str_view(&text), "abcd");
    EXPECT_EQ(text.rep->shares, 1);
}

TEST(String, LengthsBeyond32BitsAreRefusedAndBytesPastANulCount)
{
    Str text = "ab";
    EXPECT_EQ(srep_create(UINT32_MAX, nullptr), nullptr);
    // 2 plus 4,294,967,294 is exactly 2 to the power of 32, which wraps to 0 in 32 bits. The call
    // must refuse before reading so far.
    EXPECT_EQ(str_cat_view(&text, {str_text(&text), UINT32_MAX - 1}), -1);
    EXPECT_EQ(str_findchr(&text, '\0', 1), 2);

    // A comparison that stopped at the first NUL would take this for "ab".
    const Str longer = std::string_view("ab\0c", 4);
    EXPECT_FALSE(str_equal(&text, &longer));
}

TEST(StringPair, ItsTextHasExactlyOneColon)
{
    const std::pair<Str, bool> cases[] = {{"a:b", true}, {"a:", true},   {":", true},     {"", false},
                                          {"a", false},  {"a::", false}, {"a:b:c", false}};
    for (const auto& [text, valid] : cases) {
        // The old contents show whether a refused text left the pair unchanged.
        Strpair pair("old", "value");
        EXPECT_EQ(strpair_from_str(&pair, &text), valid ? 0 : -1);
        Str written;
        ASSERT_EQ(strpair_tostr(&pair, &written), 0);
        EXPECT_EQ(str_view(&written), valid ? str_view(&text) : "old:value");
    }
}

} // namespace
} // namespace vek::test
