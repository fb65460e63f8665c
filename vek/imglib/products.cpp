#include <vek/imglib/products.h>
#include <vek/imglib/pyramid.h>
#include <vek/objects/assoc.h>

namespace vek {

constinit prodentry imglib_products[] = {
    {&prodhnd_asslnk},
    {&prodhnd_imgpyrlvl},
    {nullptr},
};

} // namespace vek
