/*
 * Checks the operators that build tables of running sums and of squares, and the mask that turns
 * such a table into box means. The tables are compared with a plain recurrence, the mask with four
 * table lookups per pixel. The last test chains table and mask.
 */
#include <vek/imglib/filters/summed_area.h>

#include <support/filters.h>

namespace vek::test {
namespace {

/// Follows the recurrence entry by entry. False if that would read outside the source.
bool tabulate(const Trial& t, bool squares, const image& table)
{
    const auto entry = [&](int x, int y) -> uint32_t& { return pixel<uint32_t>(table, x, y); };
    for (int y = t.to.top; y < t.to.bottom; ++y) {
        uint32_t row_sum = 0;
        for (int x = t.to.left; x < t.to.right; ++x) {
            // Each entry takes the source pixel one up and to the left of its own place, so an
            // area that starts at the source's corner but not at the table's would need pixel -1.
            const int i = x - t.to.left + t.from.left - 1;
            const int j = y - t.to.top + t.from.top - 1;
            if (x == 0 || y == 0) {
                entry(x, y) = 0;
                continue;
            }
            if (i < 0 || j < 0)
                return false;
            const uint32_t value = pixel(t.src, i, j);
            row_sum += value;
            // A plain sum adds up from the start of the area's row, while the sum of squares also
            // builds on the entry to the left, which may lie outside the area and hold what was
            // there before.
            entry(x, y) =
                entry(x, y - 1) + (squares ? entry(x - 1, y) - entry(x - 1, y - 1) + value * value : row_sum);
        }
    }
    return true;
}

void check_table(img2op* op, bool squares)
{
    int refused = 0;
    for_trials(imgspec_grey, imgspec_word, [&](Trial& t, Dice&) {
        const Image table = duplicate(t.dst);
        if (tabulate(t, squares, table))
            return t.check(op, table);
        t.check(op, t.dst, -1);
        ++refused;
    });
    // Without this the trials could pass with the refusing branch never taken.
    EXPECT_GT(refused, 0);
}

TEST(SummedArea, FollowsItsRecurrenceOrRefusesToReadOutsideTheSource)
{
    Scoped<satop> values;
    Scoped<sat2op> squares;
    check_table(&values, false);
    check_table(&squares, true);
}

TEST(SummedArea, MaskTakesFourEntriesAndClearsTheBorder)
{
    Scoped<satmaskop> op;
    for_trials(imgspec_word, imgspec_grey, [&](Trial& t, Dice& dice) {
        op.width = t.rx + 1;
        op.height = dice.between(1, 5);
        // A width of 3 gives before = 2 and after = 1, so the corner entries lie three apart and
        // enclose three source columns.
        const int before = op.width / 2 + 1;
        const int after = op.width - before;
        t.check(&op, t.expected([&](int x, int y, int) {
            const lrect box{x - before, y - before, x + after + 1, y + after + 1};
            if (!lrect_subrect(&t.from, &box))
                return 0u;
            const auto entry = [&](int dx, int dy) { return pixel<uint32_t>(t.src, x + dx, y + dy); };
            return (entry(after, after) - entry(-before, after) - entry(after, -before) +
                    entry(-before, -before)) /
                   (op.width * op.height) % 256;
        }));
    });
}

TEST(SummedArea, MaskDividesByAProductBeyond32Bits)
{
    Scoped<satmaskop> op;
    // 4 * 2^30 is 2^32, which is 0 in 32 bits and would divide by zero. The true product exceeds
    // any 32-bit sum, so each quotient is 0.
    op.width = 4;
    op.height = 1 << 30;
    EXPECT_TRUE(same_image(filtered(Dice().noise(imgspec_word, 9, 9), &op), blank(imgspec_grey, 9, 9)));
}

TEST(SummedArea, MaskOfATableIsTheMeanShiftedByOnePixel)
{
    Scoped<satop> table;
    Scoped<satmaskop> mask;
    mask.width = mask.height = 3;
    const Image src = painted(imgspec_grey, 6, 6, [](int x, int y) { return 10 * x + y; });
    // At (2, 2) the mask spans table columns 0 to 3, thus source columns 0 to 2, whose mean
    // belongs to pixel (1, 1): 11.
    const auto shifted = [](int x, int y) {
        return x >= 2 && x <= 4 && y >= 2 && y <= 4 ? 10 * (x - 1) + (y - 1) : 0;
    };
    EXPECT_TRUE(same_image(filtered(filtered(src, &table), &mask), painted(imgspec_grey, 6, 6, shifted)));
}

} // namespace
} // namespace vek::test
