#include <vek/imglib/store.h>

#include <algorithm>

namespace vek {

namespace {

imgstore* imgstore_construct(imgstore* self)
{
    imgstore_describe(self, 0, 0, 0);
    self->open = false;
    return self;
}

lrect whole_picture(const imgstore* self)
{
    // A constant store may be given any size, to be endless.
    constexpr uint32_t largest = INT32_MAX;
    return lrect{0, 0, static_cast<int32_t>(std::min(self->width, largest)),
                 static_cast<int32_t>(std::min(self->height, largest))};
}

} // namespace

VEK_ROOT_CLASS(imgstore, .construct = adapt<imgstore_construct>);

int image_read(image* img, const lrect* imgrect, imgstore* store, const lrect* filerect)
{
    if (!store->open)
        return -1;

    if (imgrect) {
        const imgdscr* old = image_dscr(img);
        if (old->spec != store->spec || image_redef(img, old->spec, old->width, old->height) < 0)
            return -1;
        return ops(store).load(store, filerect, image_dscr(img), imgrect);
    }

    // The picture is made apart and taken only when it has been read, so that a failure leaves the image as
    // it was. Its pages are not touched before the store fills them.
    lrect area = whole_picture(store);
    if (filerect)
        lrect_clip(&area, filerect);
    Image picture;
    if (image_redef(&picture, store->spec, area.right - area.left, area.bottom - area.top) < 0)
        return -1;
    const int result = ops(store).load(store, &area, image_dscr(&picture), nullptr);
    if (result >= 0)
        image_swap(img, &picture);
    return result;
}

int image_write(const image* img, const lrect* imgrect, imgstore* store, const lrect* filerect)
{
    return store->open ? ops(store).save(store, filerect, image_dscr(img), imgrect) : -1;
}

StoreAreas imgstore_fit(const imgstore* self, const lrect* filerect, const imgdscr* img, const lrect* imgrect)
{
    const lrect picture = whole_picture(self);
    const lrect whole_image = area_whole(img);
    StoreAreas areas{filerect ? *filerect : picture, area_given(img, imgrect)};
    area_fit(anchor_centre, &areas.in_store, &picture, &areas.in_image, &whole_image);
    return areas;
}

void imgstore_describe(imgstore* self, imgspec spec, uint32_t width, uint32_t height)
{
    self->spec = spec;
    self->width = width;
    self->height = height;
}

} // namespace vek
