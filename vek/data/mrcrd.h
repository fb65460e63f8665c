// The multi-record, a table: a descriptor and a block of packed records. Copying shares; only a write copies.
//
// A records block keeps its own share of the descriptor that lays it out. That one equals the table's, but
// may order its fields differently. Most code needs only the typed functions (and rcrddef.h for the shape):
//
//     mrcrd_append(&table, {{"Name", name}, {"Area", area}, {"Active", true}});
//     mrcrd_read(&table, row, {{"Name", &name}, {"Area", &area}});
#pragma once

#include <vek/data/rcrddscr.h>

#include <initializer_list>

namespace vek {

/// Followed in its block by room for `capacity` records, of which `count` are alive.
struct mrcrdrep {
    int32_t shares;
    uint32_t capacity;
    uint32_t count;
    rcrddscr dscr;

    std::byte* record(size_t index) { return const_cast<std::byte*>(std::as_const(*this).record(index)); }
    const std::byte* record(size_t index) const
    {
        return reinterpret_cast<const std::byte*>(this + 1) + index * dscr.rep->record_size;
    }
};

struct mrcrd {
    rcrddscr dscr;
    mrcrdrep* rep;

    uint32_t size() const { return rep->count; }
    bool empty() const { return rep->count == 0; }
};

/// The table without fields or records. Its block is never written.
extern const mrcrdrep mrcrdrep_null;
extern const mrcrd mrcrd_null;

/// Starts a table without records and gives `self`.
mrcrd* mrcrd_init(mrcrd* self, const rcrddscr* dscr);
void mrcrd_term(mrcrd* self);
void mrcrd_copy(mrcrd* self, const mrcrd* source);
void mrcrd_swap(mrcrd* a, mrcrd* b);

/// Removes the records; the descriptor stays.
void mrcrd_clear(mrcrd* self);

/// New records hold zeros and empty values. 0, or -1 with no change when memory runs out.
int mrcrd_resize(mrcrd* self, uint32_t count);

/// Gives the table that descriptor and no records. 0, or -1 with no change when memory runs out.
int mrcrd_redef(mrcrd* self, const rcrddscr* dscr);

/// Writes one field, found by its name and its class (`class_db<Type>`, or null for any). -1 if there is no
/// such record or field, or no memory.
int mrcrd_set(mrcrd* self, uint32_t index, const lightspec* spec, const char* name, const void* value);

/// Tables without records are equal, unless neither has a records block and their descriptors differ.
int mrcrd_equal(const mrcrd* a, const mrcrd* b);

/// On the wire: the descriptor, a 32-bit count and the records. A failed pull may leave some of them behind.
// Declares mrcrd_push, mrcrd_pull, mrcrd_pushv, mrcrd_pullv.
VEK_DECLARE_WIRE(mrcrd, mrcrd);

/// The text form is "{1,x}{-2,y z}", without names and with nothing escaped. It covers fields of type int16,
/// int32, bool, double, string, lpnt, lrect, dpnt and drect. Any other is written as nothing, and makes the
/// result -1 although the text is complete.
int mrcrd_to_str(str* text, const mrcrd* value);

/// Replaces the records; the descriptor stays. Empty pieces are skipped, and a field whose piece is missing
/// or cannot be read keeps its initial value. -1, and no change, unless the text is one or more "{...}".
int str_to_mrcrd(const str* text, mrcrd* value);

// Typed access. A field is found by its name and by the C++ type that is given for it.

/// A field and the value to write to it. Since bool32 is a number to the compiler, a truth value is given as
/// a `bool`, or with its class.
struct FieldValue {
    FieldValue(const char* field, const lightspec* type, const void* source)
        : name(field), spec(type), value(source)
    {}
    FieldValue(const char* field, const auto& source) : FieldValue(field, field_class(&source), &source) {}
    FieldValue(const char* field, const std::same_as<bool> auto& truth)
        : FieldValue(field, &class_dbBool, &truths[truth])
    {}

    static constexpr bool32 truths[] = {false, true};
    const char* name;
    const lightspec* spec;
    const void* value;
};

/// A field and the variable to read it into. A truth value needs its class: {"On", &class_dbBool, &on}.
struct FieldTarget {
    FieldTarget(const char* field, const lightspec* type, void* target)
        : name(field), spec(type), value(target)
    {}
    FieldTarget(const char* field, auto* target) : FieldTarget(field, field_class(target), target) {}

    const char* name;
    const lightspec* spec;
    void* value;
};

/// Write or read fields of one record, in the order given. 0, or -1 at the first failure.
int mrcrd_write(mrcrd* self, uint32_t index, std::initializer_list<FieldValue> fields);
int mrcrd_read(const mrcrd* self, uint32_t index, std::initializer_list<FieldTarget> fields);

/// Adds a record with these fields, in constant time on average. 0, or -1 with no record added.
int mrcrd_append(mrcrd* self, std::initializer_list<FieldValue> fields);

// On records blocks. Those that write do so in place, and are for a block that the caller holds alone.

/// One field of one record, found as by mrcrd_set(). -1, with nothing written, if there is none.
int mrcrdrep_getvalue(const mrcrdrep* rep, uint32_t index, const lightspec* spec, const char* name,
                      void* value);
int mrcrdrep_setvalue(mrcrdrep* rep, uint32_t index, const lightspec* spec, const char* name,
                      const void* value);
int mrcrdrep_cmpvalue(const mrcrdrep* rep, uint32_t index, const lightspec* spec, const char* name,
                      const void* value, int* equal);
int mrcrdrep_getstring(const mrcrdrep* rep, uint32_t index, const char* name, str* text);

/// The first record at or after `from` whose field has that value, or the count of records.
uint32_t mrcrdrep_find(const mrcrdrep* rep, uint32_t from, const lightspec* spec, const char* name,
                       const void* value);

int mrcrdrep_equal(const mrcrdrep* a, const mrcrdrep* b);
int mrcrdrep_swap_elm(mrcrdrep* rep, uint32_t i, uint32_t j);
void mrcrdrep_clear(mrcrdrep* rep);

/// Frees a block that has no shares.
void mrcrdrep_release(mrcrdrep* rep);

/// A block of `count` records with the fields of `dscr`: `rep` itself where that will do, else a new one,
/// which takes over the fields of the same name and class. Null when memory runs out.
mrcrdrep* mrcrdrep_clone(mrcrdrep* rep, const rcrddscr* dscr, uint32_t count);

template <>
struct Value<mrcrd> : HandleValue<mrcrd, mrcrd_init, mrcrd_term, mrcrd_clear, mrcrd_copy, mrcrd_swap> {
    static void init(mrcrd* self) { mrcrd_init(self, &rcrddscr_null); }
    static bool equal(const mrcrd* a, const mrcrd* b) { return mrcrd_equal(a, b); }
};

template <>
struct Wire<mrcrd> : ElementWire<mrcrd, mrcrd_push, mrcrd_pull, 2 * sizeof(uint32_t)> {};

/// A table that looks after itself. It starts without fields.
using Mrcrd = Holder<mrcrd>;

} // namespace vek
