// Strings and string pairs as pooled elements: the product handlers "str" and "strpair", and the managers
// that keep such elements on lists which belong to the caller.
#pragma once

#include <vek/objects/prodhnd.h>
#include <vek/objects/strpair.h>

namespace vek {

/// The argument of `create_obj` is the value that the new element shares, or null for an empty one.
extern const lightspec class_strhnd, class_strpairhnd;
extern const prodhnd_ops vspec_strhnd, vspec_strpairhnd;
extern const prodhnd prodhnd_str, prodhnd_strpair;

template <class T>
struct ElementManager {
    const prodhnd* handler;
};

using strman = ElementManager<str>;
using strpairman = ElementManager<strpair>;

void strman_init(strman* self, const prodhnd* handler);
void strpairman_init(strpairman* self, const prodhnd* handler);
void strman_term(strman* self);
void strpairman_term(strpairman* self);

/// Appends an element that shares `source`, which may be null. Null when memory runs out.
str* strman_create_elm(const strman* self, list* values, const str* source);
strpair* strpairman_create_elm(const strpairman* self, list* values, const strpair* source);

void strman_destroy_elm(const strman* self, list* values, str* element);
void strpairman_destroy_elm(const strpairman* self, list* values, strpair* element);
void strman_clear_elmlist(const strman* self, list* values);
void strpairman_clear_elmlist(const strpairman* self, list* values);

/// The first element that equals `wanted`, or null.
str* strman_find_elm(const strman* self, const list* values, const str* wanted);
strpair* strpairman_find_elm(const strpairman* self, const list* values, const strpair* wanted);

} // namespace vek
