// A region set as two tables, which can be stored and sent like any others.
//
// The one record of `ImgRegionSegments` holds the pixels of all regions as a label image. `ImgRegionFeatures`
// has a row for each region, with its label ("RegId"), features and colour. The field "KeyId" of both is the
// caller's. Every function gives 0 or -1, and a failure leaves what was done so far.
#pragma once

#include <vek/data/rcrddef.h>
#include <vek/imglib/regions/regionfeat.h>
#include <vek/imglib/regions/regset.h>

namespace vek {

VEK_DECLARE_RECORD(ImgRegionSegments);
VEK_DECLARE_RECORD(ImgRegionFeatures);

/// Give the tables their fields and no records. `spec` is not used.
int imgregset_class_rcrd_redef(const objctspec* spec, mrcrd* segments, mrcrd* rows);
int imgregionfeat_class_rcrd_redef(const objctspec* spec, mrcrd* rows);

/// Writes the values to a row as they stand, computed or not.
int imgregionfeat_save(const imgregionfeat* self, mrcrd* rows, uint32_t index);

/// Reads the values from a row and marks them all as computed.
int imgregionfeat_load(imgregionfeat* self, const mrcrd* rows, uint32_t index);

/// Fills tables that have their fields already. Regions are cut to the set's size, and later ones cover
/// earlier ones. If that leaves a region without a pixel under its label, the tables cannot be loaded: they
/// are written all the same, but the result is -1.
int imgregset_save(const imgregset* self, mrcrd* segments, mrcrd* rows);

/// Replaces the regions, which come in the raster order of their first pixels. If either table has no record,
/// the set is left empty. -1 unless there is exactly one row for each label.
int imgregset_load(imgregset* self, const mrcrd* segments, const mrcrd* rows);

} // namespace vek
