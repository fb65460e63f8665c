// Record-field accessors: all that is done to one field of a record is done by the field's accessor.
//
// Records are packed, so a field may lie at any address; an accessor moves it through an aligned local.
// There is one class for each field type, `class_db<Type>`, which also serves as the tag of that type.
#pragma once

#include <vek/data/types.h>

namespace vek {

struct datacont;
struct dbattr;

/// `record` is the first byte of a record. A field is got, set and compared as a value in memory (v), through
/// a container (c), as text (s), or with the same field of another record (o). Negative results are failures.
struct dbattr_ops : optable {
    int (*val_init)(const dbattr* self, void* record);
    void (*val_term)(const dbattr* self, void* record);
    int (*val_vget)(const dbattr* self, const void* record, void* value);
    int (*val_cget)(const dbattr* self, const void* record, datacont* container);
    int (*val_sget)(const dbattr* self, const void* record, str* text);
    int (*val_vset)(const dbattr* self, void* record, const void* value);
    int (*val_cset)(const dbattr* self, void* record, datacont* container);
    int (*val_sset)(const dbattr* self, void* record, const str* text);
    int (*val_oset)(const dbattr* self, void* record, const void* source);
    int (*val_vcmp)(const dbattr* self, const void* record, const void* value, int* equal);
    int (*val_ccmp)(const dbattr* self, const void* record, datacont* container, int* equal);
    int (*val_scmp)(const dbattr* self, const void* record, const str* text, int* equal); ///< always -1
    int (*val_ocmp)(const dbattr* self, const void* record, const void* other, int* equal);
    void (*val_swap)(const dbattr* self, void* record, void* other);
    int (*val_push)(const dbattr* self, const void* record, serport* port);
    int (*val_pull)(const dbattr* self, void* record, serport* port);
    uint32_t (*valsize)(const dbattr* self);

    uint32_t least_wire_size;
    bool plain;    ///< owns nothing, and starts as zero bytes
    bool verbatim; ///< travels as the bytes it has in the record
};

struct dbattr : object {
    using Ops = dbattr_ops;
    uint32_t offset;
};

void dbattr_init(dbattr* self, const lightspec* spec, uint32_t offset);
void dbattr_term(dbattr* self);

extern const lightspec class_dbattr;

/// field_class() gives the class for the type that its argument points at.
#define VEK_DECLARE_ACCESSOR(Name, name, T)                                                                  \
    extern const lightspec class_db##Name;                                                                   \
    extern const dbattr_ops vspec_db##Name;                                                                  \
    constexpr const lightspec* field_class(T const*)                                                         \
    {                                                                                                        \
        return &class_db##Name;                                                                              \
    }
VEK_FIELD_TYPES(VEK_DECLARE_ACCESSOR)
#undef VEK_DECLARE_ACCESSOR

struct dbtype {
    const char* name;
    const lightspec* spec;
};

/// The field types by name, ended by a null entry.
extern const dbtype dbtype_tbl[];

/// The entry of that name, or null after a message. The name is compared whole: one with a zero byte inside
/// names no type.
const dbtype* dbtype_find(std::string_view name);

} // namespace vek
