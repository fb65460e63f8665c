// A segment stack that owns its array of slots, for scatter reads and gather writes.
#pragma once

#include <vek/objects/bstack.h>

namespace vek {

struct netstck : bstack {};

/// An empty stack of `capacity` slots. 0 or -1.
int netstck_init(netstck* self, uint32_t capacity);
void netstck_term(netstck* self);

/// Makes sure of `capacity` slots. A stack that has to grow is emptied. 0, or -1 with nothing changed.
int netstck_alloc(netstck* self, uint32_t capacity);

/// Puts the segments on top, growing the stack under its contents if need be. 0, or -1 with nothing pushed.
int netstck_push(netstck* self, const bufseg* segments, uint32_t count);

} // namespace vek
