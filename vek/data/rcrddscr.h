// Record descriptors: the names, types and places of the fields of a record.
//
// A record is its fields' values packed in their order, and nothing else; whoever works on one is given the
// descriptor. Descriptors are shared and copy-on-write. Two are equal whatever the order of their fields, so
// the fields of two records are paired by name, never by position.
#pragma once

#include <vek/data/dbattr.h>

namespace vek {

struct rcrdfield {
    str name;
    str type;
    dbattr accessor;
};

/// Followed in its block by `capacity` fields, and then by their indexes in the order of their names.
struct alignas(rcrdfield) rcrddscrrep {
    int32_t shares;
    uint32_t capacity;
    uint32_t count;
    uint32_t record_size;

    // What the accessors say of their fields, for a whole record.
    uint32_t least_wire_size;
    bool plain;
    bool verbatim;

    const rcrdfield* begin() const { return reinterpret_cast<const rcrdfield*>(this + 1); }
    const rcrdfield* end() const { return begin() + count; }
};

struct rcrddscr {
    rcrddscrrep* rep;
};

/// The descriptor without fields. Its block is never written.
extern const rcrddscrrep rcrddscrrep_null;
extern const rcrddscr rcrddscr_null;

void rcrddscr_init(rcrddscr* self);
void rcrddscr_term(rcrddscr* self);
void rcrddscr_clear(rcrddscr* self);
void rcrddscr_copy(rcrddscr* self, const rcrddscr* source);
void rcrddscr_swap(rcrddscr* a, rcrddscr* b);

/// Builds the descriptor from {field name, type name} pairs. -1, and no change, for an unknown type (after a
/// message), a repeated name or want of memory.
int rcrddscr_set(rcrddscr* self, const mstrpair* pairs);

/// The text form and the wire form are those of the pairs: "Attr:strpair,Value:mrcrd". A failure leaves the
/// destination unchanged.
int rcrddscr_from_str(rcrddscr* self, const str* text);
int rcrddscr_tostr(const rcrddscr* self, str* text);
// Declares rcrddscr_push, rcrddscr_pull, rcrddscr_pushv, rcrddscr_pullv.
VEK_DECLARE_WIRE(rcrddscr, rcrddscr);

// On blocks. Where a `spec` is asked for, it is a field's class (`class_db<Type>`), or null for any.

int rcrddscrrep_equal(const rcrddscrrep* a, const rcrddscrrep* b);

/// 1 if every field of `b` is also a field of `a`.
int rcrddscrrep_subset(const rcrddscrrep* a, const rcrddscrrep* b);

/// The index of the field of that name, or the count of fields.
uint32_t rcrddscrrep_find(const rcrddscrrep* rep, const lightspec* spec, const str* name);

/// The field of that name, or null.
const rcrdfield* rcrddscrrep_field(const rcrddscrrep* rep, const lightspec* spec, std::string_view name);

/// The field with the name and class of another descriptor's field, or null.
const rcrdfield* rcrddscrrep_partner(const rcrddscrrep* rep, const rcrdfield& other);

/// -1 for an index that is not below the count.
int rcrddscrrep_getname(const rcrddscrrep* rep, uint32_t index, str* name);
int rcrddscrrep_gettype(const rcrddscrrep* rep, uint32_t index, str* type);
int rcrddscrrep_getdbtype(const rcrddscrrep* rep, uint32_t index, const lightspec** spec);

/// A block for these pairs: `rep` itself, rebuilt, if it is unshared and large enough. Null on failure.
rcrddscrrep* rcrddscrrep_clone(rcrddscrrep* rep, const mstrpair* pairs);
void rcrddscrrep_clear(rcrddscrrep* rep);

/// Frees a block that has no shares.
void rcrddscrrep_release(rcrddscrrep* rep);
int rcrddscrrep_push(const rcrddscrrep* rep, serport* port);

template <>
struct Value<rcrddscr>
    : HandleValue<rcrddscr, rcrddscr_init, rcrddscr_term, rcrddscr_clear, rcrddscr_copy, rcrddscr_swap> {
    static bool equal(const rcrddscr* a, const rcrddscr* b) { return rcrddscrrep_equal(a->rep, b->rep); }
};

template <>
struct Wire<rcrddscr> : ElementWire<rcrddscr, rcrddscr_push, rcrddscr_pull, sizeof(uint32_t)> {};

/// A descriptor that looks after itself.
using Rcrddscr = Holder<rcrddscr>;

} // namespace vek
