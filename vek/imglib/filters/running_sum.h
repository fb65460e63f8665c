// Running sums along a line. Each depends on the one before, which no compiler vectorises; so a vector sums
// its own lanes in a few doubling steps, and only one addition waits for the vector before it.
//
// With several channels a vector steps on by the most whole pixels that it holds, so that each lane keeps its
// channel from one vector to the next and the totals carried over need no shuffle that the next vector would
// wait for. The lanes beyond the step are stored twice, with the same sums.
#pragma once

#include <vek/imglib/simd.h>

#include <cstddef>
#include <cstring>
#include <utility>

namespace vek {

/// Sums the terms of a line, each channel alone and wrapping round. `Line::term(i)` gives a term, and
/// `Line::put(i, sum)` takes the sum up to it; `load` and `store` do the same for a whole vector.
template <class Line, int channels>
class RunningSum {
public:
    using Sum = decltype(std::declval<Line>().term(0));

    template <int bytes>
    static void run(Line line, ptrdiff_t count)
    {
        constexpr ptrdiff_t lanes = bytes / sizeof(Sum);
        constexpr ptrdiff_t step = lanes - lanes % channels;
        Sum totals[channels] = {};
        ptrdiff_t i = 0;
        if constexpr (lanes > channels) {
            Lanes<Sum, bytes> values;
            Lanes<Sum, bytes> carry{};
            for (; i + lanes <= count; i += step) {
                line.load(i, values);
                add_lower_lanes<channels>(values, std::make_index_sequence<lanes>{});
                add_carry<step>(values, carry, std::make_index_sequence<lanes>{});
                line.store(i, values);
            }
            for (int c = 0; c < channels; ++c)
                totals[c] = carry[c];
        }
        for (; i < count; ++i)
            line.put(i, totals[i % channels] += line.term(i));
    }

private:
    template <size_t distance, class Vector, size_t... lane>
    static void add_lower_lanes(Vector& values, std::index_sequence<lane...> all)
    {
        values += __builtin_shufflevector(Vector{}, values, (all.size() + lane - distance)...);
        if constexpr (2 * distance < sizeof...(lane))
            add_lower_lanes<2 * distance>(values, all);
    }

    /// `carry` has in each lane the total so far of that lane's channel. It gains the vector's own sums up to
    /// the step, which do not wait for it.
    template <ptrdiff_t step, class Vector, size_t... lane>
    static void add_carry(Vector& values, Vector& carry, std::index_sequence<lane...>)
    {
        const Vector own = values;
        values += carry;
        carry += __builtin_shufflevector(own, own, (step - channels + lane % channels)...);
    }
};

template <int channels, class Line>
void running_sum(Line line, ptrdiff_t count)
{
    vectorised_lanes<RunningSum<Line, channels>>(line, count);
}

} // namespace vek
