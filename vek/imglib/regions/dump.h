// Regions, sets and matches as text, for diagnosis: lists of runs, and pictures made of characters.
// Every function gives 0, or -1 at the first write that fails; what has been written stays.
#pragma once

#include <vek/imglib/regions/matchset.h>
#include <vek/objects/stream.h>

namespace vek {

/// The line "[ y x1 x2 ]".
int imgrunlength_list_output(const imgrunlength* self, stream* out);

/// A numbered line for each run, and an empty one.
int imgregion_list_output(const imgregion* self, stream* out);

/// A framed picture of the area, with the byte 0x95 for each pixel of the region. The top and bottom of the
/// frame have no line end. A null area writes nothing.
int imgregion_output(const imgregion* self, const lrect* area, stream* out);

/// Each region, then a line end. Here a null area is the set's whole image.
int imgregset_list_output(const imgregset* self, stream* out);
int imgregset_output(const imgregset* self, const lrect* area, stream* out);

/// For each valid match both regions and a line end, then one more. A null area writes nothing.
int imgregmatchset_list_output(const imgregmatchset* self, stream* out);
int imgregmatchset_output(const imgregmatchset* self, const lrect* area, stream* out);

/// The reference or the compared region of each valid match, then a line end.
int imgregmatchset_list_output_Ref(const imgregmatchset* self, stream* out);
int imgregmatchset_list_output_Cmp(const imgregmatchset* self, stream* out);

} // namespace vek
