// The image processing of the cell: where a part lies, what dark spots it has, and a picture that shows both.
#pragma once

#include <vek/imglib/align/corr_align.h>
#include <vek/imglib/regions/regset.h>

namespace cell {

/// Each function gives 0 or -1.
struct Inspection {
    vek::corr_align aligner;
    vek::dpnt offset; ///< of the last part examined
    double score;
    vek::imgregset spots;

    int init();
    void term();

    /// Picks a pattern in the reference by which to find parts that lie up to `range` away. On failure there
    /// is no pattern, not even the last one.
    int learn(const vek::image* reference, vek::dpnt range);

    bool has_pattern() const;

    /// Finds the offset, and the spots that are darker than `threshold`.
    int examine(const vek::image* picture, int32_t threshold);

    /// Writes the picture as a JPEG file, with the findings drawn in.
    int save_annotated(const vek::image* picture, const char* path) const;
};

} // namespace cell
