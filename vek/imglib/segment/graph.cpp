/*
 * Turns a picture into a list of weighted edges between neighbouring pixels, sorts it, and walks
 * it once to unite the pixels in a union-find forest; the root of each pixel then decides its
 * colour. segment_graph runs these steps in order, on two buffers that belong to the operator and
 * are resized for each picture. A pixel's place in raster order is its index in the forest, and
 * this numbering ties edges, vertices and painting together.
 */
#include <vek/geometry/point.h>
#include <vek/imglib/pixels/rows.h>
#include <vek/imglib/regions/label.h>
#include <vek/imglib/segment/forest.h>
#include <vek/imglib/segment/graph.h>
#include <vek/imglib/simd.h>

#include <numeric>
#include <span>

namespace vek {

namespace {

/// Calls `visit` (edge) for the edges that lead one `step` on, in raster order.
void for_each_edge(Source area, lpnt step, auto&& visit)
{
    constexpr ptrdiff_t batch = 256;
    // How much higher the second vertex is numbered: 1 for the right neighbour, and in a picture
    // 640 wide 640 for the lower one.
    const uint32_t distance = step.y * area.width + step.x;
    for (int32_t y = 0; y + step.y < area.height; ++y) {
        const auto* here = reinterpret_cast<const rgb24*>(area.row(y));
        const auto* there = reinterpret_cast<const rgb24*>(area.row(y + step.y)) + step.x;
        for_each_run(area.width - step.x, batch, [&](ptrdiff_t first, ptrdiff_t count) {
            // Weighing is a loop of its own, so that it vectorises.
            uint8_t weights[batch];
            for (ptrdiff_t i = 0; i < count; ++i)
                weights[i] = colour_distance(here[first + i], there[first + i]);
            const uint32_t vertex = y * area.width + first;
            for (uint32_t i = 0; i < count; ++i)
                visit(FelzHuttEdge{vertex + i, vertex + i + distance, weights[i]});
        });
    }
}

/// A counting sort, which is stable and linear. Weighing the edges twice is cheaper than keeping them twice.
void sort_edges(Source area, FelzHuttEdge* edges)
{
    constexpr lpnt steps[] = {{1, 0}, {0, 1}};
    uint32_t places[channel_values] = {};
    for (const lpnt step : steps)
        for_each_edge(area, step, [&](FelzHuttEdge edge) { ++places[edge.weight]; });
    // Turns the counts into the place of each weight's first edge. Counts of 3, 0, 2 become 0, 3,
    // 3, so the first edge of weight 2 goes to place 3 and the next to place 4.
    std::exclusive_scan(places, places + channel_values, places, 0U);
    for (const lpnt step : steps)
        for_each_edge(area, step, [&](FelzHuttEdge edge) { edges[places[edge.weight]++] = edge; });
}

/// The root of higher rank survives a union; of equal ranks, that of the edge's second vertex.
void unite_along(const FelzHuttEdge& edge, FelzHuttVert* vertices, int32_t k)
{
    uint32_t absorbed = find_root(vertices, edge.a);
    uint32_t root = find_root(vertices, edge.b);
    // Signed, because a threshold may be negative; in an unsigned comparison it would pass for a
    // huge one.
    const int32_t weight = edge.weight;
    if (absorbed == root || weight > vertices[absorbed].threshold || weight > vertices[root].threshold)
        return;
    if (vertices[absorbed].rank > vertices[root].rank)
        std::swap(absorbed, root);

    FelzHuttVert& whole = vertices[root];
    FelzHuttVert& part = vertices[absorbed];
    part.parent = root;
    whole.size += part.size;
    // Only a union of equal ranks makes the tree deeper.
    whole.rank += whole.rank == part.rank;
    // The size must already include the part. As weights rise, this one is the heaviest in the
    // component so far. With k = 300, two single pixels joined by a weight of 5 get 300 / 2 + 5 =
    // 155, and an edge of 156 no longer unites them with anything.
    whole.threshold = k / whole.size + weight; // a negative k unites nothing, and never gets here
}

void unite_all(std::span<const FelzHuttEdge> edges, FelzHuttVert* vertices, int32_t k)
{
    // Each weight sweeps the whole picture in long strides, which the processor cannot foresee.
    constexpr size_t lookahead = 16;
    for (size_t i = 0; i < edges.size(); ++i) {
        if (i + lookahead < edges.size()) {
            __builtin_prefetch(&vertices[edges[i + lookahead].a]);
            __builtin_prefetch(&vertices[edges[i + lookahead].b]);
        }
        unite_along(edges[i], vertices, k);
    }
}

void paint_components(const Target& to, FelzHuttVert* vertices, int32_t min_size)
{
    // Counts on across the rows as for_each_edge numbers them, so the target must have the size of
    // the source window.
    uint32_t vertex = 0;
    for (int32_t y = 0; y < to.height; ++y) {
        for (rgb24& pixel : std::span(reinterpret_cast<rgb24*>(to.row(y)), to.width)) {
            const uint32_t root = find_root(vertices, vertex++);
            // The sizes are compared by value although one is unsigned, so a negative min_size
            // blackens nothing.
            pixel = std::cmp_less(vertices[root].size, min_size) ? rgb24{} : label_colour(random_label(root));
        }
    }
}

template <class T>
bool make_room(buf* buffer, uint64_t count)
{
    // Keeps the size in bytes within 32 bits, and with it the counts that segment_graph stores.
    return count <= UINT32_MAX / sizeof(T) && buf_resize(buffer, count * sizeof(T)) == 0;
}

int segment_graph(rgbfelzhuttop* self, const imgdscr* src, const lrect* srcrect, imgdscr* dst,
                  const lrect* dstrect)
{
    if (src->spec != imgspec_colour || dst->spec != imgspec_colour)
        return -1;
    const auto [from, to] = fit_windows(src, srcrect, dst, dstrect);
    // An empty window would give a negative number of edges below: 0 by 5 makes -5.
    if (from.empty())
        return 0;

    const int64_t vertex_count = int64_t{from.width} * from.height;
    // Each row has width - 1 edges to the right, and each row but the last has width edges down. A
    // picture of 4 by 3 has 9 + 8 = 17, which is 24 - 4 - 3.
    const int64_t edge_count = 2 * vertex_count - from.width - from.height;
    if (!make_room<FelzHuttEdge>(&self->edges, edge_count) ||
        !make_room<FelzHuttVert>(&self->vertices, vertex_count))
        return -1;
    self->edge_count = edge_count;
    self->vertex_count = vertex_count;

    auto* edges = reinterpret_cast<FelzHuttEdge*>(self->edges.data);
    auto* vertices = reinterpret_cast<FelzHuttVert*>(self->vertices.data);
    vectorised<sort_edges>(from, edges);
    // Every pixel starts as its own root; k is the threshold k / size for a size of 1.
    for (uint32_t vertex = 0; vertex < vertex_count; ++vertex)
        FelzHuttVert_init(&vertices[vertex], vertex, self->k);
    unite_all({edges, self->edge_count}, vertices, self->k);
    paint_components(to, vertices, self->min_size);
    return 0;
}

void free_graph(rgbfelzhuttop* self)
{
    buf_term(&self->edges);
    buf_term(&self->vertices);
}

} // namespace

VEK_OPERATOR(rgbfelzhuttop, img2op, .exec = adapt<segment_graph>, .outspec = imgspec_colour,
             .teardown = free_graph);

int rgbfelzhuttop_config(rgbfelzhuttop* self, int32_t k, int32_t min_size)
{
    self->k = k;
    self->min_size = min_size;
    return 0;
}

int FelzHuttEdge_init(FelzHuttEdge* self, uint32_t weight, uint32_t a, uint32_t b)
{
    *self = {a, b, weight};
    return 0;
}

void FelzHuttEdge_term(FelzHuttEdge*) {}

FelzHuttEdge* FelzHuttEdge_clear(FelzHuttEdge* self)
{
    *self = {};
    return self;
}

int FelzHuttEdge_copy(FelzHuttEdge* self, const FelzHuttEdge* source)
{
    *self = *source;
    return 0;
}

int FelzHuttVert_init(FelzHuttVert* self, uint32_t parent, int32_t threshold)
{
    *self = {.parent = parent, .size = 1, .rank = 0, .threshold = threshold};
    return 0;
}

void FelzHuttVert_term(FelzHuttVert*) {}

FelzHuttVert* FelzHuttVert_clear(FelzHuttVert* self)
{
    // With parent 0, a cleared vertex is a root only at index 0.
    FelzHuttVert_init(self, 0, 0);
    return self;
}

int FelzHuttVert_copy(FelzHuttVert* self, const FelzHuttVert* source)
{
    *self = *source;
    return 0;
}

} // namespace vek
