#include <vek/imglib/align/maximum_list.h>
#include <vek/imglib/products.h>
#include <vek/imglib/pyramid.h>
#include <vek/objects/assoc.h>

namespace vek {

constinit prodentry imglib_products[] = {
    {&prodhnd_asslnk},
    {&prodhnd_imgpyrlvl},
    {&prodhnd_bwvalpos},
    {nullptr},
};

} // namespace vek
