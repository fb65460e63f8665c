// A registry of plain elements: it draws them from a pool and remembers them, in the order of creation, so
// that all can be given back at once. Without a pool it makes nothing.
#pragma once

#include <vek/objects/objalloc.h>

namespace vek {

struct memreg {
    objalloc* allocator;
    list blocks;
};

void memreg_init(memreg* self, objalloc* allocator);

/// Both give every element back.
void memreg_term(memreg* self);
void memreg_clear(memreg* self);

/// Changes to another pool, after giving every element back to the old one. The same pool changes nothing.
void memreg_redef(memreg* self, objalloc* allocator);

/// A new element, or null without a pool or when memory runs out.
void* memreg_memobj_create(memreg* self);
void memreg_memobj_destroy(memreg* self, void* element);

/// Null at the end.
void* memreg_first(const memreg* self);
void* memreg_next(const memreg* self, const void* element);

} // namespace vek
