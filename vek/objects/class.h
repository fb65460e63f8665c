// Classes and the construction of objects.
//
// A class is a static descriptor and a static table of operations; an object is raw memory whose first word
// points at that table. Nothing here allocates: the owner supplies the memory. A class is initialised while
// it has users, which are its objects and its initialised subclasses.
//
//     struct lamp : objct { bool32 lit; };                      // in the header
//     VEK_DECLARE_CLASS(lamp, objct_ops);
//
//     VEK_CLASS(lamp, objct, .construct = adapt<lamp_construct>);   // in the source
//     constinit const objct_ops vspec_lamp = objct_table(class_lamp, adapt<lamp_oninit>);
#pragma once

#include <vek/objects/adapt.h>

#include <cstddef>
#include <cstdint>

namespace vek {

/// A truth value as the framework stores it: 32 bits, non-zero for true.
using bool32 = uint32_t;

struct lightspec;

/// The start of every operation table.
struct optable {
    const lightspec* spec;
};

/// The start of every object. A derived struct names its table's type with `using Ops`.
struct object {
    using Ops = optable;
    const optable* vspec;
};

/// The descriptor of a class that has no constructor and no use count.
struct lightspec {
    const char* name;
    const optable* vspec; ///< null for an abstract class
    const lightspec* base;
};

struct objctspec;

int class_init_dflt(const objctspec* spec);
void class_term_dflt(const objctspec* spec);
void* objct_construct(void* self, void* argument);
void objct_destruct(void* self);

/// The descriptor of a class whose objects are built by construct(). Each function deals only with what
/// its own class adds. A negative result of `class_init` and a null result of `construct` mean failure.
struct objctspec : lightspec {
    int32_t* inicnt;
    int (*class_init)(const objctspec* spec) = class_init_dflt;
    void (*class_term)(const objctspec* spec) = class_term_dflt;
    void* (*construct)(void* self, void* argument) = objct_construct;
    void (*destruct)(void* self) = objct_destruct;
};

/// The operations of an object, as far as its static type knows them.
template <class Object>
const typename Object::Ops& ops(const Object* self)
{
    return *static_cast<const typename Object::Ops*>(self->vspec);
}

/// The class that an object was built as.
inline const lightspec* class_of(const object* self)
{
    return self->vspec->spec;
}

/// A derived table or descriptor from its base part and its own members, which can then be named:
/// `extend<lamp_ops>(objct_table(class_lamp), {.dim = adapt<lamp_dim>})`.
template <class Derived, class Base>
constexpr Derived extend(const Base& base, Derived own)
{
    static_cast<Base&>(own) = base;
    return own;
}

/// Builds an object in the caller's memory, handing `argument` to every constructor from the root down.
/// Gives the object, or null with everything undone. Does not call `oninit`.
void* construct(const objctspec* spec, void* memory, void* argument);

/// Runs the destructors from the object's own class up. The memory stays the caller's.
void destruct(void* self);

/// 1 if `spec` is `ancestor` or derives from it, else 0.
int is_class(const lightspec* ancestor, const lightspec* spec);

/// Takes one use of a class, initialising it and its bases if need be. 0, or -1 with nothing changed.
int class_acquire(const objctspec* spec);

/// Gives one use back. The last one terminates the class, and the bases that it alone was holding.
void class_release(const objctspec* spec);

// The root class. Whoever creates an object calls `oninit` once it is in place, and `onterm` before it goes.

struct objct;

struct objct_ops : optable {
    void (*oninit)(objct* self);
    void (*onterm)(objct* self);
};

struct objct : object {
    using Ops = objct_ops;
};

void __objct_oninit(objct* self);
void __objct_onterm(objct* self);

/// The root's share of an operation table.
constexpr objct_ops objct_table(const lightspec& spec, void (*oninit)(objct*) = __objct_oninit,
                                void (*onterm)(objct*) = __objct_onterm)
{
    return {{&spec}, oninit, onterm};
}

} // namespace vek

/// The place of `member` in `Type`, a constant, for the specs that say where a port's context or an attribute
/// lies in an object. A struct that adds members to those of its base is not standard layout, and offsetof on
/// it is conditionally supported: GCC and Clang support it, and say so in a warning, which is silenced here
/// alone.
#define VEK_OFFSETOF(Type, member)                                                                           \
    ([]() consteval {                                                                                        \
        _Pragma("GCC diagnostic push")                                                                       \
            _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"") return offsetof(Type, member);          \
        _Pragma("GCC diagnostic pop")                                                                        \
    }())

/// Declarations whose tables are written as designated lists, which name only the members that they set.
/// GCC warns under -Wextra about each member that such a list leaves out, also the base part, which no list
/// can name; a macro that takes its members from its user says so here.
#define VEK_DESIGNATED(...)                                                                                  \
    _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Wmissing-field-initializers\"")        \
        __VA_ARGS__ _Pragma("GCC diagnostic pop")

/// Declares `class_<name>` and `inicnt_<name>`, and for a concrete class its table `vspec_<name>`.
#define VEK_DECLARE_ABSTRACT_CLASS(name)                                                                     \
    extern int32_t inicnt_##name;                                                                            \
    extern const ::vek::objctspec class_##name
#define VEK_DECLARE_CLASS(name, Ops)                                                                         \
    extern const Ops vspec_##name;                                                                           \
    VEK_DECLARE_ABSTRACT_CLASS(name)

/// Defines a declared class. What follows the base are the members of objctspec that it sets, by name.
#define VEK_CLASS(name, base, ...) VEK_DEFINE_CLASS(name, &vspec_##name, &class_##base, __VA_ARGS__)
#define VEK_ABSTRACT_CLASS(name, base, ...) VEK_DEFINE_CLASS(name, nullptr, &class_##base, __VA_ARGS__)
#define VEK_ROOT_CLASS(name, ...) VEK_DEFINE_CLASS(name, nullptr, nullptr, __VA_ARGS__)
#define VEK_DEFINE_CLASS(name, table, base, ...)                                                             \
    constinit int32_t inicnt_##name = 0;                                                                     \
    VEK_DESIGNATED(constinit const ::vek::objctspec class_##name = ::vek::extend<::vek::objctspec>(          \
                       ::vek::lightspec{#name, table, base}, {.inicnt = &inicnt_##name, __VA_ARGS__});)      \
    static_assert(true)

namespace vek {
VEK_DECLARE_ABSTRACT_CLASS(objct);
}
