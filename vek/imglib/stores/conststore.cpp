/*
 * Provides stores that give one pixel value wherever they are read and refuse to be written. One
 * template serves both kinds, taking the pixel member as a parameter; loading fills the fitted
 * part of the destination with it.
 */
#include <vek/imglib/pixels/rows.h>
#include <vek/imglib/stores/conststore.h>

namespace vek {

namespace {

template <class Store, auto pixel>
struct Constant {
    // A kind equals its pixel's size in bytes, so the member's type decides it.
    static constexpr imgspec kind = sizeof(std::declval<Store>().*pixel);

    static Store* construct(Store* self)
    {
        self->spec = kind;
        // There is nothing to open, so the store is ready once constructed.
        self->open = true;
        self->*pixel = {};
        return self;
    }

    static int load(Store* self, const lrect* filerect, imgdscr* dst, const lrect* dstrect)
    {
        if (dst->spec != kind)
            return -1;
        window_fill(Target(dst, imgstore_fit(self, filerect, dst, dstrect).in_image), self->*pixel);
        return 0;
    }

    static int save() { return -1; }
};

using Grey = Constant<bwconst, &bwconst::value>;
using Colour = Constant<rgbconst, &rgbconst::color>;

} // namespace

VEK_STORE(bwconst, Grey::load, Grey::save, .construct = adapt<Grey::construct>);
VEK_STORE(rgbconst, Colour::load, Colour::save, .construct = adapt<Colour::construct>);

} // namespace vek
