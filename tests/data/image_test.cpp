/*
 * Checks how images are laid out, sent and shared. Most tests start from one small grey message,
 * change an image through image_redef, image_pull or its line pointers, and compare the pushed
 * bytes with the original. Handles share a counted block of pixels, so a writer must call
 * image_redef before it touches them.
 */
#include <vek/data/image.h>

#include "samples.h"
#include <support/heap.h>

namespace vek::test {
namespace {

// The header is a 16-bit kind, then width and height in 32 bits, low byte first; two lines of two
// pixels follow, padded to four bytes.
const Bytes grey_square = hex("0100 02000000 02000000 01020000 03040000");

TEST(ImageValue, LinesArePaddedToFourBytesAndStartBlack)
{
    // The pitch is the width times the bytes per pixel, rounded up to a multiple of four: 5 * 3 =
    // 15 becomes 16.
    const struct {
        imgspec spec;
        uint32_t width, pitch;
    } cases[] = {{1, 5, 8}, {3, 5, 16}, {3, 4, 12}, {4, 1, 4}, {8, 3, 24}};
    for (const auto& [spec, width, pitch] : cases) {
        Image picture;
        ASSERT_EQ(image_redef(&picture, spec, width, 3), 0);
        const imgdscr* dscr = image_dscr(&picture);
        EXPECT_EQ(dscr->pitch, pitch);
        EXPECT_EQ(dscr->lines[2], dscr->pixels + 2 * pitch);
        EXPECT_EQ(Bytes(dscr->pixels, dscr->pixels + 3 * pitch), Bytes(3 * pitch));
    }
}

TEST(ImageValue, ADescriptorInTheCallersMemoryTravelsLikeAnImage)
{
    // The order of the members matters: imgdscr_set points the lines at pixels that directly
    // follow the line table.
    struct {
        imgdscr dscr;
        uint8_t* lines[2];
        uint8_t pixels[8] = {1, 2, 0, 0, 3, 4, 0, 0};
    } block;
    imgdscr_set(&block.dscr, imgspec_grey, 2, 2, 4);
    EXPECT_EQ(block.dscr.lines[1], block.pixels + 4);
    MemoryPort port;
    ASSERT_GE(imgdscr_push(&block.dscr, &port), 0);
    EXPECT_EQ(port.pushed(), grey_square);
}

TEST(ImageValue, AnImpossibleSizeOrWantOfMemoryChangesNothing)
{
    Image picture = pulled<image>(grey_square);
    EXPECT_EQ(image_redef(&picture, -1, 1, 1), -1);
    EXPECT_EQ(image_redef(&picture, imgspec_word, 0x40000000, 1), -1);
    EXPECT_EQ(image_redef(&picture, imgspec_grey, 0x10000, 0x10000), -1);
    EXPECT_EQ(with_scarce_heap(0, [&] { return image_redef(&picture, imgspec_grey, 3, 3); }), -1);
    EXPECT_EQ(wire_bytes(picture), grey_square);
}

TEST(ImageValue, AWriterGetsPixelsOfItsOwn)
{
    const Image original = pulled<image>(grey_square);
    std::vector<Image> sharers(70'000, original); // more shares than 16 bits can count
    EXPECT_EQ(original.rep->shares, 70'001);

    // Asking for the size it already has gives a sharer a copy of the pixels, so the write below
    // does not reach the original.
    ASSERT_EQ(image_redef(&sharers[0], imgspec_grey, 2, 2), 0);
    EXPECT_TRUE(imgrep_equal(sharers[0].rep, original.rep));
    image_dscr(&sharers[0])->lines[1][1] = 9;
    EXPECT_FALSE(imgrep_equal(sharers[0].rep, original.rep));
    // A sole owner that keeps its layout needs no memory and keeps its pixels, including the 9.
    EXPECT_EQ(with_scarce_heap(0, [&] { return image_redef(&sharers[0], imgspec_grey, 2, 2); }), 0);
    EXPECT_EQ(image_dscr(&sharers[0])->lines[1][1], 9);

    MemoryPort port(hex("0100 02000000 02000000 0000000000000000"));
    ASSERT_GE(image_pull(&sharers[1], &port), 0);
    ASSERT_EQ(image_redef(&sharers[2], imgspec_word, 1, 2), 0);
    EXPECT_FALSE(imgrep_equal(sharers[1].rep, sharers[2].rep)) << "equal bytes, another kind";
    EXPECT_EQ(wire_bytes(original), grey_square);
}

TEST(ImageValue, AnEmptyImageTravelsAsItsHeaderAndIsNeverShared)
{
    const Bytes header = hex("0300 07000000 00000000");
    const Image flat = pulled<image>(header);
    EXPECT_EQ(wire_bytes(flat), header);

    Image copy = pulled<image>(grey_square);
    // Copying an empty image yields the common null image, so the width of 7 is lost and ten zero
    // bytes remain.
    image_copy(&copy, &flat);
    EXPECT_EQ(copy.rep, &imgrep_null);
    EXPECT_EQ(wire_bytes(copy), Bytes(10));
}

} // namespace
} // namespace vek::test
