// The thirty data types, for code that learns the type of a value only at run time.
//
// Each has one static type object, `dtype<Type>`, whose operations act on values in raw memory. They work at
// any time, but the types have names, and can be found by them, only while a `dtypman` exists.
#pragma once

#include <vek/data/types.h>

/// The field types, and the three that no record can hold.
#define VEK_DATA_TYPES(X)                                                                                    \
    X(Void, void, Void)                                                                                      \
    X(Rcrddscr, rcrddscr, rcrddscr)                                                                          \
    X(Mdata, mdata, mdata)                                                                                   \
    VEK_FIELD_TYPES(X)

namespace vek {

struct dtype_ops : optable {
    void (*init)(void* value);
    void (*term)(void* value);
    void (*clear)(void* value);
    void (*copy)(void* value, const void* source);
    void (*swap)(void* a, void* b);
    int (*equal)(const void* a, const void* b); ///< doubles may differ by rounding; nothing void is equal
    int (*pushv)(const void* values, uint32_t n, serport* port);
    int (*pullv)(void* values, uint32_t n, serport* port);
    uint32_t (*sizeof_)();

    uint32_t least_wire_size; ///< of one element of an array
    bool plain;               ///< owns nothing, and starts as zero bytes
};

struct dtype : object {
    using Ops = dtype_ops;
    str* name;
};

extern const lightspec class_dtype;

#define VEK_DECLARE_DTYPE(Name, name, T)                                                                     \
    extern const lightspec class_d##Name;                                                                    \
    extern const dtype_ops vspec_d##Name;                                                                    \
    extern const dtype dtype##Name;
VEK_DATA_TYPES(VEK_DECLARE_DTYPE)
#undef VEK_DECLARE_DTYPE

struct dtypentry {
    const dtype* type;
    const char* name;
};

/// The types by name, ended by a null entry.
extern const dtypentry dtype_tbl[];

/// The type of that name, or null after a message. Without a manager always null, and silently. The name
/// is compared whole: one with a zero byte inside names no type.
const dtype* dtype_find(std::string_view name);

/// The manager, first of the system modules. `dtype_inicnt` counts its instances.
struct dtypman : objct {};
VEK_DECLARE_CLASS(dtypman, objct_ops);
extern dtypman g_dtypman;
extern int32_t dtype_inicnt;

dtypman* dtypman_construct(dtypman* self, void* argument);
void dtypman_destruct(dtypman* self);

} // namespace vek
