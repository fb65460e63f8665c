/*
 * Checks resizing, copying and comparing of matrices whose row pointers lead into one run of
 * cells, and that a failed resize keeps the old size and content.
 */
#include <vek/geometry/matrix.h>

#include <support/heap.h>

#include <gtest/gtest.h>

namespace vek::test {
namespace {

TEST(Matrix, ANewSizeZeroesItAndACopyIsIndependent)
{
    lmatrix3 a{}, b{};
    EXPECT_EQ(lmatrix3_equal(&a, &b), 1);
    ASSERT_EQ(lmatrix3_resize(&a, 3, 2), 0);
    // Rows are 3 cells wide, so row 1, column 2 is cell 1 * 3 + 2 = 5.
    EXPECT_EQ(&a.row[1][2], a.cells + 5);
    a.row[1][2][2] = 7;
    // Asking for the present size keeps the cells: the 7 is still found after the copy.
    ASSERT_EQ(lmatrix3_resize(&a, 3, 2), 0);
    EXPECT_EQ(lmatrix3_equal(&a, &b), 0);

    ASSERT_EQ(lmatrix3_copy(&b, &a), 0);
    EXPECT_EQ(lmatrix3_equal(&a, &b), 1);
    ++b.row[1][2][2];
    EXPECT_EQ(lmatrix3_equal(&a, &b), 0);
    EXPECT_EQ(a.cells[5][2], 7);

    ASSERT_EQ(lmatrix3_resize(&a, 2, 3), 0);
    // Also six cells, and this is cell 2 * 2 + 1 = 5, which held the 7: a new shape zeroes even
    // when the number of cells stays.
    EXPECT_EQ(a.row[2][1][2], 0);
    ASSERT_EQ(lmatrix3_resize(&a, 0, 5), 0);
    EXPECT_TRUE(a.height == 0 && !a.row && !a.cells);
    lmatrix3_term(&b);
}

TEST(Matrix, AFailedResizeChangesNothing)
{
    dmatrix1 matrix{};
    ASSERT_EQ(dmatrix1_resize(&matrix, 1, 1), 0);
    matrix.row[0][0] = 1.5;
    EXPECT_EQ(with_scarce_heap(0, [&] { return dmatrix1_resize(&matrix, 2, 2); }), -1);
    // The product is 2^32 cells, which would be 0 in 32 bits.
    EXPECT_EQ(dmatrix1_resize(&matrix, 1 << 16, 1 << 16), -1);
    EXPECT_EQ(dmatrix1_resize(&matrix, UINT32_MAX, 1 << 29), -1);
    EXPECT_EQ(matrix.width, 1U);
    EXPECT_EQ(matrix.row[0][0], 1.5);
    dmatrix1_term(&matrix);
}

} // namespace
} // namespace vek::test
