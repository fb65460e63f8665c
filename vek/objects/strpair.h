// A pair of strings, written as "first:second". Nothing is escaped, so neither may hold a colon.
#pragma once

#include <vek/objects/str.h>

namespace vek {

using strpair = Pair<str>;

/// Read a text with exactly one colon. Otherwise, or when memory runs out, -1 with the pair unchanged.
int strpair_from_str(strpair* self, const str* text);
int strpair_from_view(strpair* self, std::string_view text);

/// 0, or -1 with `text` unchanged when memory runs out.
int strpair_tostr(const strpair* self, str* text);

/// Appends the text form; for use inside str_build().
void strpair_write(const strpair* self, std::string& text);

// Declares strpair_push, strpair_pull, strpair_pushv, strpair_pullv.
VEK_DECLARE_WIRE(strpair, strpair);

template <>
struct Wire<strpair> : ElementWire<strpair, strpair_push, strpair_pull, 2 * Wire<str>::least_size> {};

/// A pair that looks after itself.
struct Strpair : Holder<strpair> {
    using Holder::Holder;

    Strpair(const Str& first_text, const Str& second_text)
    {
        str_copy(&first, &first_text);
        str_copy(&second, &second_text);
    }
};

template <>
struct Wire<Strpair> : Wire<strpair> {};

} // namespace vek
