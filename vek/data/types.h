// The one list of the types that a record field, a container or an operator can hold.
//
// Every per-type family is a template over a type of this list, and the list stamps out its public names.
// A row is X(Name, name, T): the name inside identifiers, the name in definitions and on the wire, and the
// template argument. The order is that of the field-type table and of the operators' visits.
#pragma once

#include <vek/geometry/calendar.h>
#include <vek/geometry/colour.h>
#include <vek/geometry/pair.h>
#include <vek/geometry/point.h>
#include <vek/geometry/rect.h>
#include <vek/objects/mstr.h>

/// The types that have a text form.
#define VEK_TEXT_TYPES(X)                                                                                    \
    X(Int8, int8, int8_t)                                                                                    \
    X(Uint8, uint8, uint8_t)                                                                                 \
    X(Int16, int16, int16_t)                                                                                 \
    X(Uint16, uint16, uint16_t)                                                                              \
    X(Int32, int32, int32_t)                                                                                 \
    X(Uint32, uint32, uint32_t)                                                                              \
    X(Int64, int64, int64_t)                                                                                 \
    X(Uint64, uint64, uint64_t)                                                                              \
    X(Double, double, double)                                                                                \
    X(Bool, bool, Bool)                                                                                      \
    X(String, string, str)                                                                                   \
    X(Strpair, strpair, strpair)                                                                             \
    X(Ptr, ptr, void*)                                                                                       \
    X(Rgb24, rgb24, rgb24)                                                                                   \
    X(Lpnt, lpnt, lpnt)                                                                                      \
    X(Lrect, lrect, lrect)                                                                                   \
    X(Dpnt, dpnt, dpnt)                                                                                      \
    X(Drect, drect, drect)                                                                                   \
    X(Spair, spair, spair)                                                                                   \
    X(Lpair, lpair, lpair)                                                                                   \
    X(Dpair, dpair, dpair)                                                                                   \
    X(Ymddate, ymddate, ymddate)                                                                             \
    X(Hmstime, hmstime, hmstime)                                                                             \
    X(Mstr, mstr, mstr)                                                                                      \
    X(Mstrpair, mstrpair, mstrpair)                                                                          \
    X(Mrcrd, mrcrd, mrcrd)

#define VEK_FIELD_TYPES(X)                                                                                   \
    VEK_TEXT_TYPES(X)                                                                                        \
    X(Image, image, image)

namespace vek {

struct image;
struct mrcrd;

/// What a value of a listed type is in memory.
template <class T>
using Stored = std::conditional_t<std::is_same_v<T, Bool>, bool32, T>;

/// How a public function takes such a value: numbers and pointers as they are, the rest by address.
template <class T>
using Argument = std::conditional_t<std::is_scalar_v<Stored<T>>, Stored<T>, const Stored<T>*>;

/// The address of the value that an argument stands for.
template <class T>
const Stored<T>* argument_address(const Argument<T>& argument)
{
    if constexpr (std::is_scalar_v<Stored<T>>)
        return &argument;
    else
        return argument;
}

} // namespace vek
