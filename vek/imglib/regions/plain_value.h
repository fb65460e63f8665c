// The four life-cycle functions of a struct that owns nothing and starts as zeros.
#pragma once

#include <type_traits>

// clang-format off
/// `<name>_init` and `<name>_copy` give 0, `<name>_clear` gives its argument.
#define VEK_DECLARE_PLAIN_VALUE(name)                                                                        \
    int name##_init(name* self);                                                                             \
    void name##_term(name* self);                                                                            \
    name* name##_clear(name* self);                                                                          \
    int name##_copy(name* self, const name* source)

#define VEK_PLAIN_VALUE(name)                                                                                \
    int name##_init(name* self) { *self = {}; return 0; }                                                    \
    void name##_term(name*) {}                                                                               \
    name* name##_clear(name* self) { *self = {}; return self; }                                              \
    int name##_copy(name* self, const name* source) { *self = *source; return 0; }                           \
    static_assert(std::is_trivial_v<name>)
// clang-format on
