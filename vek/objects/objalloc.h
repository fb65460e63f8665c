// The pool of fixed-size elements behind every product handler.
//
// An element is an lnode followed by its body. Callers see the body, and may use the node to keep the
// element on a list of their own until they give it back. Elements are reused first in, first out, and
// handed out filled with 0xFF, so that a field left unset or a pointer kept too long shows early.
#pragma once

#include <vek/objects/list.h>

namespace vek {

struct objalloc {
    list free;
    uint32_t size;      ///< of a body, in bytes
    uint32_t allocated; ///< elements ever taken from the heap
};

void objalloc_init(objalloc* self, uint32_t size);

/// Frees the elements that were given back. Those still handed out stay valid and are forgotten.
void objalloc_term(objalloc* self);

/// An element's body, or null when memory runs out.
void* objalloc_new(objalloc* self);

/// Gives an element back. It must not be on any list.
void objalloc_delete(objalloc* self, void* element);

} // namespace vek
