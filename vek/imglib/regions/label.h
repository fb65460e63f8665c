// Label images: colour images whose pixels hold numbers, the high byte first. Label 0 is no region.
//
// A grey image serves as one too, with its values as labels. Whoever reads labels works on stretches of equal
// value and not on pixels, so the one loop that sees every pixel is the vectorised search for their starts.
#pragma once

#include <vek/geometry/colour.h>
#include <vek/imglib/area.h>
#include <vek/imglib/simd.h>

#include <algorithm>
#include <bit>
#include <cstring>

#ifdef __x86_64__
#include <immintrin.h>
#endif

namespace vek {

static_assert(std::endian::native == std::endian::little, "pixels are packed into words here");

inline constexpr uint32_t label_max = 0xFFFFFF;

/// The colour that stands for a label. Bits beyond `label_max` are lost.
constexpr rgb24 label_colour(uint32_t label)
{
    return rgb24{static_cast<uint8_t>(label >> 16), static_cast<uint8_t>(label >> 8),
                 static_cast<uint8_t>(label)};
}

template <imgspec kind = imgspec_colour>
uint32_t label_at(const uint8_t* row, ptrdiff_t x)
{
    if constexpr (kind == imgspec_grey)
        return row[x];
    else
        return row[kind * x] << 16 | row[kind * x + 1] << 8 | row[kind * x + 2];
}

/// A label that looks random and depends on `seed` alone. It is never 0, and since each step can be undone,
/// the seeds below `label_max` all give different ones.
constexpr uint32_t random_label(uint32_t seed)
{
    constexpr uint32_t odd_factors[] = {0x9E3779, 0x85EBCB};
    constexpr int half_width = 12;
    uint32_t bits = seed % label_max + 1;
    for (const uint32_t factor : odd_factors) {
        bits = bits * factor & label_max;
        bits ^= bits >> half_width;
    }
    return bits;
}

/// Sets the pixels [begin, end) of a line.
inline void fill_stretch(uint8_t* row, ptrdiff_t begin, ptrdiff_t end, uint8_t grey)
{
    std::fill(row + begin, row + end, grey);
}

/// With `vector_bytes`, the width of the vectors of the level that runs the code, at least 32, the stores of
/// a long stretch keep to whole vectors of memory, from vectors that cost byte shuffles to make.
template <int vector_bytes = 16>
void fill_stretch(uint8_t* row, ptrdiff_t begin, ptrdiff_t end, rgb24 colour)
{
    // A store may run into the next pixel, which must therefore belong to the stretch too. A vector holds ten
    // pixels and most of an eleventh, a word two and most of a third.
    const uint32_t pixel = colour.blue | colour.green << 8 | colour.red << 16;
    uint8_t* at = row + imgspec_colour * begin;
    uint8_t* const stop = row + imgspec_colour * end;
    using Vector = Lanes<uint8_t, 32>;
    constexpr ptrdiff_t size = sizeof(Vector);
    constexpr ptrdiff_t vector_pixels = 10;
    if (stop - at > imgspec_colour * vector_pixels) {
        // The bytes of the stretch from the first, second and third byte of a pixel on. A cast between
        // vectors of one size keeps the bits.
        const auto repeated = (Vector)(Lanes<uint32_t, 32>{} + pixel);
        const Vector from_first =
            __builtin_shufflevector(repeated, repeated, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2,
                                    0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1);
        if constexpr (vector_bytes >= size) {
            const Vector from_second =
                __builtin_shufflevector(repeated, repeated, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2,
                                        0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2);
            const Vector from_third =
                __builtin_shufflevector(repeated, repeated, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0,
                                        1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2, 0);
            // The aligned stores lie between a first and a last that may be anywhere. The last starts 32
            // bytes, which is one byte past a whole pixel, before the end.
            std::memcpy(at, &from_first, size);
            std::memcpy(stop - size, &from_second, size);
            uint8_t* next = at + size - reinterpret_cast<uintptr_t>(at + size) % size;
            // Each store moves on by two bytes of a pixel, as 32 % 3 = 2.
            const ptrdiff_t phase = (next - at) % imgspec_colour;
            Vector turns[3];
            turns[0] = phase == 0 ? from_first : phase == 1 ? from_second : from_third;
            turns[1] = phase == 0 ? from_third : phase == 1 ? from_first : from_second;
            turns[2] = phase == 0 ? from_second : phase == 1 ? from_third : from_first;
            while (stop - next >= 3 * size) {
                for (const Vector& turn : turns) {
                    std::memcpy(next, &turn, size);
                    next += size;
                }
            }
            for (const Vector& turn : turns) {
                if (stop - next < size)
                    break;
                std::memcpy(next, &turn, size);
                next += size;
            }
            return;
        }
        for (; stop - at > imgspec_colour * vector_pixels; at += imgspec_colour * vector_pixels)
            std::memcpy(at, &from_first, size);
    }
    const uint64_t word = pixel | uint64_t{pixel} << 24 | uint64_t{pixel} << 48;
    for (; stop - at > 2 * imgspec_colour; at += 2 * imgspec_colour)
        std::memcpy(at, &word, sizeof word);
    for (; at < stop; at += imgspec_colour)
        std::memcpy(at, &pixel, imgspec_colour);
}

/// One line of a grey or colour window, seen as stretches of equal value. With `two_level`, every value but
/// 0 counts as 1. `vector_bytes` is the width of the vectors of the level that runs the code.
template <imgspec kind, bool two_level = false, int vector_bytes = 16>
struct LabelRow {
    static constexpr ptrdiff_t block = 64;
    static constexpr int level_bytes = vector_bytes;

    const uint8_t* pixels;
    ptrdiff_t width;

    uint32_t operator[](ptrdiff_t x) const
    {
        const uint32_t value = label_at<kind>(pixels, x);
        return two_level ? value != 0 : value;
    }

    /// Bit i tells whether a stretch starts at `first` + i, for the block of pixels from `first` on.
    uint64_t starts(ptrdiff_t first) const
    {
        uint8_t flags[block] = {};
        if (first > 0 && first + block <= width) {
#ifdef __x86_64__
            if constexpr (kind == imgspec_grey && vector_bytes >= 32)
                return grey_starts(pixels + first);
#endif
            for (ptrdiff_t i = 0; i < block; ++i)
                flags[i] = differs_from_left(first + i);
        } else {
            flags[0] = first == 0 || differs_from_left(first);
            for (ptrdiff_t i = 1; i < std::min(block, width - first); ++i)
                flags[i] = differs_from_left(first + i);
        }
        return pack(flags);
    }

    /// Calls `visit` (begin, end) for each stretch from the left.
    void for_each_stretch(auto&& visit) const
    {
        for_each_stretch(
            width, [this](ptrdiff_t first) { return starts(first); }, visit);
    }

    /// The same for a line of `width` pixels whose starts, as starts() gives them, `starts_at` (first) gives.
    static void for_each_stretch(ptrdiff_t width, auto&& starts_at, auto&& visit)
    {
        ptrdiff_t begin = 0;
        for (ptrdiff_t first = 0; first < width; first += block) {
            // The first stretch starts at 0, where none ends.
            const uint64_t ends = first == 0 ? ~uint64_t{1} : ~uint64_t{0};
            for (uint64_t bits = starts_at(first) & ends; bits; bits &= bits - 1) {
                const ptrdiff_t end = first + std::countr_zero(bits);
                visit(begin, end);
                begin = end;
            }
        }
        if (width > 0)
            visit(begin, width);
    }

private:
    /// Works on bytes, of which a vector holds the most.
    bool differs_from_left(ptrdiff_t x) const
    {
        uint8_t here = 0;
        uint8_t left = 0;
        uint8_t difference = 0;
        for (ptrdiff_t i = kind * x; i < kind * (x + 1); ++i) {
            here |= pixels[i];
            left |= pixels[i - kind];
            difference |= pixels[i] ^ pixels[i - kind];
        }
        return two_level ? (here == 0) != (left == 0) : difference != 0;
    }

#ifdef __x86_64__
    /// What starts() gives for a whole block of grey pixels that has one to its left.
    [[VEK_AVX2]] static uint64_t grey_starts(const uint8_t* at)
    {
        constexpr int half = block / 2;
        uint64_t bits = 0;
        for (int i = 0; i < 2; ++i) {
            __m256i here = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + i * half));
            __m256i left = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + i * half - 1));
            if constexpr (two_level) {
                here = _mm256_cmpeq_epi8(here, _mm256_setzero_si256());
                left = _mm256_cmpeq_epi8(left, _mm256_setzero_si256());
            }
            const auto same = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(here, left)));
            bits |= uint64_t{~same} << i * half;
        }
        return bits;
    }
#endif

    static uint64_t pack(const uint8_t (&flags)[block])
    {
        // Multiplying by this gathers the low bits of a word's bytes in its top byte.
        constexpr uint64_t gather = 0x0102040810204080;
        uint64_t bits = 0;
        for (ptrdiff_t i = 0; i < block; i += sizeof(uint64_t)) {
            uint64_t word;
            std::memcpy(&word, flags + i, sizeof word);
            bits |= (word * gather >> 56) << i;
        }
        return bits;
    }
};

} // namespace vek
