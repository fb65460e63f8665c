// Multi-data: an array whose element type is chosen at run time. Copying shares; only a write copies.
//
// Every slot up to a block's capacity holds a valid value, and those past the count are empty. An array that
// was cleared keeps its block for reuse, with no shares. A function that gives -1, for a bad index, types
// that differ or want of memory, has changed nothing; only a failed pull keeps what it has read.
#pragma once

#include <vek/data/dtype.h>

namespace vek {

/// Followed in its block by `capacity` elements.
struct alignas(uint64_t) mdatarep {
    int32_t shares;
    uint32_t capacity;
    uint32_t count;
};

struct mdata {
    const dtype* type;
    mdatarep* rep;

    uint32_t size() const { return rep->count; }
    bool empty() const { return rep->count == 0; }
};

/// The empty array of type void. Its block is never written.
extern const mdatarep mdatarep_null;
extern const mdata mdata_null;

void mdata_init(mdata* self, const dtype* type);
void mdata_term(mdata* self);
void mdata_copy(mdata* self, const mdata* source);
void mdata_swap(mdata* a, mdata* b);

/// Both remove the elements. The first keeps the type.
void mdata_clear(mdata* self);
void mdata_redef(mdata* self, const dtype* type);

int mdata_resize(mdata* self, uint32_t count);
int mdata_set(mdata* self, uint32_t index, const void* value);
int mdata_add_elm(mdata* self, const void* value);
int mdata_add(mdata* self, const mdata* other);

/// Set operations give distinct values, each at the place of its last occurrence, those of `a` first. They
/// take quadratic time, since a type's equality is all that they have.
int mdata_union(const mdata* a, const mdata* b, mdata* out);
int mdata_intersect(const mdata* a, const mdata* b, mdata* out);
int mdata_diff(const mdata* a, const mdata* b, mdata* out);

/// On the wire: the type's name, a 32-bit count and the elements. Both directions need a `dtypman`.
// Declares mdata_push, mdata_pull, mdata_pushv, mdata_pullv.
VEK_DECLARE_WIRE(mdata, mdata);

/// Refers to an array whose type has been checked.
struct mdataacc {
    mdata* data;
};

/// -1 if the array is of another type.
int mdataacc_bind(mdataacc* self, mdata* data, const dtype* type);

// On blocks. Those that write do so in place, and are for a block that the caller holds alone.

/// A block of `count` elements: `rep` itself where that will do, else a new one. Null when memory runs out.
mdatarep* mdatarep_clone(mdatarep* rep, const dtype* type, uint32_t count);

/// Frees a block that has no shares.
void mdatarep_release(mdatarep* rep, const dtype* type);
void mdatarep_clear(mdatarep* rep, const dtype* type);
int mdatarep_equal(const mdatarep* a, const dtype* type, const mdatarep* b);

/// The index of the first match at or after `from`; without one, the count (or `from`, if that is larger).
uint32_t mdatarep_find(const mdatarep* rep, const dtype* type, const void* value, uint32_t from);

int mdatarep_get(const mdatarep* rep, const dtype* type, uint32_t index, void* value);
int mdatarep_set(mdatarep* rep, const dtype* type, uint32_t index, const void* value);
int mdatarep_cmp(const mdatarep* rep, const dtype* type, uint32_t index, const void* value, int* equal);
int mdatarep_swap_elm(mdatarep* rep, const dtype* type, uint32_t i, uint32_t j);

/// The push writes the count and the elements. The pull reads as many elements as the block has.
int mdatarep_push(const mdatarep* rep, const dtype* type, serport* port);
int mdatarep_pull(mdatarep* rep, const dtype* type, serport* port);

template <>
struct Value<mdata> : HandleValue<mdata, mdata_init, mdata_term, mdata_clear, mdata_copy, mdata_swap> {
    static void init(mdata* self) { mdata_init(self, &dtypeVoid); }
    static bool equal(const mdata* a, const mdata* b)
    {
        return a->type == b->type && mdatarep_equal(a->rep, a->type, b->rep);
    }
};

template <>
struct Wire<mdata> : ElementWire<mdata, mdata_push, mdata_pull, 2 * sizeof(uint32_t)> {};

/// An array that looks after itself. It starts with the type void.
using Mdata = Holder<mdata>;

} // namespace vek
