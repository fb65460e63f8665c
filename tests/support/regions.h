// Regions, sets and matches that look after themselves, and plain ways to fill them and look into them.
#pragma once

#include <vek/imglib/regions/matchset.h>
#include <vek/imglib/regions/regionfeat.h>

#include <support/images.h>

#include <vector>

namespace vek {

inline void PrintTo(const imgrunlength& run, std::ostream* out)
{
    *out << '[' << run.y << ' ' << run.x1 << ' ' << run.x2 << ']';
}

} // namespace vek

namespace vek::test {

template <class T, auto init, auto term>
struct Living : T {
    Living() { EXPECT_EQ(init(this), 0); }
    ~Living() { term(this); }
    Living(const Living&) = delete;
    Living& operator=(const Living&) = delete;
};

using RegionSet = Living<imgregset, imgregset_init, imgregset_term>;
using Match = Living<imgregmatch, imgregmatch_init, imgregmatch_term>;
using MatchSet = Living<imgregmatchset, imgregmatchset_init, imgregmatchset_term>;
using Runs = std::vector<imgrunlength>;

inline void add_runs(imgregion* region, const Runs& runs)
{
    for (const auto [y, x1, x2] : runs)
        EXPECT_EQ(imgregion_segment_add(region, y, x1, x2), 0);
}

struct Region : Living<imgregion, imgregion_init, imgregion_term> {
    explicit Region(const Runs& initial = {}) { add_runs(this, initial); }
};

inline imgregion* add_region(imgregset* set, int32_t label, const Runs& runs, rgb24 colour = {})
{
    imgregion* region = nullptr;
    EXPECT_EQ(imgregset_add(set, label, &region), 0);
    add_runs(region, runs);
    region->color = colour;
    return region;
}

inline Runs box(int left, int top, int width, int height)
{
    Runs runs;
    for (int y = top; y < top + height; ++y)
        runs.push_back({y, left, left + width - 1});
    return runs;
}

inline Runs runs_of(const imgregion* region)
{
    Runs runs;
    for (const imgrunlength* run : imgregion_runs(region))
        runs.push_back(*run);
    return runs;
}

/// A set's labels and runs, in its order.
using Contents = std::vector<std::pair<int32_t, Runs>>;

inline Contents contents_of(const imgregset* set)
{
    Contents contents;
    for (const imgregion* region : imgregset_regions(set))
        contents.emplace_back(imgregset_getkey(set, region), runs_of(region));
    return contents;
}

/// A grey pixel, or a colour pixel as one number with its first byte highest.
inline uint32_t number_at(const image& img, int x, int y)
{
    uint32_t number = 0;
    for (int byte = 0; byte < image_dscr(&img)->spec; ++byte)
        number = number << 8 | pixel(img, x, y, byte);
    return number;
}

inline void set_number(const image& img, int x, int y, uint32_t number)
{
    for (int byte = image_dscr(&img)->spec - 1; byte >= 0; --byte, number >>= 8)
        pixel(img, x, y, byte) = number;
}

/// A picture of the numbers that `number` (x, y) gives, asked for in raster order.
Image picture_of(imgspec kind, int width, int height, auto&& number)
{
    Image img = blank(kind, width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            set_number(img, x, y, number(x, y));
    return img;
}

/// Ragged patches of a few values, among them 0 and, for colour, some that differ in one byte only.
inline Image patches(Dice& dice, imgspec kind, int width, int height)
{
    constexpr uint32_t values[] = {0, 0, 0x000001, 0x000100, 0x010000, 0xC80150};
    const int cohesion = dice.between(1, 30);
    std::vector<uint32_t> row(width);
    return picture_of(kind, width, height, [&](int x, int) {
        const int choice = dice.between(0, 2 * cohesion);
        if (choice == 0)
            row[x] = values[dice.between(0, std::size(values) - 1)];
        else if (choice <= cohesion && x > 0)
            row[x] = row[x - 1];
        return row[x];
    });
}

} // namespace vek::test
