/*
 * Scans an area once for its largest value and leaves value and position in the operator itself,
 * with one template for both pixel types.
 */
#include <vek/imglib/align/maximum.h>

#include <limits>

namespace vek {

namespace {

template <class Pixel>
void reset(MaximumSearch<Pixel>* self)
{
    self->value = std::numeric_limits<Pixel>::min();
    self->x = 0;
    self->y = 0;
}

template <class Pixel>
int find_maximum(MaximumSearch<Pixel>* self, const imgdscr* img, const lrect* roi)
{
    if (img->spec != sizeof(Pixel))
        return -1;
    // An image of the wrong kind is refused before this, so the previous result then stays in
    // place.
    reset(self);
    const Source from(img, area_clipped(img, roi));
    for (int32_t y = 0; y < from.height; ++y) {
        const auto* row = reinterpret_cast<const Pixel*>(from.row(y));
        for (int32_t x = 0; x < from.width; ++x)
            if (row[x] > self->value) {
                // Only a strictly larger value wins, which keeps the first of equals.
                self->value = row[x];
                self->x = from.rect.left + x;
                self->y = from.rect.top + y;
            }
    }
    return 0;
}

} // namespace

VEK_OPERATOR(maxcorrop, img1op, .exec = adapt<find_maximum<double>>, .setup = adapt<reset<double>>);
VEK_OPERATOR(bwmaxcorrop, img1op, .exec = adapt<find_maximum<uint8_t>>);

} // namespace vek
