/*
 * Cuts a window into quarters, and those again, until each block is even enough or a single pixel,
 * and merges similar regions across the seams on the way back up. Each final block is a leaf with
 * an entry in the operator's region buffer, and its number is painted over its pixels as a label
 * colour, which is how the merging finds the leaves on both sides of a seam. Merged leaves form a
 * union-find forest, and a last pass paints each pixel from its root. The grey operator keeps the
 * leaf numbers in an image of its own, the colour operator in the destination itself.
 */
#include <vek/geometry/point.h>
#include <vek/imglib/regions/label.h>
#include <vek/imglib/regions/pixel_sums.h>
#include <vek/imglib/segment/forest.h>
#include <vek/imglib/segment/splitmerge.h>
#include <vek/imglib/simd.h>

namespace vek {

namespace {

// The region buffer has room for this many, and a picture that needs more fails.
constexpr int32_t most_leaves = 500'000;
constexpr float default_grey_variance = 200;
constexpr float default_colour_variance = 100;
constexpr float default_variance_factor = 1;
constexpr uint32_t default_min_size = 625;

/// The sum over the channels, red first, of the mean square less the square of the mean.
template <imgspec kind>
double total_variance(double count, auto squares, auto mean)
{
    // For the grey values 10 and 20 the squares add up to 500 and the mean is 15, which gives 500
    // / 2 - 225 = 25.
    double variance = 0;
    for (int channel = kind - 1; channel >= 0; --channel) {
        const double centre = mean(channel);
        variance += squares(channel) / count - centre * centre;
    }
    return variance;
}

// The right and bottom edges of a block lie just outside it, so neighbouring blocks share no
// pixel.
template <imgspec kind>
PixelSums<kind> sum_block(Source from, lrect block)
{
    PixelSums<kind> sums;
    for (int32_t y = block.top; y < block.bottom; ++y)
        sums.add(from.row(y), block.left, block.right);
    return sums;
}

/// A leaf, and at a root all that has been merged into it. Each rounding here decides merges, and so is part
/// of the result: the squares in single precision, and for colour the whole-number means.
template <imgspec kind>
struct Region {
    int64_t count;
    int64_t values[kind];
    float squares[kind];
    uint32_t parent;

    double variance() const
    {
        // The two kinds differ visibly: a channel with the values 10 and 11 has the squares 221,
        // and so a variance of 110.5 - 110.25 = 0.25 in grey, but 110.5 - 100 = 10.5 in colour,
        // where the mean is cut to 10.
        const auto mean = [&](int c) {
            if constexpr (kind == imgspec_grey)
                return double(values[c]) / count;
            else
                return values[c] / count;
        };
        return total_variance<kind>(
            count, [&](int c) { return squares[c]; }, mean);
    }

    // The variance the two would have as one region, found without changing either. The means are
    // not cut here, not even for colour, since `joint` is a double.
    double variance_with(const Region& other) const
    {
        const double joint = count + other.count;
        return total_variance<kind>(
            joint, [&](int c) { return double{squares[c]} + other.squares[c]; },
            [&](int c) { return (values[c] + other.values[c]) / joint; });
    }

    // Adds up the sums only; linking the parent is left to merge().
    void absorb(const Region& other)
    {
        count += other.count;
        for (int channel = 0; channel < kind; ++channel) {
            values[channel] += other.values[channel];
            squares[channel] += other.squares[channel];
        }
    }
};

/// One run of the operator. Blocks are in the coordinates of the windows.
template <imgspec kind>
class Quadtree {
public:
    /// `leaves` is a colour window of the source's size, for the number of each pixel's leaf.
    Quadtree(SplitMerge* op, const Source& from, const Target& leaves)
        : op_(op), regions_(reinterpret_cast<Region<kind>*>(op->regions.data)), from_(from), leaves_(leaves)
    {}

    /// Paints each region with what `ink_for` (label, region) gives. `to` may be the window of the leaves.
    int segment_into(const Target& to, auto ink_for)
    {
        // Leaf numbers index the region buffer, so each run must start again from 0.
        op_->region_count = 0;
        if (!split({0, 0, from_.width, from_.height}))
            return -1;
        for (int32_t y = 0; y < to.height; ++y) {
            for (int32_t begin = 0, end = 0; begin < to.width; begin = end) {
                const uint32_t leaf = leaf_at({begin, y});
                // The stretch is read to its end before it is painted, as the ink may replace the
                // very leaf numbers that are being compared.
                while (end < to.width && leaf_at({end, y}) == leaf)
                    ++end;
                const uint32_t root = find_root(regions_, leaf);
                fill_stretch(to.row(y), begin, end, ink_for(root, regions_[root]));
            }
        }
        return 0;
    }

private:
    uint32_t leaf_at(lpnt place) const { return label_at(leaves_.row(place.y), place.x); }

    bool split(const lrect& block)
    {
        // A block one pixel wide or high has empty quarters, which would lead to a division by a
        // count of 0.
        if (area_empty(block))
            return true;
        const PixelSums sums = vectorised<sum_block<kind>>(from_, block);
        const double count = sums.count;
        const double variance = total_variance<kind>(
            count, [&](int c) { return sums.squares[c]; }, [&](int c) { return sums.values[c] / count; });
        // The test for a single pixel also ends the recursion: such a block is its own last
        // quarter, and with a negative max_variance it would be split for ever.
        if (sums.count == 1 || variance <= op_->max_variance)
            return add_leaf(block, sums);

        const auto [left, top, right, bottom] = block;
        // An odd length gives the extra pixel to the right or lower half: 0 to 5 is cut at 2.
        const int32_t x = left + (right - left) / 2;
        const int32_t y = top + (bottom - top) / 2;
        // All four quarters must be done before the seams, which need a leaf on both sides. The
        // order fixes the leaf numbers, and with them the result.
        if (!split({left, top, x, y}) || !split({x, top, right, y}) || !split({left, y, x, bottom}) ||
            !split({x, y, right, bottom}))
            return false;

        // In a block one pixel wide or high a seam is the block's own edge. What lies beyond is done already.
        if (x > 0)
            merge_seam({x, top}, {0, 1}, bottom - top);
        // This seam comes second, so its tests see regions that the vertical one may have
        // enlarged.
        if (y > 0)
            merge_seam({left, y}, {1, 0}, right - left);
        return true;
    }

    bool add_leaf(const lrect& block, const PixelSums<kind>& sums)
    {
        const int32_t leaf = op_->region_count;
        for (int32_t y = block.top; y < block.bottom; ++y)
            fill_stretch(leaves_.row(y), block.left, block.right, label_colour(leaf));
        // Numbers 0 to 499,999 have an entry; the next one must stop here, before it is written
        // past the end of the buffer.
        if (leaf == most_leaves)
            return false;

        Region<kind>& region = regions_[op_->region_count++];
        // A new leaf is its own root.
        region.parent = leaf;
        region.count = sums.count;
        std::copy_n(sums.values, kind, region.values);
        std::copy_n(sums.squares, kind, region.squares);
        return true;
    }

    /// Walks the pixels right of or below a seam. The same two leaves twice in a row would fare the same.
    void merge_seam(lpnt start, lpnt step, int32_t length)
    {
        // Starting with leaf 0 on both sides skips nothing of use, for a leaf need not be merged
        // with itself.
        Pair<uint32_t> previous{};
        for (int32_t i = 0; i < length; ++i) {
            const lpnt place{start.x + i * step.x, start.y + i * step.y};
            // Swapping the step's coordinates gives the way across the seam: going down, {4, 7}
            // faces {3, 7}; going right, it faces {4, 6}.
            const Pair<uint32_t> facing{leaf_at(place), leaf_at({place.x - step.y, place.y - step.x})};
            // The roots are looked up for each new pair, as the merge before may have changed
            // them.
            if (facing != previous)
                merge(find_root(regions_, facing.first), find_root(regions_, facing.second));
            previous = facing;
        }
    }

    /// The first root survives.
    void merge(uint32_t root, uint32_t other)
    {
        Region<kind>& whole = regions_[root];
        Region<kind>& part = regions_[other];
        // Without the first test a region would absorb itself and double its sums. A joint
        // variance equal to the threshold keeps the two apart, while split() leaves a block whole
        // at exactly max_variance.
        if (root != other && whole.variance_with(part) < threshold(whole, part)) {
            whole.absorb(part);
            part.parent = root;
        }
    }

    double threshold(const Region<kind>& whole, const Region<kind>& part) const
    {
        using Rounded = std::conditional_t<kind == imgspec_colour, float, double>;
        // For colour only the surviving region's variance is rounded to single precision, so
        // swapping the two could change a close decision.
        const double smaller = std::min<double>(static_cast<Rounded>(whole.variance()), part.variance());
        // With max_variance 200, a factor of 1 and variances of 30 and 50, the joint variance must
        // stay below 230.
        return op_->max_variance + op_->variance_factor * smaller;
    }

    SplitMerge* op_;
    Region<kind>* regions_;
    Source from_;
    Target leaves_;
};

int segment_window(bwsplitmergeop* self, const Source& from, const Target& to)
{
    // A grey destination cannot hold the leaf numbers, so they get a colour image of the window's
    // size.
    if (image_redef(&self->leaves, imgspec_colour, from.width, from.height) < 0)
        return -1;
    const imgdscr* leaves = image_dscr(&self->leaves);
    const auto mean_grey = [](uint32_t, const auto& region) -> uint8_t {
        return region.values[0] / region.count;
    };
    return Quadtree<imgspec_grey>(self, from, {leaves, area_whole(leaves)}).segment_into(to, mean_grey);
}

int segment_window(rgbsplitmergeop* self, const Source& from, const Target& to)
{
    const auto label_if_large = [min_size = self->min_size](uint32_t label, const auto& region) {
        // A region needs more than min_size pixels to keep its label: at the default, 625 give
        // label 0 and 626 are enough.
        return label_colour(region.count > min_size ? label : 0);
    };
    return Quadtree<imgspec_colour>(self, from, to).segment_into(to, label_if_large);
}

template <class Op, imgspec kind>
int split_and_merge(Op* self, const imgdscr* src, const lrect* srcrect, imgdscr* dst, const lrect* dstrect)
{
    if (src->spec != kind || dst->spec != kind)
        return -1;
    const auto [from, to] = fit_windows(src, srcrect, dst, dstrect);
    return from.empty() ? 0 : segment_window(self, from, to);
}

int configure(SplitMerge* self, float max_variance, float variance_factor, uint32_t min_size)
{
    self->max_variance = max_variance;
    self->variance_factor = variance_factor;
    self->min_size = min_size;
    return 0;
}

void setup_grey(bwsplitmergeop* self)
{
    configure(self, default_grey_variance, default_variance_factor, default_min_size);
    image_init(&self->leaves);
}

void setup_colour(rgbsplitmergeop* self)
{
    configure(self, default_colour_variance, default_variance_factor, default_min_size);
}

template <imgspec kind>
int allocate_regions(SplitMerge* self)
{
    // Room for the most leaves is made once, so the pointer that Quadtree holds stays valid while
    // regions are added.
    return buf_resize(&self->regions, most_leaves * sizeof(Region<kind>));
}

void free_regions(SplitMerge* self)
{
    buf_term(&self->regions);
}

void teardown_grey(bwsplitmergeop* self)
{
    image_term(&self->leaves);
    free_regions(self);
}

} // namespace

// The setup and teardown differ between the two operators because only the grey one owns an image
// of leaves.
VEK_OPERATOR(bwsplitmergeop, img2op, .exec = adapt<split_and_merge<bwsplitmergeop, imgspec_grey>>,
             .outspec = imgspec_grey, .setup = setup_grey, .allocate = adapt<allocate_regions<imgspec_grey>>,
             .teardown = teardown_grey);
VEK_OPERATOR(rgbsplitmergeop, img2op, .exec = adapt<split_and_merge<rgbsplitmergeop, imgspec_colour>>,
             .outspec = imgspec_colour, .setup = setup_colour,
             .allocate = adapt<allocate_regions<imgspec_colour>>, .teardown = adapt<free_regions>);

// Replaces all three defaults of the setup together.
int bwsplitmergeop_config(bwsplitmergeop* self, float max_variance, float variance_factor, uint32_t min_size)
{
    return configure(self, max_variance, variance_factor, min_size);
}

int rgbsplitmergeop_config(rgbsplitmergeop* self, float max_variance, float variance_factor,
                           uint32_t min_size)
{
    return configure(self, max_variance, variance_factor, min_size);
}

} // namespace vek
