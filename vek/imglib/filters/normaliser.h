// Turns rows of measures into grey values such that the largest of all becomes 255.
//
// No picture of doubles is kept. Each row is first scaled to its own largest measure, and at the end from
// that to the largest of all; so every pixel is rounded twice.
#pragma once

#include <vek/imglib/area.h>
#include <vek/imglib/filters/workspace.h>
#include <vek/imglib/simd.h>

namespace vek {

class Normaliser {
public:
    Normaliser(const Target& to, Scratch& scratch);

    /// Takes the next row, from the top. A measure that is negative or not a number counts as 0.
    template <class Row>
    void add_row(Row row)
    {
        vectorised<evaluate<Row>>(row, measures_, to_.width);
        write_row();
    }

    /// Ends the work, clearing the pixels up to `threshold`, and gives the largest measure.
    double finish(uint8_t threshold);

private:
    template <class Row>
    static void evaluate(Row row, double* __restrict measures, ptrdiff_t width)
    {
        for (ptrdiff_t x = 0; x < width; ++x) {
            const double measure = row[x];
            measures[x] = measure > 0 ? measure : 0;
        }
    }

    void write_row();

    Target to_;
    double* measures_;
    double* row_maxima_;
    int32_t y_ = 0;
};

} // namespace vek
