// All that the per-type families know about a type: its operations, its wire form and its text form.
//
// The families do not agree on equality, and stored data relies on each one's answer, so there are two.
#pragma once

#include <vek/data/image.h>
#include <vek/data/mrcrd.h>
#include <vek/objects/number.h>

namespace vek {

template <class T, class... Candidates>
concept OneOf = (std::is_same_v<T, Candidates> || ...);

template <class T>
struct Traits : Value<Stored<T>>, Wire<T> {
    using Type = Stored<T>;

    /// Whether a single value travels as exactly the bytes it has in memory.
    static constexpr bool verbatim = Value<Type>::plain && Wire<T>::least_size == sizeof(Type);

    /// The text form of text.h. Integers are written in decimal and read in base 0; a number that cannot be
    /// read is 0 and no error. An image has no text form: -1.
    static int to_text(str* text, const Type* value);
    static int from_text(const str* text, Type* value);

    /// In a record, only points and rectangles overlook rounding.
    static bool equal_as_field(const Type* a, const Type* b)
    {
        if constexpr (OneOf<T, dpnt, drect>)
            return equal_as_data(a, b);
        else
            return Value<Type>::equal(a, b);
    }

    /// As a data type, every double overlooks rounding, and all true values are one.
    static bool equal_as_data(const Type* a, const Type* b)
    {
        if constexpr (OneOf<T, Bool>)
            return !*a == !*b;
        else if constexpr (OneOf<T, double>)
            return nearly_equal(*a, *b);
        else if constexpr (OneOf<T, dpair>)
            return nearly_equal(a->first, b->first) && nearly_equal(a->second, b->second);
        else if constexpr (OneOf<T, dpnt>)
            return nearly_equal(a->x, b->x) && nearly_equal(a->y, b->y);
        else if constexpr (OneOf<T, drect>)
            return nearly_equal(a->left, b->left) && nearly_equal(a->top, b->top) &&
                   nearly_equal(a->right, b->right) && nearly_equal(a->bottom, b->bottom);
        else
            return Value<Type>::equal(a, b);
    }
};

} // namespace vek
