/*
 * Manages the growing storage of buf and vect with one set of templates. Both start zeroed, and
 * resize is the one place that allocates; copying goes through it, so a failed copy leaves the
 * destination as it was.
 */
#include <vek/objects/buf.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace vek {

namespace {

template <class T>
int resize(Buffer<T>* self, uint32_t size)
{
    // Shrinking keeps the block: going from 8 to 3 and back to 8 allocates nothing. Added elements
    // are not initialised.
    if (size > self->capacity) {
        const uint64_t bytes = uint64_t{size} * sizeof(T);
        void* grown = bytes <= UINT32_MAX ? std::realloc(self->data, bytes) : nullptr;
        if (!grown)
            return -1;
        self->data = static_cast<T*>(grown);
        self->capacity = size;
    }
    self->size = size;
    return 0;
}

template <class T>
int copy(Buffer<T>* self, const Buffer<T>* source)
{
    if (self == source)
        return 0;
    if (resize(self, source->size) < 0)
        return -1;
    std::copy_n(source->data, source->size, self->data);
    return 0;
}

template <class T>
void term(Buffer<T>* self)
{
    if (self->capacity)
        std::free(self->data);
}

} // namespace

void buf_init(buf* self)
{
    *self = {};
}

void buf_term(buf* self)
{
    term(self);
}

int buf_resize(buf* self, uint32_t size)
{
    return resize(self, size);
}

int buf_copy(buf* self, const buf* source)
{
    return copy(self, source);
}

void buf_swap(buf* a, buf* b)
{
    std::swap(*a, *b);
}

int buf_cmp(const buf* a, const buf* b)
{
    // Different sizes give 1 whichever is larger, so the result tests equality and gives no order
    // for sorting. Empty buffers skip memcmp, as their data may be null.
    if (a->size != b->size)
        return 1;
    return a->size ? std::clamp(std::memcmp(a->data, b->data, a->size), -1, 1) : 0;
}

vect* vect_init(vect* self)
{
    *self = {};
    return self;
}

void vect_term(vect* self)
{
    term(self);
}

int vect_resize(vect* self, uint32_t size)
{
    return resize(self, size);
}

int vect_copy(vect* self, const vect* source)
{
    return copy(self, source);
}

void vect_swap(vect* a, vect* b)
{
    std::swap(*a, *b);
}

int vect_equal(const vect* a, const vect* b)
{
    return std::equal(a->data, a->data + a->size, b->data, b->data + b->size);
}

} // namespace vek
