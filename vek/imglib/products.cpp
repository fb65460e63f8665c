/*
 * Gathers the library's product handlers in one table, so that a program can register them
 * together.
 */
#include <vek/imglib/align/maximum_list.h>
#include <vek/imglib/products.h>
#include <vek/imglib/pyramid.h>
#include <vek/imglib/regions/match.h>
#include <vek/imglib/regions/pools.h>
#include <vek/objects/assoc.h>

namespace vek {

// Constant initialisation makes the table ready before the constructors of other static objects
// run.
constinit prodentry imglib_products[] = {
    {&prodhnd_asslnk},       {&prodhnd_imgpyrlvl},   {&prodhnd_bwvalpos},      {&prodhnd_imgregion},
    {&prodhnd_imgrunlength}, {&prodhnd_imgregmatch}, {&prodhnd_imgregionfeat}, {nullptr},
};

} // namespace vek
