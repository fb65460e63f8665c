/*
 * Checks how images lay out their lines, share pixel blocks and travel through a port. Copies hold
 * one counted block until a redefinition separates them, and a refused redefinition must leave the
 * image as it was.
 */
#include <support/heap.h>
#include <support/images.h>
#include <support/wire.h>

namespace vek::test {
namespace {

TEST(Image, LinesArePaddedToFourBytes)
{
    // The kind is also the number of bytes a pixel takes: 3 * 5 = 15 bytes are padded to a pitch
    // of 16.
    for (const auto& [spec, width, pitch] :
         {std::tuple{1, 5, 8}, {3, 5, 16}, {3, 4, 12}, {4, 1, 4}, {8, 3, 24}}) {
        const Image img = blank(spec, width, 3);
        EXPECT_EQ(image_dscr(&img)->pitch, pitch);
        EXPECT_EQ(image_dscr(&img)->lines[2], image_dscr(&img)->pixels + 2 * pitch);
    }
}

TEST(Image, CopiesShareUntilOneIsRedefined)
{
    Image original = Dice().noise(imgspec_grey, 5, 3);
    const imgrep* block = original.rep;
    ASSERT_EQ(image_redef(&original, imgspec_grey, 5, 3), 0);
    EXPECT_EQ(original.rep, block);

    Image copy = original;
    image_copy(&copy, &original);
    EXPECT_EQ(block->shares, 2);
    // The shape stays the same, but the block is shared, so the copy moves to a block of its own
    // with equal pixels.
    ASSERT_EQ(image_redef(&copy, imgspec_grey, 5, 3), 0);
    EXPECT_NE(copy.rep, block);
    EXPECT_TRUE(imgrep_equal(copy.rep, block));
    ++pixel(copy, 4, 2);
    EXPECT_FALSE(imgrep_equal(copy.rep, block));

    ASSERT_EQ(image_redef(&copy, imgspec_colour, 5, 3), 0);
    EXPECT_TRUE(same_image(copy, blank(imgspec_colour, 5, 3)));
    const Image flat = blank(imgspec_grey, 7, 0);
    image_copy(&copy, &flat);
    EXPECT_EQ(copy.rep, &imgrep_null);
}

TEST(Image, AFailedRedefinitionChangesNothing)
{
    Image img = blank(imgspec_grey, 2, 2);
    const imgrep* block = img.rep;
    // 65536 * 65536 is 2^32 pixels, which a 32-bit product would take for 0.
    EXPECT_EQ(image_redef(&img, imgspec_word, 65536, 65536), -1);
    EXPECT_EQ(image_redef(&img, -1, 1, 1), -1);
    EXPECT_EQ(with_scarce_heap(0, [&] { return image_redef(&img, imgspec_grey, 3, 3); }), -1);
    EXPECT_EQ(img.rep, block);
}

TEST(Image, TravelsAsItsShapeAndPaddedLines)
{
    // Two bytes of kind, then four each of width and height, low byte first, then the lines with
    // their padding.
    const Bytes wire = hex("0100 02000000 02000000 01020000 03040000") + hex("0000 00000000 00000000");
    const Image bystander = blank(imgspec_grey, 2, 2);
    // Both elements share the bystander's block, so pulling straight into it would change the
    // bystander too.
    Image images[] = {bystander, bystander};
    MemoryPort in(wire);
    ASSERT_EQ(image_pullv(images, 2, &in), 0);
    EXPECT_EQ(pixel(images[0], 1, 1), 4);
    EXPECT_EQ(pixel(bystander, 1, 1), 0);

    MemoryPort out;
    ASSERT_EQ(image_pushv(images, 2, &out), 0);
    EXPECT_EQ(out.pushed(), wire);
}

TEST(Image, AShapeThatTheMessageCannotBackCostsNoMemory)
{
    for (const char* claim :
         {"0300 00400000 00400000 00", "0400 ffffffff ffffffff", "ffff 01000000 01000000 00"}) {
        Image img;
        MemoryPort port(hex(claim));
        // Made after the image and the port, so that just the requests of image_pull are counted.
        const HeapWatch heap;
        EXPECT_EQ(image_pull(&img, &port), -1) << claim;
        EXPECT_EQ(heap.requests(), 0U);
    }
}

} // namespace
} // namespace vek::test
