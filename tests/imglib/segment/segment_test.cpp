/*
 * Compares three ways of cutting a picture into areas (labelling equal neighbours, joining the
 * edges of a graph, splitting and merging blocks) with plain references. A reference takes the
 * source window as a Grid and returns a Grid of the same size; filters_like() runs operator and
 * reference on the same window and compares the whole destination. The references have to repeat
 * the operators' order of steps, ties and rounding, since the numbers are compared and not just
 * the shapes. Other tests take the limits of labels, sizes and memory.
 */
#include <vek/imglib/regions/label.h>
#include <vek/imglib/segment/connect.h>
#include <vek/imglib/segment/graph.h>
#include <vek/imglib/segment/splitmerge.h>

#include <support/heap.h>
#include <support/regions.h>

#include <cmath>
#include <numeric>

namespace vek::test {
namespace {

/// The pixels of a rectangle as numbers, in raster order.
struct Grid {
    int width;
    int height;
    std::vector<uint32_t> numbers;

    uint32_t& at(int x, int y) { return numbers[y * width + x]; }
    uint32_t at(int x, int y) const { return numbers[y * width + x]; }
    Grid zeros() const { return {width, height, std::vector<uint32_t>(numbers.size())}; }
};

// Shifts before it masks: byte 1 of 0x0A0B0C is 0x0B.
int byte_of(uint32_t number, int index)
{
    return number >> 8 * index & 255;
}

/// Runs the filter between two rectangles, and compares the whole destination with what `reference` makes of
/// the source's pixels.
testing::AssertionResult filters_like(img2op* op, const image& src, const lrect* srcrect, Image dst,
                                      const lrect* dstrect, auto&& reference)
{
    // Both windows have to be of one size, since the reference's output is as large as the source
    // window and is read with destination positions.
    const auto [from, to] = fit_windows(image_dscr(&src), srcrect, image_dscr(&dst), dstrect);
    Grid input{from.width, from.height};
    for (int y = 0; y < from.height; ++y)
        for (int x = 0; x < from.width; ++x)
            input.numbers.push_back(number_at(src, from.rect.left + x, from.rect.top + y));
    const Grid output = reference(input);
    // Starts as the destination's old content, so a write outside the window shows up.
    const Image expected = duplicate(dst);
    for (int y = 0; y < to.height; ++y)
        for (int x = 0; x < to.width; ++x)
            set_number(expected, to.rect.left + x, to.rect.top + y, output.at(x, y));

    if (image_filter(&src, srcrect, &dst, dstrect, op) != 0)
        return testing::AssertionFailure() << "the filter failed";
    return same_image(dst, expected);
}

/// The same on the whole picture, or between random rectangles.
testing::AssertionResult filters_like(img2op* op, const image& src, Dice& dice, auto&& reference)
{
    // Larger than the source by two columns and a line, so even without rectangles there is a
    // border that must survive.
    const Image dst = dice.noise(op->outspec, image_dscr(&src)->width + 2, image_dscr(&src)->height + 1);
    const lrect rects[] = {dice.rect_near(src), dice.rect_near(dst)};
    const bool whole = dice.between(0, 1);
    return filters_like(op, src, whole ? nullptr : &rects[0], dst, whole ? nullptr : &rects[1], reference);
}

/// Patches with some noise on them.
Image photograph(Dice& dice, imgspec kind, int width, int height)
{
    const Image base = patches(dice, imgspec_colour, width, height);
    const int grain = dice.between(0, 40);
    return picture_of(kind, width, height, [&](int x, int y) {
        const auto noise = [&] { return dice.between(0, grain); };
        // The noise is added to the packed number, so a channel that passes 255 carries into the
        // next.
        return number_at(base, x, y) + (noise() << 16 | noise() << 8 | noise());
    });
}

int run(img2op* op, const image& src)
{
    Image dst;
    return image_filter(&src, nullptr, &dst, nullptr, op);
}

// Labelling

Grid flood_filled(Grid values, bool two_level, bool background)
{
    // Every value but 0 becomes 1, so 7 next to 3 counts as equal.
    if (two_level)
        std::ranges::replace_if(values.numbers, std::identity{}, 1);
    Grid labels = values.zeros();
    uint32_t spent = 0;
    std::vector<lpnt> open;
    for (int y = 0; y < values.height; ++y) {
        for (int x = 0; x < values.width; ++x) {
            const uint32_t value = values.at(x, y);
            const auto same = [&](lpnt p) {
                return p.x >= 0 && p.y >= 0 && p.x < values.width && p.y < values.height &&
                       values.at(p.x, p.y) == value;
            };
            // A pixel opens a component only if neither its left nor its upper neighbour is equal.
            // Zeros keep label 0 if they are background, which two_level implies.
            if ((value == 0 && (two_level || background)) || same({x - 1, y}) || same({x, y - 1}))
                continue;
            ++spent;
            // An explicit stack, since recursion could go too deep on pictures of millions of
            // pixels. Below, same() comes first because it keeps p inside the grid before labels
            // is read.
            for (open = {{x, y}}; !open.empty();) {
                const lpnt p = open.back();
                open.pop_back();
                if (same(p) && labels.at(p.x, p.y) == 0) {
                    labels.at(p.x, p.y) = spent;
                    open.insert(open.end(), {{p.x - 1, p.y}, {p.x + 1, p.y}, {p.x, p.y - 1}, {p.x, p.y + 1}});
                }
            }
        }
    }
    return labels;
}

TEST(Labelling, EqualsAFloodFill)
{
    Scoped<bwconnect4op> grey;
    Scoped<rgbconnect4op> colour;
    on_each_simd_level([&] {
        Dice dice;
        for (int width = 1; width < 270; ++width) {
            const bool two_level = dice.between(0, 1);
            const bool background = dice.between(0, 1);
            const auto reference = [&](const Grid& grid) {
                return flood_filled(grid, two_level, background);
            };
            bwconnect4op_config(&grey, two_level, background);
            rgbconnect4op_config(&colour, two_level, background);
            const int height = dice.between(1, 24);
            ASSERT_TRUE(filters_like(&grey, patches(dice, imgspec_grey, width, height), dice, reference));
            ASSERT_TRUE(filters_like(&colour, patches(dice, imgspec_colour, width, height), dice, reference));
        }
    });
}

TEST(Labelling, CopesWithANoisyPictureOfTwelveMegapixels)
{
    std::minstd_rand random;
    // Three values give many equal neighbours and so many joins. 12 million pixels cannot use up
    // the 2^24 - 1 labels.
    const Image src = picture_of(imgspec_grey, 4000, 3000, [&](int, int) { return random() / 7 % 3; });
    Scoped<bwconnect4op> op;
    EXPECT_TRUE(filters_like(&op, src, nullptr, blank(imgspec_colour, 4000, 3000), nullptr,
                             [](const Grid& grid) { return flood_filled(grid, false, false); }));
}

TEST(Labelling, FailsOnlyBeyondTheLargestLabelOrWithoutMemory)
{
    // 2^24 pixels, each a component, unless the last two are made one.
    const Image src = picture_of(imgspec_grey, 4096, 4096, [](int x, int y) { return (x + y) % 2; });
    Image dst = blank(imgspec_colour, 4096, 4096);
    Scoped<bwconnect4op> op;
    const auto label = [&] { return image_filter(&src, nullptr, &dst, nullptr, &op); };
    // 2^24 components are one more than the labels a 24-bit pixel can hold besides 0.
    EXPECT_EQ(label(), -1);
    // The last two pixels now share one component, so the final label is exactly 0xFFFFFF.
    pixel(src, 4094, 4095) = pixel(src, 4095, 4095) = 9;
    EXPECT_EQ(label(), 0);
    EXPECT_EQ(number_at(dst, 4095, 4095), 0xFFFFFFU);

    // A new operator, because the used one may still hold memory from its runs.
    Scoped<bwconnect4op> fresh;
    EXPECT_EQ(with_scarce_heap(0, [&] { return image_filter(&src, nullptr, &dst, nullptr, &fresh); }), -1);

    // Over half a million labels: whichever request for the labels, the stretches or where they start is
    // refused, the result says so, and what was taken is given back.
    const Image board = picture_of(imgspec_grey, 1024, 1024, [](int x, int y) { return (x + y) % 2; });
    const auto label_board = [&](bwconnect4op* labeller) {
        return image_filter(&board, nullptr, &dst, nullptr, labeller);
    };
    size_t requests = 0;
    {
        Scoped<bwconnect4op> counted;
        // Watching starts after the operator is built, so just the requests of the run are
        // counted.
        const HeapWatch heap;
        ASSERT_EQ(label_board(&counted), 0);
        requests = heap.requests();
    }
    ASSERT_GE(requests, 3U);
    // From none up to one fewer than needed, so that each request in turn is the first to be
    // refused.
    for (size_t allowed = 0; allowed < requests; ++allowed) {
        Scoped<bwconnect4op> scarce;
        EXPECT_EQ(with_scarce_heap(allowed, [&] { return label_board(&scarce); }), -1) << allowed;
    }
}

// Graph segmentation

std::vector<FelzHuttEdge> sorted_edges(const Grid& grid)
{
    std::vector<FelzHuttEdge> edges;
    const auto join = [&](uint32_t a, uint32_t b) {
        int weight = 0;
        // An edge weighs the largest difference in one channel: 0x102030 and 0x132A2C differ by 3,
        // 10 and 4, so the weight is 10.
        for (int c = 0; c < 3; ++c)
            weight = std::max(weight, std::abs(byte_of(grid.numbers[a], c) - byte_of(grid.numbers[b], c)));
        FelzHuttEdge_init(&edges.emplace_back(), weight, a, b);
    };
    // First the edges to the right, skipping the last column, then those downwards. A grid 3 wide
    // and 2 high gives 0-1, 1-2, 3-4, 4-5, then 0-3, 1-4, 2-5.
    for (size_t v = 0; v < grid.numbers.size(); ++v)
        if ((v + 1) % grid.width != 0)
            join(v, v + 1);
    for (size_t v = 0; v + grid.width < grid.numbers.size(); ++v)
        join(v, v + grid.width);
    // Stable, as edges of equal weight have to keep that order; another order can join other
    // pixels.
    std::ranges::stable_sort(edges, {}, &FelzHuttEdge::weight);
    return edges;
}

Grid segmented_as_a_graph(const Grid& grid, int k, int min_size)
{
    // No forest: every pixel names its root.
    Grid roots = grid.zeros();
    std::iota(roots.numbers.begin(), roots.numbers.end(), 0);
    std::vector<int> size(roots.numbers.size(), 1);
    std::vector<int> rank(size.size(), 0);
    std::vector<double> threshold(size.size(), k);
    for (const auto [a, b, weight] : sorted_edges(grid)) {
        const uint32_t ra = roots.numbers[a];
        const uint32_t rb = roots.numbers[b];
        if (ra == rb || weight > threshold[ra] || weight > threshold[rb])
            continue;
        // The higher rank stays root; on a tie it is rb, whose rank then rises. The choice shows
        // in the result, because the root's number decides the colour.
        const uint32_t root = rank[ra] > rank[rb] ? ra : rb;
        rank[rb] += rank[ra] == rank[rb];
        size[root] = size[ra] + size[rb];
        // With k = 100, 3 pixels and weight 4 this is 33 + 4 = 37. floor() also rounds down for a
        // negative k: -1 over 2 pixels gives -1, not 0.
        threshold[root] = std::floor(double(k) / size[root]) + weight;
        std::ranges::replace(roots.numbers, ra + rb - root, root);
    }
    // Components below min_size are not joined to a neighbour but turned black.
    for (uint32_t& root : roots.numbers)
        root = size[root] < min_size ? 0 : random_label(root);
    return roots;
}

TEST(GraphSegmentation, EqualsAPlainReference)
{
    Scoped<rgbfelzhuttop> op;
    on_each_simd_level([&] {
        Dice dice;
        for (int round = 0; round < 80; ++round) {
            // At -1 no edge can join; at 0 just equal neighbours do.
            const int k = round % 8 ? dice.between(0, 300) : dice.between(-1, 0);
            const int min_size = dice.between(-2, 8);
            const Image src = round % 10
                                  ? photograph(dice, imgspec_colour, dice.between(1, 40), dice.between(1, 25))
                                  : photograph(dice, imgspec_colour, 600, 2);
            rgbfelzhuttop_config(&op, k, min_size);
            ASSERT_TRUE(filters_like(
                &op, src, dice, [&](const Grid& grid) { return segmented_as_a_graph(grid, k, min_size); }));
        }
    });
}

TEST(GraphSegmentation, ColoursAreNeverBlackAndNeverRepeat)
{
    // label_max roots have to fill the slots from 1 to label_max, each once, and leave 0 free.
    std::vector<bool> taken(label_max + 1);
    for (uint32_t root = 0; root < label_max; ++root)
        taken[random_label(root)] = true;
    EXPECT_FALSE(taken[0]);
    EXPECT_EQ(std::count(taken.begin(), taken.end(), true), label_max);
}

TEST(GraphSegmentation, RefusesAGraphWhoseSizeInBytesWouldWrap)
{
    // A picture whose lines are all one, and which is never read.
    constexpr uint32_t side = 16'385;
    // 16'385 squared pixels have 536'903'680 edges; at 8 bytes each that makes 4'295'229'440, just
    // over 2^32. The line pointers share one line, so the picture itself costs little.
    std::vector<uint8_t> line(3 * side);
    std::vector<uint8_t*> lines(side, line.data());
    imgdscr huge{imgspec_colour, side, side, 0, lines.data(), line.data()};
    Scoped<rgbfelzhuttop> op;
    // Set up after the vectors and the operator, whose own requests must not count: the refusal
    // has to come before the first allocation.
    const HeapWatch heap;
    EXPECT_EQ(ops<img2op>(&op).exec(&op, &huge, nullptr, &huge, nullptr), -1);
    EXPECT_EQ(heap.requests(), 0U);
}

// Split and merge

class PlainSplitMerge {
public:
    // Keeps references, so the grid and the operator have to outlive it. labels_ names an entry of
    // regions_ for each pixel; regions_ gets one entry for each leaf and never shrinks.
    PlainSplitMerge(const Grid& grid, const SplitMerge& op) : grid_(grid), op_(op), labels_(grid.zeros()) {}

    Grid result()
    {
        split(0, 0, grid_.width, grid_.height);
        for (uint32_t& label : labels_.numbers) {
            const Stats& region = regions_[label];
            // Grey gives the mean, cut to a whole number; colour gives the label if the region has
            // more than min_size pixels. Label 0 comes out as 0 at any size.
            label = !colour() ? region.sum[0] / region.count : region.count > op_.min_size ? label : 0;
        }
        return labels_;
    }

private:
    /// Red is the lowest byte of a number, so the channels come in the right order.
    struct Stats {
        double count, sum[3], squares[3];

        // The channels' variances added up, each the mean square minus the squared mean.
        // whole_means floors the means first, which can raise the result: the values 1 and 2 give
        // 0.25, but 2.5 - 1 = 1.5 with it.
        double variance(bool whole_means = false) const
        {
            double total = 0;
            for (int c = 0; c < 3; ++c) {
                const double mean = whole_means ? std::floor(sum[c] / count) : sum[c] / count;
                total += squares[c] / count - mean * mean;
            }
            return total;
        }

        void add(const Stats& other)
        {
            count += other.count;
            for (int c = 0; c < 3; ++c) {
                sum[c] += other.sum[c];
                squares[c] += other.squares[c];
            }
        }

        // Squares are kept with the precision of a float between steps, and later merges build on
        // the rounded value: 16'777'217 becomes 16'777'216.
        Stats rounded() const { return {count, {sum[0], sum[1], sum[2]}, {single(0), single(1), single(2)}}; }
        double single(int c) const { return static_cast<float>(squares[c]); }
    };

    bool colour() const { return op_.outspec == imgspec_colour; }

    void split(int x1, int y1, int x2, int y2)
    {
        Stats block{};
        for (int y = y1; y < y2; ++y) {
            for (int x = x1; x < x2; ++x) {
                const double r = byte_of(grid_.at(x, y), 0);
                const double g = byte_of(grid_.at(x, y), 1);
                const double b = byte_of(grid_.at(x, y), 2);
                block.add({1, {r, g, b}, {r * r, g * g, b * b}});
                // The index that the next leaf will get. If this block is split instead, its parts
                // overwrite it.
                labels_.at(x, y) = regions_.size();
            }
        }
        // Halving a side of 1 leaves an empty part, which makes no region.
        if (block.count == 0)
            return;
        // A single pixel ends the recursion whatever the limit; with NaN the comparison is never
        // true, so blocks split all the way down.
        if (block.count == 1 || block.variance() <= op_.max_variance)
            return regions_.push_back(block.rounded());

        const int xm = (x1 + x2) / 2;
        const int ym = (y1 + y2) / 2;
        // The order of the four parts numbers the leaves, and so decides the labels.
        split(x1, y1, xm, ym);
        split(xm, y1, x2, ym);
        split(x1, ym, xm, y2);
        split(xm, ym, x2, y2);
        // Joins across the two inner seams once the parts are settled. In a block one pixel wide
        // xm equals x1, so the seam is its left edge and the pixel beyond belongs to a block done
        // earlier; at 0 there is none, hence the guard.
        for (int y = y1; y < y2 && xm > 0; ++y)
            merge(labels_.at(xm, y), labels_.at(xm - 1, y));
        for (int x = x1; x < x2 && ym > 0; ++x)
            merge(labels_.at(x, ym), labels_.at(x, ym - 1));
    }

    void merge(uint32_t a, uint32_t b)
    {
        // For colour both variances use floored means, but just that of a is rounded to float.
        // Such details decide borderline merges.
        const double of_a =
            colour() ? static_cast<float>(regions_[a].variance(true)) : regions_[a].variance();
        const double threshold =
            op_.max_variance + op_.variance_factor * std::min(of_a, regions_[b].variance(colour()));
        Stats joint = regions_[a];
        joint.add(regions_[b]);
        // a has to differ from b, or its pixels would count twice. The labels come in by value,
        // since references into labels_ would change during the replacement. The entry of b stays
        // behind unused.
        if (a != b && joint.variance() < threshold) {
            regions_[a] = joint.rounded();
            std::ranges::replace(labels_.numbers, b, a);
        }
    }

    const Grid& grid_;
    const SplitMerge& op_;
    Grid labels_;
    std::vector<Stats> regions_;
};

TEST(SplitAndMerge, EqualsAPlainReference)
{
    Scoped<bwsplitmergeop> grey;
    Scoped<rgbsplitmergeop> colour;
    EXPECT_TRUE(grey.max_variance == 200 && colour.max_variance == 100 && colour.variance_factor == 1 &&
                colour.min_size == 625);
    on_each_simd_level([&] {
        // With -1 and NAN each pixel becomes a leaf and nothing merges.
        constexpr float variances[] = {200, 100, 30.5, 600, 0, -1, NAN};
        Dice dice;
        for (int round = 0; round < 70; ++round) {
            const float max_variance = variances[round % std::size(variances)];
            const float factor = dice.between(0, 4) * 0.35F;
            bwsplitmergeop_config(&grey, max_variance, factor, 5);
            rgbsplitmergeop_config(&colour, max_variance, factor, dice.between(0, 6));
            for (SplitMerge* op : std::initializer_list<SplitMerge*>{&grey, &colour}) {
                const Image src = photograph(dice, op->outspec, dice.between(1, 70), dice.between(1, 30));
                ASSERT_TRUE(filters_like(
                    op, src, dice, [&](const Grid& grid) { return PlainSplitMerge(grid, *op).result(); }));
            }
        }
    });
}

TEST(SplitAndMerge, SumsOfALargePictureDoNotOverflow)
{
    // 10'240'000 pixels of mean 252 sum to 2'580'480'000, past a signed 32-bit integer, and their
    // squares to about 6.5e11. The variance is 4, under the default limit of 200, so one region
    // remains.
    const Image src = picture_of(imgspec_grey, 40'000, 256, [](int x, int) { return 250 + x % 2 * 4; });
    Image dst;
    Scoped<bwsplitmergeop> op;
    ASSERT_EQ(image_filter(&src, nullptr, &dst, nullptr, &op), 0);
    EXPECT_EQ(op.region_count, 1);
    EXPECT_EQ(pixel(dst, 39'999, 255), 252);
}

TEST(SplitAndMerge, TakesHalfAMillionLeavesAndNoMore)
{
    Scoped<bwsplitmergeop> op;
    // Limit -1 and factor 0 make each pixel a region of its own: 1000 * 500 is exactly half a
    // million, 166'667 * 3 is one more.
    bwsplitmergeop_config(&op, -1, 0, 0);
    EXPECT_EQ(run(&op, blank(imgspec_grey, 1000, 500)), 0);
    EXPECT_EQ(run(&op, blank(imgspec_grey, 166'667, 3)), -1);
}

TEST(Segmentation, RefusesTheWrongKindAndCannotStartWithoutMemory)
{
    Scoped<rgbconnect4op> labeller;
    Scoped<rgbfelzhuttop> graph;
    Scoped<rgbsplitmergeop> quadtree;
    Image without_lines;
    ASSERT_EQ(image_redef(&without_lines, 0, 4, 4), 0);
    for (img2op* op : std::initializer_list<img2op*>{&labeller, &graph, &quadtree}) {
        EXPECT_EQ(run(op, blank(imgspec_grey, 4, 4)), -1);
        EXPECT_EQ(run(op, without_lines), -1);
    }

    // Plain objects instead of Scoped ones, since their init is the call under test and has to
    // fail.
    bwconnect4op without_table;
    bwsplitmergeop without_regions;
    EXPECT_EQ(with_scarce_heap(0, [&] { return bwconnect4op_init(&without_table); }), -1);
    EXPECT_EQ(with_scarce_heap(0, [&] { return bwsplitmergeop_init(&without_regions); }), -1);
}

} // namespace
} // namespace vek::test
