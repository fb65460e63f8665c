// The product handlers "imgrunlength" and "imgregionfeat", from which regions take their runs and features.
// While they are registered, each keeps the descriptor of one record type of records.h alive.
#pragma once

#include <vek/objects/prodhnd.h>

namespace vek {

extern const lightspec class_imgrunlengthhnd;
extern const prodhnd_ops vspec_imgrunlengthhnd;
extern const prodhnd prodhnd_imgrunlength;

extern const lightspec class_imgregionfeathnd;
extern const prodhnd_ops vspec_imgregionfeathnd;
extern const prodhnd prodhnd_imgregionfeat;

} // namespace vek
