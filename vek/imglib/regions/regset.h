// The region set: the regions found in one image, each under its label, and the size of that image.
//
// Regions keep the order of their creation, and are found in constant time. Unless a function says otherwise
// it gives 0, or -1 when memory runs out.
#pragma once

#include <vek/imglib/regions/region.h>
#include <vek/objects/objctreg.h>

namespace vek {

struct imgregset {
    objctreg regions;
    uint32_t width;
    uint32_t height;

    uint32_t size() const { return regions.objects.count; }
};

/// -1 if the product "imgregion" is not registered.
int imgregset_init(imgregset* self);
void imgregset_term(imgregset* self);

/// Destroys the regions and forgets the size.
void imgregset_clear(imgregset* self);

/// The region with that label, made empty if there is none.
int imgregset_add(imgregset* self, int32_t label, imgregion** region);

/// The region with that label, or null. Gives 0.
int imgregset_find(const imgregset* self, int32_t label, imgregion** region);

/// Destroys the region with that label, if there is one. Gives 0.
int imgregset_remove(imgregset* self, int32_t label);

/// The label of one of the set's regions.
int32_t imgregset_getkey(const imgregset* self, const imgregion* region);

/// A failure leaves what was copied so far.
int imgregset_copy(imgregset* self, const imgregset* source);

/// Shifts every region as imgregion_shift does. 0, or -1 with every region unchanged when one of them cannot
/// take the offset, or when imgregion_shift refuses the offset itself, even in an empty set.
int imgregset_shift(imgregset* self, const dpnt* offset);

/// The regions in their order, for a range-for.
inline auto imgregset_regions(const imgregset* self)
{
    return elements<imgregion>(self->regions.objects);
}

} // namespace vek
