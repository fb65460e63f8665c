/*
 * Tests two kinds of in-memory stores through image_read and image_write, where 0 means success
 * and -1 a refusal. Constant stores yield one value over their width and height and take no
 * writes. The buffer tests share a fixture whose store is opened without format or size and takes
 * both from a picture written whole. They compare the raw buffer as well as what is read back, so
 * a mistake made alike in both directions still shows.
 */
#include <vek/imglib/stores/bufstore.h>
#include <vek/imglib/stores/conststore.h>

#include "../pixels/trials.h"
#include <support/wire.h>

namespace vek::test {
namespace {

TEST(ConstantStore, FillsAsMuchAsItsSizeCovers)
{
    Scoped<bwconst> grey;
    grey.value = 7;
    Image img = line_of(imgspec_grey, {1, 1, 1, 1, 1});
    const lrect all{0, 0, 5, 1};
    EXPECT_EQ(image_read(&img, &all, &grey, nullptr), 0);
    // Three columns centred in five leave (5 - 3) / 2 = 1 on either side, so the outer pixels keep
    // their 1.
    grey.width = 3;
    grey.height = UINT32_MAX;
    EXPECT_EQ(image_read(&img, &all, &grey, nullptr), 0);
    EXPECT_TRUE(same_image(img, line_of(imgspec_grey, {1, 7, 7, 7, 1})));
    EXPECT_EQ(image_write(&img, nullptr, &grey, nullptr), -1);

    Scoped<rgbconst> colour;
    colour.color = {1, 2, 3};
    colour.width = colour.height = 10;
    EXPECT_EQ(image_read(&img, &all, &colour, nullptr), -1);
    // The source rectangle is cut to the 10 by 10 store: 10 - 8 = 2 columns and 10 - 7 = 3 rows
    // remain.
    const lrect corner{8, 7, 20, 20};
    ASSERT_EQ(image_read(&img, nullptr, &colour, &corner), 0);
    EXPECT_EQ(area_whole(image_dscr(&img)), (lrect{0, 0, 2, 3}));
    EXPECT_EQ(pixel<rgb24>(img, 1, 2), colour.color);
}

struct BufferStore : testing::Test {
    buf buffer{};
    Scoped<bufstore> store;

    BufferStore() { EXPECT_EQ(bufstore_open(&store, &buffer, 0, 0, 0), 0); }
    ~BufferStore() override { buf_term(&buffer); }
    Bytes contents() const { return {buffer.data, buffer.data + buffer.size}; }
};

TEST_F(BufferStore, HoldsPackedLinesWithRedFirst)
{
    many_trials([&](Dice& dice) {
        const imgspec spec = dice.between(0, 1) ? imgspec_grey : imgspec_colour;
        const Area area(dice, spec);
        Bytes packed;
        area.each([&](int i, int k) {
            std::reverse_copy(area.at(i, k), area.at(i, k) + spec, back_inserter(packed));
        });
        // An area without pixels writes nothing, so the buffer must keep what it held before.
        if (packed.empty())
            packed = contents();
        ASSERT_EQ(image_write(&area.img, &area.rect, &store, nullptr), 0);
        EXPECT_EQ(contents(), packed);

        Image read;
        ASSERT_EQ(image_read(&read, nullptr, &store, nullptr), 0);
        area.each([&](int i, int k) {
            // What lies left of or above the picture was cut off in writing: with left at -2, i =
            // 2 is column 0 here.
            const uint8_t* found =
                &pixel(read, i + std::min(area.rect.left, 0), k + std::min(area.rect.top, 0));
            ASSERT_TRUE(std::equal(found, found + spec, area.at(i, k)));
        });
    });
}

TEST_F(BufferStore, RectanglesGoIntoAndComeOutOfThePicture)
{
    const Image picture = blank(imgspec_colour, 3, 2);
    const Image patch = line_of(imgspec_colour, {9, 9, 9, 1, 2, 3, 9, 9, 9});
    // The last pixel of 3 by 2 starts at byte (1 * 3 + 2) * 3 = 15. Of the patch's three pixels,
    // only the middle one fits.
    const lrect place{2, 1, 3, 2};
    ASSERT_EQ(image_write(&picture, nullptr, &store, nullptr), 0);
    ASSERT_EQ(image_write(&patch, nullptr, &store, &place), 0);
    EXPECT_EQ(contents(), Bytes(15) + hex("030201"));
    Image read;
    ASSERT_EQ(image_read(&read, nullptr, &store, &place), 0);
    EXPECT_TRUE(same_image(read, line_of(imgspec_colour, {1, 2, 3})));
}

TEST_F(BufferStore, RefusesWhatItCannotHold)
{
    const Image grey = blank(imgspec_grey, 2, 2), words = blank(imgspec_word, 2, 2);
    const lrect place{0, 0, 1, 1};
    // 65536 * 65536 is 2^32, which wraps to 0 in 32 bits.
    EXPECT_EQ(bufstore_open(&store, &buffer, imgspec_grey, 65536, 65536), -1);
    ASSERT_EQ(bufstore_open(&store, &buffer, imgspec_colour, 2, 2), 0);
    EXPECT_EQ(image_write(&words, nullptr, &store, nullptr), -1);
    EXPECT_EQ(image_write(&grey, nullptr, &store, &place), -1);

    Image read;
    // The picture needs 2 * 2 * 3 = 12 bytes, one more than are left.
    buf_resize(&buffer, 11);
    EXPECT_EQ(image_read(&read, nullptr, &store, nullptr), -1);
    bufstore_close(&store);
    EXPECT_EQ(image_write(&grey, nullptr, &store, nullptr), -1);
    EXPECT_EQ(buffer.size, 11U);
}

} // namespace
} // namespace vek::test
