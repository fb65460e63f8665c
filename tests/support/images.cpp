/*
 * Makes blank and random pictures for tests and compares results byte by byte. Noise and
 * rectangles draw from one engine, so the order of calls decides what a seed gives.
 */
#include <support/images.h>

#include <algorithm>

namespace vek::test {

Image Dice::noise(imgspec spec, int width, int height)
{
    Image img = blank(spec, width, height);
    const imgdscr* dscr = image_dscr(&img);
    // Passed by reference, since a copied engine would leave `engine_` where it was and the next
    // picture would repeat these bytes.
    std::generate_n(dscr->pixels, size_t{dscr->height} * dscr->pitch, std::ref(engine_));
    return img;
}

lrect Dice::rect_near(const image& img)
{
    constexpr int reach = 3;
    const lrect whole = area_whole(image_dscr(&img));
    // For a 10 x 8 image, left is -3 to 5 and right is left to 13; right equal to left makes it
    // empty.
    const int left = between(-reach, whole.right / 2);
    const int top = between(-reach, whole.bottom / 2);
    return {left, top, between(left, whole.right + reach), between(top, whole.bottom + reach)};
}

Image blank(imgspec spec, int width, int height)
{
    Image img;
    EXPECT_EQ(image_redef(&img, spec, width, height), 0);
    return img;
}

Image duplicate(const image& img)
{
    const imgdscr* dscr = image_dscr(&img);
    Image copy = img;
    EXPECT_EQ(image_redef(&copy, dscr->spec, dscr->width, dscr->height), 0);
    return copy;
}

testing::AssertionResult same_image(const image& actual, const image& expected)
{
    const imgdscr& is = *image_dscr(&actual);
    const imgdscr& wanted = *image_dscr(&expected);
    if (is.spec != wanted.spec || is.width != wanted.width || is.height != wanted.height)
        return testing::AssertionFailure()
               << "is " << is.width << " x " << is.height << " of kind " << is.spec << ", not "
               << wanted.width << " x " << wanted.height << " of kind " << wanted.spec;

    uint8_t* end = is.pixels + size_t{is.height} * is.pitch;
    const auto [found, right] = std::mismatch(is.pixels, end, wanted.pixels);
    if (found == end)
        return testing::AssertionSuccess();
    // With a pitch of 32 and 3 bytes per pixel, offset 70 is byte 0 of pixel (2, 2). An x beyond
    // the width means padding.
    const size_t offset = found - is.pixels;
    return testing::AssertionFailure()
           << "byte " << offset % is.pitch % is.spec << " of pixel (" << offset % is.pitch / is.spec << ", "
           << offset / is.pitch << ") is " << +*found << ", not " << +*right;
}

} // namespace vek::test
