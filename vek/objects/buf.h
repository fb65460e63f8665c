// Growable arrays of bytes (buf) and of 32-bit words (vect). They grow to exactly the size asked and never
// shrink. A function that gives -1 ran out of memory and has changed nothing.
#pragma once

#include <cstdint>

namespace vek {

template <class T>
struct Buffer {
    T* data;
    uint32_t size;
    uint32_t capacity;
};

using buf = Buffer<uint8_t>;
using vect = Buffer<uint32_t>;

void buf_init(buf* self);
void buf_term(buf* self);
int buf_resize(buf* self, uint32_t size);
int buf_copy(buf* self, const buf* source);
void buf_swap(buf* a, buf* b);

/// 1 when the sizes differ; otherwise -1, 0 or 1 as the bytes compare.
int buf_cmp(const buf* a, const buf* b);

vect* vect_init(vect* self);
void vect_term(vect* self);
int vect_resize(vect* self, uint32_t size);
int vect_copy(vect* self, const vect* source);
void vect_swap(vect* a, vect* b);
int vect_equal(const vect* a, const vect* b);

} // namespace vek
