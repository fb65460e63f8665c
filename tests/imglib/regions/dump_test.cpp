/*
 * Compares the text that region sets and their matches write, as lists of runs and as framed
 * pictures. Each output function goes through `written`, which repeats it against a stream that
 * refuses one write after another, until it gets through, and then returns the text.
 */
#include <vek/imglib/regions/dump.h>

#include <support/regions.h>

namespace vek::test {
namespace {

/// A stream that takes a number of writes and refuses the rest.
struct Page : stream {
    explicit Page(int allowed) : writes_left(allowed)
    {
        // The table is static because the stream keeps only a pointer to it; all pages share it.
        static constexpr stream_ops table = extend<stream_ops>(optable{}, {.write = adapt<&Page::write>});
        vspec = &table;
    }

    int64_t write(const void* bytes, size_t count)
    {
        // The counter drops with each call, so it is negative exactly when a write was refused.
        // Later writes would be accepted again, so an output function has to remember the failure
        // to return -1.
        if (writes_left-- == 0)
            return -1;
        text.append(static_cast<const char*>(bytes), count);
        return count;
    }

    int writes_left;
    std::string text;
};

/// What `output` writes. Whichever of its writes is refused, it must fail.
std::string written(auto output, const auto*... arguments)
{
    // An output of n writes runs n + 1 times: n times with a refusal, then once with just enough.
    // One that writes nothing returns its empty text at once.
    for (int allowed = 0;; ++allowed) {
        Page page(allowed);
        const int result = output(arguments..., &page);
        EXPECT_EQ(result, page.writes_left < 0 ? -1 : 0);
        if (page.writes_left >= 0)
            return page.text;
    }
}

TEST(RegionDumps, ShowRunsAsListsAndAsPictures)
{
    const ImageProducts products;
    RegionSet set;
    RegionSet other;
    set.width = 4;
    set.height = 2;
    const imgregion* first = add_region(&set, 1, {{1, -1, 0}, {1, 2, 2}});
    add_region(&other, 1, {{0, 3, 9}});
    MatchSet matches;
    // A least score of 0 lets these two regions pair up although they lie too far apart to score.
    ASSERT_EQ(imgregmatchset_build(&matches, &set, &other, 0, 1, 1, 1), 0);

    const std::string list = "0: [ 1 -1 0 ]\n1: [ 1 2 2 ]\n\n";
    const std::string other_list = "0: [ 0 3 9 ]\n\n";
    EXPECT_EQ(written(imgregset_list_output, &set), list + "\n");
    EXPECT_EQ(written(imgregmatchset_list_output, &matches), list + other_list + "\n\n");
    EXPECT_EQ(written(imgregmatchset_list_output_Ref, &matches), list + "\n");
    EXPECT_EQ(written(imgregmatchset_list_output_Cmp, &matches), other_list + "\n");

    // A typed null pointer is needed, since `const auto*` cannot be deduced from nullptr.
    const lrect* none = nullptr;
    const lrect area{2, 0, 4, 2};
    // Without a rectangle the picture has the set's own 4 by 2 places. The run from -1 to 0
    // includes both ends, so only its place 0 shows.
    EXPECT_EQ(written(imgregset_output, &set, none), "+----+|    |\n|\x95 \x95 |\n+----+\n");
    // Columns 2 and 3 are drawn, first of the reference set, then of the compared one, whose run
    // from 3 to 9 is cut to one place.
    EXPECT_EQ(written(imgregmatchset_output, &matches, &area), "+--+|  |\n|\x95 |\n+--+"
                                                               "+--+| \x95|\n|  |\n+--+\n\n");
    EXPECT_EQ(written(imgregion_output, first, none) + written(imgregmatchset_output, &matches, none), "");

    imgregset_clear(&other);
    // With its compared region gone, the match is left out of the list, reference region included.
    EXPECT_EQ(written(imgregmatchset_list_output, &matches), "\n");
}

} // namespace
} // namespace vek::test
