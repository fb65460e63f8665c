// Graph-based segmentation of a colour image, by the method of Felzenszwalb and Huttenlocher.
//
// Pixels are vertices, numbered in raster order, and an edge joins each to its right and its lower neighbour.
// The edges are taken by rising weight; among equals the horizontal ones come first, each kind in raster
// order. An edge unites two components unless it is heavier than the threshold of either.
#pragma once

#include <vek/imglib/operator.h>

namespace vek {

struct FelzHuttEdge {
    uint32_t a;      ///< the left or upper vertex
    uint32_t b;      ///< the right or lower one
    uint32_t weight; ///< the largest difference in any channel
};

/// All but `parent` have a meaning only at a root, which is its own parent.
struct FelzHuttVert {
    uint32_t parent;
    uint32_t size;
    uint32_t rank;
    int32_t threshold;
};

/// Those that give a number give 0. A new or cleared vertex has size 1; whatever else is not given is 0.
int FelzHuttEdge_init(FelzHuttEdge* self, uint32_t weight, uint32_t a, uint32_t b);
void FelzHuttEdge_term(FelzHuttEdge* self);
FelzHuttEdge* FelzHuttEdge_clear(FelzHuttEdge* self);
int FelzHuttEdge_copy(FelzHuttEdge* self, const FelzHuttEdge* source);

int FelzHuttVert_init(FelzHuttVert* self, uint32_t parent, int32_t threshold);
void FelzHuttVert_term(FelzHuttVert* self);
FelzHuttVert* FelzHuttVert_clear(FelzHuttVert* self);
int FelzHuttVert_copy(FelzHuttVert* self, const FelzHuttVert* source);

/// Paints each component in a random colour that depends on its root alone. Up to `label_max` pixels the
/// colours all differ, so the result serves as a label image. -1, with nothing written, if the graph does not
/// fit its buffers.
struct rgbfelzhuttop : img2op {
    int32_t k;        ///< the larger, the larger the components
    int32_t min_size; ///< components of fewer pixels are black
    uint32_t edge_count;
    uint32_t vertex_count;
    buf edges;
    buf vertices;
};
// Declares rgbfelzhuttop_init, rgbfelzhuttop_term.
VEK_DECLARE_OPERATOR(rgbfelzhuttop);

/// Gives 0.
int rgbfelzhuttop_config(rgbfelzhuttop* self, int32_t k, int32_t min_size);

} // namespace vek
