// Image stores: sources and sinks of pixels, such as a file, a buffer or a constant.
//
// A store holds one picture. As with operators, the calls here size the image and the store's two operations
// work on plain descriptors. Where a rectangle of the store and one of the image differ in size, they are
// laid centre on centre; filters lay theirs corner on corner.
#pragma once

#include <vek/imglib/operator.h>

namespace vek {

struct imgstore;

struct imgstore_ops : optable {
    int (*load)(imgstore* self, const lrect* filerect, imgdscr* dst, const lrect* dstrect);
    int (*save)(imgstore* self, const lrect* filerect, const imgdscr* src, const lrect* srcrect);
};

/// The kind and size are those of the picture that the store holds, and 0 while it has none.
struct imgstore : object {
    using Ops = imgstore_ops;
    imgspec spec;
    uint32_t width;
    uint32_t height;
    bool32 open;
};

VEK_DECLARE_ABSTRACT_CLASS(imgstore);

/// Without `imgrect` the image takes the store's kind and the size of `filerect`, cut to the picture; the
/// store fills a new picture, which the image takes only when the load succeeds. With `imgrect` the image
/// keeps its size and must be of the store's kind. The store's result, or -1 if it is closed.
int image_read(image* img, const lrect* imgrect, imgstore* store, const lrect* filerect);

/// The store's result, or -1 if it is closed.
int image_write(const image* img, const lrect* imgrect, imgstore* store, const lrect* filerect);

// For the stores themselves.

/// Two rectangles of equal size, inside the store's picture and inside an image. They may be empty.
struct StoreAreas {
    lrect in_store;
    lrect in_image;
};

StoreAreas imgstore_fit(const imgstore* self, const lrect* filerect, const imgdscr* img,
                        const lrect* imgrect);

/// Whether a save goes into the picture that is there, and does not replace it.
inline bool imgstore_patches(const imgstore* self, const lrect* filerect)
{
    return filerect && self->width != 0 && self->height != 0;
}

/// The kinds that pictures are stored in.
inline bool imgspec_storable(imgspec spec)
{
    return spec == imgspec_grey || spec == imgspec_colour;
}

void imgstore_describe(imgstore* self, imgspec spec, uint32_t width, uint32_t height);

} // namespace vek

// clang-format off
/// Defines a store that was declared with VEK_DECLARE_OPERATOR. What follows its two operations are the
/// members of objctspec that it sets, by name.
#define VEK_STORE(name, load, save, ...)                                                                     \
    int name##_init(name* self) { return ::vek::construct(&class_##name, self, nullptr) ? 0 : -1; }          \
    void name##_term(name* self) { ::vek::destruct(self); }                                                  \
    VEK_CLASS(name, imgstore, __VA_ARGS__);                                                                  \
    constinit const ::vek::imgstore_ops vspec_##name{{&class_##name}, ::vek::adapt<load>, ::vek::adapt<save>}
// clang-format on
