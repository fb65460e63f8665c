/*
 * Keeps the levels in a registry keyed by number and makes each missing one by running the
 * caller's filter over the level before it. imgpyramid_init() comes first, then imgpyramid_set()
 * stores level 0 and the filter, and imgpyramid_calculate() works upwards from there. The getters
 * only look levels up and never make one. Clearing drops the filter as well, so more levels need
 * another imgpyramid_set().
 */
#include <vek/imglib/pyramid.h>
#include <vek/objects/number.h>

namespace vek {

namespace {

imgpyrlvl* imgpyrlvl_construct(imgpyrlvl* self)
{
    image_init(&self->img);
    return self;
}

void imgpyrlvl_destruct(imgpyrlvl* self)
{
    image_term(&self->img);
}

const image* find_level(const imgpyramid* self, int32_t number)
{
    const auto* level = static_cast<imgpyrlvl*>(objctreg_find_objct(&self->levels, &number));
    return level ? &level->img : nullptr;
}

// The callers see to it that the number is free: imgpyramid_set() clears the registry first, and
// imgpyramid_calculate() looks the level up.
int add_level(imgpyramid* self, int32_t number, const image* img)
{
    auto* level = static_cast<imgpyrlvl*>(objctreg_create_objct(&self->levels, &number));
    if (!level)
        return -1;
    image_copy(&level->img, img);
    return 0;
}

// Level `number` - 1 must exist, which is not checked here. imgpyramid_calculate() ensures it by
// starting above level 0 and stopping at the first failure.
int add_halved_level(imgpyramid* self, int32_t number)
{
    const image* larger = find_level(self, number - 1);
    const lrect whole = area_whole(image_dscr(larger));
    // The image takes the larger half and the filter fills the smaller: 5 by 4 pixels give an
    // image of 3 by 2, of which 2 by 2 are filled. Filling all three columns would make a zoom
    // take 5 / 3 = 1 as its factor instead of 2.
    const lrect filled{0, 0, whole.right / 2, whole.bottom / 2};
    Image halved;
    if (!self->op ||
        image_redef(&halved, self->op->outspec, whole.right - filled.right, whole.bottom - filled.bottom) <
            0 ||
        image_filter(larger, nullptr, &halved, &filled, self->op) < 0)
        return -1;
    return add_level(self, number, &halved);
}

// From 640 to 320 pixels, 101 becomes 50.5 and then 50. A `to_size` of 0, as for a missing level,
// gives 0.
int32_t rescale(int32_t coordinate, uint32_t from_size, uint32_t to_size)
{
    const double factor = from_size ? static_cast<double>(to_size) / from_size : 1.0;
    return saturate<int32_t>(factor * coordinate);
}

} // namespace

VEK_CLASS(imgpyrlvl, objct, .construct = adapt<imgpyrlvl_construct>, .destruct = adapt<imgpyrlvl_destruct>);
constinit const objct_ops vspec_imgpyrlvl = objct_table(class_imgpyrlvl);
VEK_PRODUCT(imgpyrlvl, longframe);

int imgpyramid_init(imgpyramid* self)
{
    // On failure neither field is set, so the pyramid must not be used or terminated.
    const objcthnd* handler = objcthnd_find("imgpyrlvl");
    if (!handler)
        return -1;
    objctreg_init(&self->levels, handler);
    self->op = nullptr;
    return 0;
}

int imgpyramid_term(imgpyramid* self)
{
    objctreg_term(&self->levels);
    self->op = nullptr;
    return 0;
}

int imgpyramid_clear(imgpyramid* self)
{
    objctreg_clear(&self->levels);
    self->op = nullptr;
    return 0;
}

int imgpyramid_set(imgpyramid* self, const image* base, img2op* op)
{
    objctreg_clear(&self->levels);
    // Only the pointer is kept, so the filter must live as long as levels may still be made.
    self->op = op;
    return add_level(self, 0, base);
}

int imgpyramid_calculate(imgpyramid* self, int32_t last)
{
    if (!find_level(self, 0))
        return -1;
    for (int32_t number = 1; number <= last; ++number)
        if (!find_level(self, number) && add_halved_level(self, number) < 0)
            return 0;
    return 1;
}

int imgpyramid_get(imgpyramid* self, int32_t level, image* out)
{
    const image* img = find_level(self, level);
    if (!img)
        return -1;
    image_copy(out, img);
    return 0;
}

uint32_t imgpyramid_width(imgpyramid* self, int32_t level)
{
    const image* img = find_level(self, level);
    return img ? image_dscr(img)->width : 0;
}

uint32_t imgpyramid_height(imgpyramid* self, int32_t level)
{
    const image* img = find_level(self, level);
    return img ? image_dscr(img)->height : 0;
}

// Both coordinates are worked out before the result is stored, so `out` may be the same point as
// `in`.
int imgpyramid_lpnt_transform(imgpyramid* self, int32_t from, const lpnt* in, int32_t to, lpnt* out)
{
    *out = {rescale(in->x, imgpyramid_width(self, from), imgpyramid_width(self, to)),
            rescale(in->y, imgpyramid_height(self, from), imgpyramid_height(self, to))};
    return 0;
}

} // namespace vek
