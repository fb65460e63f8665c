// Two passes, both over stretches of equal value and not over pixels. The first finds where the stretches
// start, gives each a provisional label and lists it, in raster order; the destination is left alone until
// the second, which fills each stretch with the root of its label.

#include <vek/imglib/regions/label.h>
#include <vek/imglib/segment/connect.h>
#include <vek/imglib/segment/forest.h>
#include <vek/imglib/simd.h>

namespace vek {

namespace {

constexpr uint32_t initial_labels = 500'000;

/// The provisional labels. The smaller root survives a union, so no parent is above its child.
class LabelForest {
public:
    struct Node {
        uint32_t parent;
    };

    explicit LabelForest(buf* table) : table_(table), nodes_(reinterpret_cast<Node*>(table->data))
    {
        nodes_[0].parent = 0;
    }

    /// A new label, or 0 if there can be no more.
    uint32_t add()
    {
        if (count_ * sizeof(Node) == table_->size && !grow())
            return 0;
        nodes_[count_].parent = count_;
        return count_++;
    }

    /// Gives the root of both.
    uint32_t unite(uint32_t a, uint32_t b)
    {
        const uint32_t root_a = find_root(nodes_, a);
        const uint32_t root_b = find_root(nodes_, b);
        return nodes_[std::max(root_a, root_b)].parent = std::min(root_a, root_b);
    }

    /// Makes every parent a root, and gives the nodes.
    const Node* flatten()
    {
        for (uint32_t label = 1; label < count_; ++label)
            nodes_[label].parent = nodes_[nodes_[label].parent].parent;
        return nodes_;
    }

private:
    bool grow()
    {
        if (count_ > label_max || buf_resize(table_, std::min(2 * count_, label_max + 1) * sizeof(Node)) < 0)
            return false;
        nodes_ = reinterpret_cast<Node*>(table_->data);
        return true;
    }

    buf* table_;
    Node* nodes_;
    uint32_t count_ = 1;
};

/// The first pass over one line. Nothing new can happen between the places where a stretch starts, in this
/// line or in the one above. Keeps where the line's stretches start, as Row::starts() gives them, and lists
/// their labels; gives how many there are, or -1 when the labels run out.
template <class Row>
ptrdiff_t label_row(Source from, int32_t y, bool background, LabelForest& forest,
                    const uint64_t* starts_above_line, uint64_t* __restrict starts_line,
                    const uint32_t* labels_above, uint32_t* __restrict labels)
{
    const bool has_above = y > 0;
    const Row row{from.row(y), from.width};
    const Row above{from.row(y - has_above), from.width};
    uint32_t* next = labels;
    uint32_t label = 0;
    uint32_t label_above = 0;

    for (ptrdiff_t first = 0, word = 0; first < from.width; first += Row::block, ++word) {
        const uint64_t starts = starts_line[word] = row.starts(first);
        const uint64_t starts_above = has_above ? starts_above_line[word] : 0;
        for (uint64_t places = starts | starts_above; places; places &= places - 1) {
            const int bit = std::countr_zero(places);
            const ptrdiff_t x = first + bit;
            if (starts_above >> bit & 1)
                label_above = *labels_above++;

            const bool joins_above = has_above && row[x] == above[x];
            if (starts >> bit & 1) {
                if (joins_above)
                    label = label_above;
                else if (background && row[x] == 0)
                    label = 0;
                else if (label = forest.add(); label == 0)
                    return -1;
                *next++ = label;
            } else if (joins_above && label != label_above) {
                label = forest.unite(label, label_above);
            }
        }
    }
    return next - labels;
}

/// Makes room for `more` labels after the first `used`. False without memory.
bool make_room(vect* list, size_t used, size_t more)
{
    constexpr size_t most = UINT32_MAX / sizeof(uint32_t);
    const size_t needed = used + more;
    if (needed <= list->size)
        return true;
    return needed <= most && vect_resize(list, std::min(std::max(needed, 2 * used), most)) >= 0;
}

template <class Row>
int label_components(Source from, Target to, bool background, buf* table, vect* stretches, buf* starts)
{
    // The places where stretches start, a word for each block of a line, are read again by the second pass.
    const ptrdiff_t words = (from.width + Row::block - 1) / Row::block;
    const uint64_t bytes = uint64_t{sizeof(uint64_t)} * words * from.height;
    if (bytes > UINT32_MAX || (bytes > starts->size && buf_resize(starts, bytes) < 0))
        return -1;
    auto* const places = reinterpret_cast<uint64_t*>(starts->data);

    LabelForest forest(table);
    size_t count = 0;
    size_t line_above = 0;
    for (int32_t y = 0; y < from.height; ++y) {
        if (!make_room(stretches, count, from.width))
            return -1;
        uint64_t* line = places + y * words;
        const ptrdiff_t found = label_row<Row>(from, y, background, forest, y > 0 ? line - words : line, line,
                                               stretches->data + line_above, stretches->data + count);
        if (found < 0)
            return -1;
        line_above = count;
        count += found;
    }

    const LabelForest::Node* nodes = forest.flatten();
    const uint32_t* label = stretches->data;
    for (int32_t y = 0; y < from.height; ++y) {
        uint8_t* labels = to.row(y);
        const uint64_t* line = places + y * words;
        Row::for_each_stretch(
            from.width, [line](ptrdiff_t first) { return line[first / Row::block]; },
            [&](ptrdiff_t begin, ptrdiff_t end) {
                fill_stretch<Row::level_bytes>(labels, begin, end, label_colour(nodes[*label++].parent));
            });
    }
    return 0;
}

template <imgspec kind, bool two_level>
struct Labelling {
    template <int bytes>
    static int run(Source from, Target to, bool background, buf* table, vect* stretches, buf* starts)
    {
        return label_components<LabelRow<kind, two_level, bytes>>(from, to, background, table, stretches,
                                                                  starts);
    }
};

template <imgspec kind>
int label_image(ComponentLabeller* self, const imgdscr* src, const lrect* srcrect, imgdscr* dst,
                const lrect* dstrect)
{
    if (src->spec != kind || dst->spec != imgspec_colour)
        return -1;
    const auto [from, to] = fit_windows(src, srcrect, dst, dstrect);
    if (self->twolevel)
        return vectorised_lanes<Labelling<kind, true>>(from, to, true, &self->table, &self->stretches,
                                                       &self->starts);
    return vectorised_lanes<Labelling<kind, false>>(from, to, self->background != 0, &self->table,
                                                    &self->stretches, &self->starts);
}

int allocate_table(ComponentLabeller* self)
{
    return buf_resize(&self->table, initial_labels * sizeof(LabelForest::Node));
}

void free_table(ComponentLabeller* self)
{
    buf_term(&self->table);
    vect_term(&self->stretches);
    buf_term(&self->starts);
}

int configure(ComponentLabeller* self, bool32 twolevel, bool32 background)
{
    self->twolevel = twolevel;
    self->background = background;
    return 0;
}

} // namespace

VEK_OPERATOR(bwconnect4op, img2op, .exec = adapt<label_image<imgspec_grey>>, .outspec = imgspec_colour,
             .allocate = adapt<allocate_table>, .teardown = adapt<free_table>);
VEK_OPERATOR(rgbconnect4op, img2op, .exec = adapt<label_image<imgspec_colour>>, .outspec = imgspec_colour,
             .allocate = adapt<allocate_table>, .teardown = adapt<free_table>);

int bwconnect4op_config(bwconnect4op* self, bool32 twolevel, bool32 background)
{
    return configure(self, twolevel, background);
}

int rgbconnect4op_config(rgbconnect4op* self, bool32 twolevel, bool32 background)
{
    return configure(self, twolevel, background);
}

} // namespace vek
