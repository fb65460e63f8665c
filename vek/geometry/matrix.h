// Two-dimensional tables of one, two or three doubles or integers per cell, reached as `row[y][x]`.
// The row table and the cells share one block. An empty matrix is all zero and has none.
#pragma once

#include <array>
#include <cstdint>

namespace vek {

template <class Cell>
struct Matrix {
    uint32_t width;
    uint32_t height;
    Cell** row;  ///< the start of the block
    Cell* cells; ///< row after row, without gaps
};

#define VEK_DECLARE_MATRIX(name, ...)                                                                        \
    using name = Matrix<__VA_ARGS__>;                                                                        \
    void name##_init(name* self);                                                                            \
    void name##_term(name* self);                                                                            \
    void name##_clear(name* self);                                                                           \
    void name##_swap(name* a, name* b);                                                                      \
                                                                                                             \
    /* A new size zeroes every cell; the same size keeps them. A width or height of 0 empties the matrix. */ \
    /* Both give -1, with nothing changed, when memory runs out or the block would pass 4 GiB. */            \
    int name##_resize(name* self, uint32_t width, uint32_t height);                                          \
    int name##_copy(name* self, const name* source);                                                         \
                                                                                                             \
    /* 1 for the same size and the same bytes, else 0. */                                                    \
    int name##_equal(const name* a, const name* b)

// These declare dmatrix1_init, dmatrix1_term, dmatrix1_clear, dmatrix1_swap, dmatrix1_resize, dmatrix1_copy,
// dmatrix1_equal, dmatrix2_init, dmatrix2_term, dmatrix2_clear, dmatrix2_swap, dmatrix2_resize,
// dmatrix2_copy, dmatrix2_equal, dmatrix3_init, dmatrix3_term, dmatrix3_clear, dmatrix3_swap,
// dmatrix3_resize, dmatrix3_copy, dmatrix3_equal, lmatrix1_init, lmatrix1_term, lmatrix1_clear,
// lmatrix1_swap, lmatrix1_resize, lmatrix1_copy, lmatrix1_equal, lmatrix2_init, lmatrix2_term,
// lmatrix2_clear, lmatrix2_swap, lmatrix2_resize, lmatrix2_copy, lmatrix2_equal, lmatrix3_init,
// lmatrix3_term, lmatrix3_clear, lmatrix3_swap, lmatrix3_resize, lmatrix3_copy, lmatrix3_equal.
VEK_DECLARE_MATRIX(dmatrix1, double);
VEK_DECLARE_MATRIX(dmatrix2, std::array<double, 2>);
VEK_DECLARE_MATRIX(dmatrix3, std::array<double, 3>);
VEK_DECLARE_MATRIX(lmatrix1, int32_t);
VEK_DECLARE_MATRIX(lmatrix2, std::array<int32_t, 2>);
VEK_DECLARE_MATRIX(lmatrix3, std::array<int32_t, 3>);
#undef VEK_DECLARE_MATRIX

} // namespace vek
