/*
 * Scales each row of measures to bytes by its own maximum as it arrives, and remembers that
 * maximum. Once the largest of all is known, finish shrinks every row by the ratio of the two, so
 * it must come after one add_row for each row of the target.
 */
#include <vek/imglib/filters/normaliser.h>

#include <algorithm>
#include <bit>
#include <cstring>

namespace vek {

namespace {

/// Doubles that are not negative are ordered like their bits, and a maximum of integers is vectorised.
double largest_of(const double* measures, ptrdiff_t count)
{
    int64_t largest = 0;
    for (ptrdiff_t i = 0; i < count; ++i) {
        int64_t bits;
        std::memcpy(&bits, measures + i, sizeof bits);
        largest = std::max(largest, bits);
    }
    return std::bit_cast<double>(largest);
}

void scale_row(const double* measures, uint8_t* __restrict out, ptrdiff_t width, double largest)
{
    for (ptrdiff_t x = 0; x < width; ++x)
        out[x] = static_cast<int32_t>(measures[x] / largest * UINT8_MAX + 0.5);
}

void rescale_row(uint8_t* row, ptrdiff_t width, double factor, uint8_t threshold)
{
    for (ptrdiff_t x = 0; x < width; ++x) {
        // If a row's maximum is 4 and the largest of all is 8, the factor is 0.5: a measure of 2
        // was first written as 128 and now becomes 64.
        const uint8_t value = static_cast<int32_t>(factor * row[x] + 0.5);
        row[x] = value > threshold ? value : 0;
    }
}

} // namespace

// One buffer holds a row of measures and then one maximum per row. The size_t makes the sum of the
// sizes wide enough.
Normaliser::Normaliser(const Target& to, Scratch& scratch)
    : to_(to), measures_(scratch.take<double>(size_t{0} + to.width + to.height)),
      row_maxima_(measures_ + to.width)
{}

void Normaliser::write_row()
{
    const double largest = vectorised<largest_of>(measures_, to_.width);
    // A row of zeros has no maximum to divide by.
    if (largest > 0)
        vectorised<scale_row>(measures_, to_.row(y_), to_.width, largest);
    else
        std::fill_n(to_.row(y_), to_.width, 0);
    row_maxima_[y_++] = largest;
}

double Normaliser::finish(uint8_t threshold)
{
    const double largest = largest_of(row_maxima_, to_.height);
    if (largest > 0)
        for (int32_t y = 0; y < to_.height; ++y)
            vectorised<rescale_row>(to_.row(y), to_.width, row_maxima_[y] / largest, threshold);
    return largest;
}

} // namespace vek
