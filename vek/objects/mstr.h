// Arrays of strings (mstr) and of string pairs (mstrpair). Copying shares; only a write copies.
//
// Their text forms are "a,b,c" and "a:1,b:2"; nothing is escaped, and empty fields are dropped on reading.
// On the wire they are a 32-bit count and the elements. A function that gives -1, for a bad index, a bad text
// or want of memory, leaves its destination unchanged; only a failed pull keeps the elements read so far.
#pragma once

#include <vek/objects/shared_array.h>
#include <vek/objects/strpair.h>

namespace vek {

using mstr = SharedArray<str>;
using mstrrep = ArrayRep<str>;
using mstrpair = SharedArray<strpair>;
using mstrpairrep = ArrayRep<strpair>;

#define VEK_DECLARE_ARRAY(name, T)                                                                           \
    void name##_init(name* self);                                                                            \
    void name##_term(name* self);                                                                            \
    void name##_clear(name* self);                                                                           \
    void name##_copy(name* self, const name* source);                                                        \
    void name##_swap(name* a, name* b);                                                                      \
    int name##_set(name* self, uint32_t index, const T* element);                                            \
    int name##_resize(name* self, uint32_t count);                                                           \
    int name##_add(name* self, const name* other);                                                           \
    int name##_add_elm(name* self, const T* element);                                                        \
    int name##_tostr(const name* self, str* text);                                                           \
    int name##_from_str(name* self, const str* text);                                                        \
    VEK_DECLARE_WIRE(name, name);                                                                            \
                                                                                                             \
    /* Set operations give distinct values, each at the place of its last occurrence, those of `a` first. */ \
    int name##_union(const name* a, const name* b, name* out);                                               \
    int name##_intersect(const name* a, const name* b, name* out);                                           \
    int name##_diff(const name* a, const name* b, name* out);                                                \
                                                                                                             \
    /* These write in place, so they are for a representation that the caller holds alone. A clone is the */ \
    /* same representation where that will do, else a new one; a release frees one that has no shares. */    \
    extern const name##rep name##rep_null;                                                                   \
    name##rep* name##rep_clone(name##rep* rep, uint32_t count);                                              \
    void name##rep_release(name##rep* rep);                                                                  \
    void name##rep_clear(name##rep* rep);                                                                    \
    int name##rep_get(const name##rep* rep, uint32_t index, T* element);                                     \
    int name##rep_set(name##rep* rep, uint32_t index, const T* element);                                     \
    int name##rep_swap_elm(name##rep* rep, uint32_t i, uint32_t j);                                          \
    int name##rep_push(const name##rep* rep, serport* port);                                                 \
    /* Pulls as many elements as the representation has; the count has been read before. */                  \
    int name##rep_pull(name##rep* rep, serport* port)

// These declare mstr_init, mstr_term, mstr_clear, mstr_copy, mstr_swap, mstr_set, mstr_resize, mstr_add,
// mstr_add_elm, mstr_tostr, mstr_from_str, mstr_push, mstr_pull, mstr_pushv, mstr_pullv, mstr_union,
// mstr_intersect, mstr_diff, mstrrep_clone, mstrrep_release, mstrrep_clear, mstrrep_get, mstrrep_set,
// mstrrep_swap_elm, mstrrep_push, mstrrep_pull, mstrpair_init, mstrpair_term, mstrpair_clear, mstrpair_copy,
// mstrpair_swap, mstrpair_set, mstrpair_resize, mstrpair_add, mstrpair_add_elm, mstrpair_tostr,
// mstrpair_from_str, mstrpair_push, mstrpair_pull, mstrpair_pushv, mstrpair_pullv, mstrpair_union,
// mstrpair_intersect, mstrpair_diff, mstrpairrep_clone, mstrpairrep_release, mstrpairrep_clear,
// mstrpairrep_get, mstrpairrep_set, mstrpairrep_swap_elm, mstrpairrep_push, mstrpairrep_pull.
VEK_DECLARE_ARRAY(mstr, str);
VEK_DECLARE_ARRAY(mstrpair, strpair);
#undef VEK_DECLARE_ARRAY

/// The index of the first match at or after `from`; without one, the count (or `from`, if that is larger).
/// A null `first` or `second` matches anything.
uint32_t mstrrep_find(const mstrrep* rep, uint32_t from, const str* wanted);
uint32_t mstrpairrep_find(const mstrpairrep* rep, uint32_t from, const str* first, const str* second);

/// 0 for equal arrays. The other results tell only that they differ; they are no ordering.
int mstrrep_cmp(const mstrrep* a, const mstrrep* b);
int mstrpairrep_equal(const mstrpairrep* a, const mstrpairrep* b);

template <>
struct Value<mstr> : HandleValue<mstr, mstr_init, mstr_term, mstr_clear, mstr_copy, mstr_swap> {
    static bool equal(const mstr* a, const mstr* b) { return mstrrep_cmp(a->rep, b->rep) == 0; }
};

template <>
struct Value<mstrpair>
    : HandleValue<mstrpair, mstrpair_init, mstrpair_term, mstrpair_clear, mstrpair_copy, mstrpair_swap> {
    static bool equal(const mstrpair* a, const mstrpair* b) { return mstrpairrep_equal(a->rep, b->rep); }
};

template <>
struct Wire<mstr> : ElementWire<mstr, mstr_push, mstr_pull, sizeof(uint32_t)> {};

template <>
struct Wire<mstrpair> : ElementWire<mstrpair, mstrpair_push, mstrpair_pull, sizeof(uint32_t)> {};

/// Arrays that look after themselves.
using Mstr = Holder<mstr>;
using Mstrpair = Holder<mstrpair>;

} // namespace vek
