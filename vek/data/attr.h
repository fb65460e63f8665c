// Attributes: the configurable values of an application object.
//
// A change is a transaction. Every attribute stages a copy of its value in the caller's buffer, new values
// are tested there, and only the commit moves them into the object, so an abort has nothing to undo. Values
// come and go as a table with the one field "Value", where text is accepted in place of every type.
//
// This file has what all kinds share. The kinds that are members of the object are in value_attr.h.
#pragma once

#include <vek/data/rcrddef.h>

namespace vek {

struct attr;

/// `owner` is the object and `staging` the start of its configuration buffer.
struct attr_ops : optable {
    int (*val_init)(const attr* self, void* owner); ///< takes a use of the class
    void (*val_term)(const attr* self, void* owner);
    void (*val_oninit)(const attr* self, void* owner); ///< sets the default

    void (*tmp_init)(const attr* self, void* owner, void* staging); ///< stages a copy of the value
    void (*tmp_term)(const attr* self, void* owner, void* staging);
    void (*update)(const attr* self, void* owner, void* staging); ///< commits; the old value is then staged

    int (*val_get)(const attr* self, void* owner, mrcrd* table);

    /// -1, with the staged value unchanged, for a value of another type or out of range. Text that cannot be
    /// parsed is no error: a number becomes 0, and anything else stays as it was.
    int (*tmp_set)(const attr* self, void* owner, void* staging, const mrcrd* table);
};

/// An attribute is constant data of an application class.
struct attr : object {
    using Ops = attr_ops;
    uint32_t staged_offset; ///< in the configuration buffer, aligned for the value's type
};

/// The class descriptor of one kind of attribute.
struct attrspec : lightspec {
    int32_t* inicnt;
    rcrddscr* value_def; ///< the one field "Value"; no field while the class is not in use
    int (*class_init)(const attrspec* spec);
    void (*class_term)(const attrspec* spec);
};

extern const lightspec class_attr;

inline constexpr char attr_value_field[] = "Value";

inline const attrspec* attr_class(const attr* self)
{
    return static_cast<const attrspec*>(class_of(self));
}

/// Takes one use of a class, initialising it if need be. 0, or -1 with nothing changed.
int attr_class_acquire(const attrspec* spec);
void attr_class_release(const attrspec* spec);

/// Makes `table` one record that holds `value`, which is of the kind's type. -1 if the class is not in use.
int attr_report(const attr* self, const void* value, mrcrd* table);

/// The table of a kind whose operations are the static members of `Kind`.
template <class Kind>
constexpr attr_ops attr_table(const lightspec& spec)
{
    return {{&spec},
            adapt<Kind::val_init>,
            adapt<Kind::val_term>,
            adapt<Kind::val_oninit>,
            adapt<Kind::tmp_init>,
            adapt<Kind::tmp_term>,
            adapt<Kind::update>,
            adapt<Kind::val_get>,
            adapt<Kind::tmp_set>};
}

/// The class operations of every kind: they build the value definition from `definition`, whose users
/// `users` counts, and release it again.
template <const rcrddef* definition, int32_t* users>
int attr_value_def_init(const attrspec* spec)
{
    return rcrddef_dscr_init(spec->value_def, definition, users);
}

template <int32_t* users>
void attr_value_def_term(const attrspec* spec)
{
    rcrddef_dscr_term(spec->value_def, users);
}

} // namespace vek

/// Declares a kind's class `class_<name>`, its table `vspec_<name>`, and the two class operations that the
/// class reaches through its descriptor. `<name>_class_init` builds the value definition: 0, or -1 with
/// nothing built. `<name>_class_term` releases it. attr_class_acquire and attr_class_release call them when
/// the use count leaves or reaches 0; whoever calls them directly keeps them paired in the same way.
#define VEK_DECLARE_ATTR_CLASS(name)                                                                         \
    extern const ::vek::attrspec class_##name;                                                               \
    extern const ::vek::attr_ops vspec_##name;                                                               \
    int name##_class_init(const ::vek::attrspec* spec);                                                      \
    void name##_class_term(const ::vek::attrspec* spec)

// clang-format off
/// Defines a declared class, given the name of its values' field type and the struct with its operations.
#define VEK_ATTR_CLASS(name, type_name, Kind)                                                                \
    static int32_t inicnt_##name, rcrdinit_##name;                                                           \
    static constinit ::vek::rcrddscr rcrddscr_##name{const_cast<::vek::rcrddscrrep*>(&::vek::rcrddscrrep_null)}; \
    static constexpr ::vek::rcrddef vdef_##name[] = {{::vek::attr_value_field, type_name}, {}};              \
    int name##_class_init(const ::vek::attrspec* spec)                                                       \
        { return ::vek::attr_value_def_init<vdef_##name, &rcrdinit_##name>(spec); }                          \
    void name##_class_term(const ::vek::attrspec* spec)                                                      \
        { ::vek::attr_value_def_term<&rcrdinit_##name>(spec); }                                              \
    constinit const ::vek::attr_ops vspec_##name = ::vek::attr_table<Kind>(class_##name);                    \
    constinit const ::vek::attrspec class_##name{{#name, &vspec_##name, &::vek::class_attr},                 \
        &inicnt_##name, &rcrddscr_##name, name##_class_init, name##_class_term}
// clang-format on
