#include <vek/geometry/matrix.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace vek {

namespace {

constexpr uint64_t largest_block = UINT32_MAX;

template <class Cell>
size_t cell_count(const Matrix<Cell>* self)
{
    return size_t{self->width} * self->height;
}

template <class Cell>
void clear(Matrix<Cell>* self)
{
    std::free(self->row);
    *self = {};
}

template <class Cell>
int resize(Matrix<Cell>* self, uint32_t width, uint32_t height)
{
    if (width == self->width && height == self->height)
        return 0;
    if (width == 0 || height == 0) {
        clear(self);
        return 0;
    }

    const uint64_t bytes_per_row = sizeof(Cell*) + uint64_t{width} * sizeof(Cell);
    if (bytes_per_row > largest_block / height)
        return -1;
    auto* row = static_cast<Cell**>(std::calloc(height, bytes_per_row));
    if (!row)
        return -1;

    clear(self);
    *self = {width, height, row, reinterpret_cast<Cell*>(row + height)};
    for (size_t y = 0; y < height; ++y)
        row[y] = self->cells + y * width;
    return 0;
}

template <class Cell>
int copy(Matrix<Cell>* self, const Matrix<Cell>* source)
{
    if (self == source)
        return 0;
    if (resize(self, source->width, source->height) < 0)
        return -1;
    std::copy_n(source->cells, cell_count(source), self->cells);
    return 0;
}

template <class Cell>
bool equal(const Matrix<Cell>* a, const Matrix<Cell>* b)
{
    if (a->width != b->width || a->height != b->height)
        return false;
    return !a->row || std::memcmp(a->cells, b->cells, cell_count(a) * sizeof(Cell)) == 0;
}

} // namespace

// clang-format off
#define VEK_MATRIX(name)                                                                                     \
    void name##_init(name* self) { *self = {}; }                                                             \
    void name##_term(name* self) { clear(self); }                                                            \
    void name##_clear(name* self) { clear(self); }                                                           \
    void name##_swap(name* a, name* b) { std::swap(*a, *b); }                                                \
    int name##_resize(name* self, uint32_t width, uint32_t height) { return resize(self, width, height); }   \
    int name##_copy(name* self, const name* source) { return copy(self, source); }                           \
    int name##_equal(const name* a, const name* b) { return equal(a, b); }                                   \
    static_assert(true)
// clang-format on

VEK_MATRIX(dmatrix1);
VEK_MATRIX(dmatrix2);
VEK_MATRIX(dmatrix3);
VEK_MATRIX(lmatrix1);
VEK_MATRIX(lmatrix2);
VEK_MATRIX(lmatrix3);

} // namespace vek
