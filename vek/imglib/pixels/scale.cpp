#include <vek/imglib/pixels/rows.h>
#include <vek/imglib/pixels/scale.h>
#include <vek/objects/scope.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace vek {

namespace {

constexpr imgspec kind = imgspec_colour;

// Each method treats the two axes alike and apart, so it first lists what every destination column and line
// takes from the source.

using Samples = std::vector<ptrdiff_t>;

/// Whether two doubles share their sign and power of two, and so the spacing of their neighbours.
bool same_binade(double a, double b)
{
    int a_exponent = 0;
    int b_exponent = 0;
    std::frexp(a, &a_exponent);
    std::frexp(b, &b_exponent);
    return std::isnormal(a) && std::isnormal(b) && std::signbit(a) == std::signbit(b) &&
           a_exponent == b_exponent;
}

/// `position` with `step` (> 0) added `count` times, one sum after the other, as a loop would give it.
/// Between two powers of two the doubles are the multiples of one unit, and each sum rounds to the same
/// multiple of it once the position is the result of such a sum; so a run of sums there is one
/// multiplication, and the cost grows with the powers of two crossed, not with `count`.
double advance(double position, double step, int64_t count)
{
    constexpr int64_t lowest = int64_t{1} << 52; // a binade's doubles are its unit times [2^52, 2^53)
    while (count > 0) {
        const double before = position;
        position += step;
        --count;
        if (position == before)
            return position; // too small to move it, now or later
        if (count == 0 || !same_binade(before, position) || !same_binade(position, position + step))
            continue;

        int exponent = 0;
        std::frexp(position, &exponent);
        const double unit = std::ldexp(1.0, exponent - 53);
        const auto units = [&](double value) { return static_cast<int64_t>(std::fabs(value) / unit); };
        const int64_t magnitude = units(position);
        const int64_t gain = units(position + step - position);
        // Away from zero the sums must stay below the next power of two; towards it, strictly above the
        // power below, whose neighbour on the near side is closer.
        const bool negative = std::signbit(position);
        const int64_t room = negative ? magnitude - lowest - 1 : 2 * lowest - 1 - magnitude;
        const int64_t steps = std::min(count, room / gain);
        if (steps <= 0)
            continue;
        const int64_t moved = negative ? magnitude - steps * gain : magnitude + steps * gain;
        position = std::copysign(static_cast<double>(moved) * unit, position);
        count -= steps;
    }
    return position;
}

/// Rounded positions for the destination pixels that lie inside [0, target_size).
Samples nearest_samples(double from_begin, double from_end, int32_t source_size, int32_t to_begin,
                        int32_t to_end, int32_t target_size)
{
    const double step = (from_end - from_begin) / (static_cast<double>(to_end) - to_begin);
    const int32_t limit = std::min(to_end, target_size);
    const int32_t first = std::max(to_begin, 0);
    Samples samples;
    // The places of the area that lie before the image are passed at once, with the sums that a step each
    // would give.
    double position = advance(from_begin, step, int64_t{first} - to_begin);
    for (int32_t i = first; i < limit && position < from_end; ++i, position += step)
        samples.push_back(std::clamp<ptrdiff_t>(std::floor(position + 0.5), 0, source_size - 1));
    return samples;
}

Samples fixed_point_samples(int64_t source_size, int64_t target_size)
{
    constexpr int fraction_bits = 16;
    const int64_t step = (source_size << fraction_bits) / target_size;
    Samples samples(target_size);
    for (int64_t i = 0; i < target_size; ++i)
        samples[i] = i * step >> fraction_bits;
    return samples;
}

void copy_samples(const Source& from, const Target& to, const Samples& columns, const Samples& lines)
{
    for (size_t y = 0; y < lines.size(); ++y) {
        const uint8_t* in = from.row(lines[y]);
        uint8_t* out = to.row(y);
        if (y > 0 && lines[y] == lines[y - 1]) {
            std::memcpy(out, to.row(y - 1), columns.size() * kind);
            continue;
        }
        for (const ptrdiff_t column : columns)
            out = std::copy_n(in + kind * column, kind, out);
    }
}

struct Box {
    ptrdiff_t begin;
    ptrdiff_t end;
};

std::vector<Box> boxes(ptrdiff_t source_size, ptrdiff_t target_size)
{
    const double factor = static_cast<double>(source_size) / target_size;
    const auto reach = static_cast<ptrdiff_t>(0.5 * factor);
    std::vector<Box> result(target_size);
    for (ptrdiff_t i = 0; i < target_size; ++i) {
        const auto centre = static_cast<ptrdiff_t>(i * factor);
        const auto begin = static_cast<ptrdiff_t>(centre - 0.5 * factor + 1.0);
        result[i] = {std::max<ptrdiff_t>(begin, 0), std::min(centre + reach + 1, source_size)};
    }
    return result;
}

void average_boxes(const Source& from, const Target& to)
{
    const auto columns = boxes(from.width, to.width);
    const auto lines = boxes(from.height, to.height);
    for (ptrdiff_t y = 0; y < to.height; ++y)
        for (ptrdiff_t x = 0; x < to.width; ++x)
            average_block<kind>(from, {columns[x].begin, lines[y].begin, columns[x].end, lines[y].end},
                                to.row(y) + kind * x);
}

/// A position between two neighbours. `fraction` is the weight of the second.
struct Between {
    ptrdiff_t first;
    ptrdiff_t second;
    double fraction;
};

std::vector<Between> positions_between(ptrdiff_t source_size, ptrdiff_t target_size)
{
    const double step = static_cast<double>(source_size - 1) / target_size;
    std::vector<Between> result(target_size);
    double position = 0;
    for (Between& between : result) {
        const ptrdiff_t first = std::min(static_cast<ptrdiff_t>(position), source_size - 1);
        between = {first, std::min(first + 1, source_size - 1), position - first};
        position += step;
    }
    return result;
}

void interpolate(const Source& from, const Target& to)
{
    const auto columns = positions_between(from.width, to.width);
    const auto lines = positions_between(from.height, to.height);
    for (ptrdiff_t y = 0; y < to.height; ++y) {
        const uint8_t* upper = from.row(lines[y].first);
        const uint8_t* lower = from.row(lines[y].second);
        const double ty = lines[y].fraction;
        uint8_t* out = to.row(y);
        for (const auto [first, second, tx] : columns)
            for (int channel = 0; channel < kind; ++channel) {
                const ptrdiff_t left = kind * first + channel;
                const ptrdiff_t right = kind * second + channel;
                *out++ =
                    static_cast<uint8_t>(upper[left] * (1 - tx) * (1 - ty) + upper[right] * tx * (1 - ty) +
                                         lower[left] * ty * (1 - tx) + lower[right] * tx * ty);
            }
    }
}

int imgscale_exec(img2op*, const imgdscr* src, const lrect* srcrect, imgdscr* dst, const lrect* dstrect)
{
    if (src->spec != kind || dst->spec != kind)
        return -1;
    const lrect s = area_given(src, srcrect);
    const lrect d = area_given(dst, dstrect);
    const Source from(src, area_whole(src));
    const Target to(dst, area_clipped(dst, dstrect));
    if (area_empty(s) || from.empty() || to.empty())
        return 0;
    return catch_no_memory([&] {
        copy_samples(from, to, nearest_samples(s.left, s.right, from.width, d.left, d.right, to.rect.right),
                     nearest_samples(s.top, s.bottom, from.height, d.top, d.bottom, to.rect.bottom));
    });
}

int imgfscale_exec(imgfscale* self, const imgdscr* src, const lrect* srcrect, imgdscr* dst,
                   const lrect* dstrect)
{
    if (src->spec != kind || dst->spec != kind)
        return -1;
    const Source from(src, area_clipped(src, srcrect));
    const Target to(dst, area_clipped(dst, dstrect));
    if (from.empty() || to.empty()) {
        std::puts("imgfscale_exec() srcrect or destrect empty() - nothing to be done");
        return 0;
    }
    return catch_no_memory([&] {
        if (to.width == from.width && to.height == from.height)
            window_copy(from, to, kind);
        else if (to.width < from.width && to.height < from.height)
            average_boxes(from, to);
        else if (self->quality == imgfscale_bilinear)
            interpolate(from, to);
        else
            copy_samples(from, to, fixed_point_samples(from.width, to.width),
                         fixed_point_samples(from.height, to.height));
    });
}

} // namespace

VEK_OPERATOR(imgscale, img2op, .exec = imgscale_exec, .outspec = kind);
VEK_OPERATOR(imgfscale, img2op, .exec = adapt<imgfscale_exec>, .outspec = kind);

void imgfscale_set_quality(imgfscale* self, int32_t quality)
{
    self->quality = static_cast<int16_t>(quality);
}

} // namespace vek
