/*
 * Keeps the regions of an image in an object registry under their labels, with the image's size
 * beside them. The registry makes, finds and destroys the regions through the handler named
 * "imgregion", which init must find before the other functions can work on the set.
 */
#include <vek/imglib/regions/regset.h>

namespace vek {

int imgregset_init(imgregset* self)
{
    const objcthnd* handler = objcthnd_find("imgregion");
    if (!handler)
        return -1;
    objctreg_init(&self->regions, handler);
    self->width = self->height = 0;
    return 0;
}

void imgregset_term(imgregset* self)
{
    objctreg_term(&self->regions);
}

void imgregset_clear(imgregset* self)
{
    objctreg_clear(&self->regions);
    self->width = self->height = 0;
}

int imgregset_add(imgregset* self, int32_t label, imgregion** region)
{
    *region = static_cast<imgregion*>(objctreg_create_objct(&self->regions, &label));
    return *region ? 0 : -1;
}

int imgregset_find(const imgregset* self, int32_t label, imgregion** region)
{
    *region = static_cast<imgregion*>(objctreg_find_objct(&self->regions, &label));
    return 0;
}

int imgregset_remove(imgregset* self, int32_t label)
{
    if (void* region = objctreg_find_objct(&self->regions, &label))
        objctreg_destroy_objct(&self->regions, region);
    return 0;
}

int32_t imgregset_getkey(const imgregset* self, const imgregion* region)
{
    return *objcthnd_key<int32_t>(self->regions.handler, region);
}

int imgregset_copy(imgregset* self, const imgregset* source)
{
    // Clearing the set would destroy the very regions that are to be copied.
    if (self == source)
        return 0;
    imgregset_clear(self);
    for (const imgregion* region : imgregset_regions(source)) {
        imgregion* copy;
        if (imgregset_add(self, imgregset_getkey(source, region), &copy) < 0 ||
            imgregion_copy(copy, region) < 0)
            return -1;
    }
    // The size comes last, so a copy that fails half way keeps the 0 by 0 of the clear.
    self->width = source->width;
    self->height = source->height;
    return 0;
}

} // namespace vek
