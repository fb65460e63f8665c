/*
 * Copies pictures between images and a caller's packed buffer, swapping red and blue on the way.
 * Opening the store sizes the buffer and records the layout from which packed_row() computes
 * addresses. A save either patches that layout or reopens the store with the source's kind and
 * size, then packs the lines into it.
 */
#include <vek/imglib/pixels/rows.h>
#include <vek/imglib/stores/bufstore.h>

namespace vek {

namespace {

/// Whether pixels of that kind can be moved. The buffer is the caller's, who may have resized it.
bool holds_picture(const bufstore* self, imgspec spec)
{
    // The product is taken in 64 bits so that large sizes do not wrap. A colour picture of 4 by 2
    // needs 24 bytes.
    return self->buffer && spec == self->spec && imgspec_storable(spec) &&
           self->buffer->size >= uint64_t{self->width} * self->height * spec;
}

uint8_t* packed_row(const bufstore* self, const lrect& area, size_t y)
{
    return self->buffer->data + ((area.top + y) * self->width + area.left) * self->spec;
}

void pack(bufstore* self, const Source& from, const lrect& area)
{
    for (int32_t y = 0; y < from.height; ++y)
        copy_swapping_red_and_blue(from.row(y), packed_row(self, area, y), from.width, self->spec);
}

int bufstore_load(bufstore* self, const lrect* filerect, imgdscr* dst, const lrect* dstrect)
{
    const StoreAreas areas = imgstore_fit(self, filerect, dst, dstrect);
    const Target to(dst, areas.in_image);
    // An empty area succeeds even without a usable buffer, as no line is then touched.
    if (!area_empty(to.rect) && !holds_picture(self, dst->spec))
        return -1;
    for (int32_t y = 0; y < to.height; ++y)
        copy_swapping_red_and_blue(packed_row(self, areas.in_store, y), to.row(y), to.width, self->spec);
    return 0;
}

int bufstore_save(bufstore* self, const lrect* filerect, const imgdscr* src, const lrect* srcrect)
{
    if (!self->buffer || !imgspec_storable(src->spec))
        return -1;
    const Source from(src, area_clipped(src, srcrect));
    if (from.empty())
        return 0;

    if (imgstore_patches(self, filerect)) {
        if (!holds_picture(self, src->spec))
            return -1;
        const StoreAreas areas = imgstore_fit(self, filerect, src, srcrect);
        pack(self, Source(src, areas.in_image), areas.in_store);
        return 0;
    }

    // Comes before packing, which relies on the new width, kind and buffer size.
    if (bufstore_open(self, self->buffer, src->spec, from.width, from.height) < 0)
        return -1;
    pack(self, from, {0, 0, from.width, from.height});
    return 0;
}

bufstore* bufstore_construct(bufstore* self)
{
    self->buffer = nullptr;
    return self;
}

} // namespace

VEK_STORE(bufstore, bufstore_load, bufstore_save, .construct = adapt<bufstore_construct>,
          .destruct = adapt<bufstore_close>);

int bufstore_open(bufstore* self, buf* buffer, imgspec spec, uint32_t width, uint32_t height)
{
    // The store's fields change only after both checks pass, so a failed save can leave the old
    // description in force.
    if (image_pitch(spec, width, height) < 0 ||
        buf_resize(buffer, imgspec_pixsize(spec) * width * height) < 0)
        return -1;
    imgstore_describe(self, spec, width, height);
    self->buffer = buffer;
    self->open = true;
    return 0;
}

// Also serves as the destructor, and so must not free the buffer.
void bufstore_close(bufstore* self)
{
    imgstore_describe(self, 0, 0, 0);
    self->buffer = nullptr;
    self->open = false;
}

} // namespace vek
