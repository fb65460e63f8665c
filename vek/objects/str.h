// The framework's string: one word that points at shared, counted, copy-on-write text.
//
// Copying shares; only a write copies. An empty string is a null handle, or one that has kept its buffer for
// the next assignment. Strings are compared by length and bytes. Unless a function says otherwise, -1 means
// that memory ran out.
#pragma once

#include <vek/objects/scope.h>
#include <vek/objects/serport.h>
#include <vek/objects/value.h>

#include <string>
#include <string_view>

namespace vek {

/// Followed in its block by `capacity` + 1 bytes of text. With no shares it is one empty string's spare
/// buffer.
struct srep {
    int32_t shares;
    uint32_t capacity;
    uint32_t length;

    char* text() { return reinterpret_cast<char*>(this + 1); }
    const char* text() const { return reinterpret_cast<const char*>(this + 1); }
};

/// Stands in for an empty string that is pushed. It has no text.
extern const srep srep_null;

/// An empty representation of that capacity, reusing `old` (or null). On failure null, and `old` stays valid.
srep* srep_create(uint32_t capacity, srep* old);
void srep_destroy(srep* rep);
int srep_push(const srep* rep, serport* port);

struct str {
    srep* rep;
};

inline uint32_t str_length(const str* self)
{
    return self->rep ? self->rep->length : 0;
}

inline bool str_empty(const str* self)
{
    return str_length(self) == 0;
}

/// The terminated text, valid until the string changes. Never null.
inline const char* str_text(const str* self)
{
    return str_empty(self) ? "" : self->rep->text();
}

inline std::string_view str_view(const str* self)
{
    return {str_text(self), str_length(self)};
}

void str_init(str* self);
void str_term(str* self);
void str_clear(str* self);
void str_swap(str* a, str* b);
void str_copy(str* self, const str* source);
int str_equal(const str* a, const str* b);

/// Sets the text; null is the empty text. On failure the string is empty.
int str_assign(str* self, const char* text);
int str_assign_view(str* self, std::string_view text);

/// Append. On failure the string is unchanged.
int str_cat(str* self, const str* tail);
int str_ccat(str* self, const char* tail);
int str_cat_view(str* self, std::string_view tail);

/// Appends and leaves room to spare, for a long text that is written piece by piece. `tail` lies elsewhere.
int str_extend(str* self, std::string_view tail);

/// Gives `part` at most `count` characters from `position` on. On failure `part` is empty.
int str_substr(const str* self, str* part, uint32_t position, uint32_t count);

/// The offset of the first occurrence at or after `from`, or -1. Always -1 unless `from` is inside the
/// string.
int str_find(const str* self, const str* wanted, uint32_t from);
int str_cfind(const str* self, const char* wanted, uint32_t from);
int str_findchr(const str* self, char wanted, uint32_t from);

/// Overwrites one character. -1, and no change, also for an index outside the string.
int str_setchar(str* self, uint32_t index, char character);

/// On the wire: a 32-bit length and that many bytes. After a failed pull the string is empty.
// Declares str_push, str_pull, str_pushv, str_pullv.
VEK_DECLARE_WIRE(str, str);

template <>
struct Wire<str> : ElementWire<str, str_push, str_pull, sizeof(uint32_t)> {};

template <>
struct Value<str> : HandleValue<str, str_init, str_term, str_clear, str_copy, str_swap> {
    static bool equal(const str* a, const str* b) { return str_equal(a, b); }
    static size_t hash(const str* self) { return std::hash<std::string_view>{}(str_view(self)); }
};

/// A string that looks after itself. Made from a text, it is empty if memory has run out.
struct Str : Holder<str> {
    using Holder::Holder;
    Str(const char* text) { str_assign(this, text); }
    Str(std::string_view text) { str_assign_view(this, text); }
    Str(const std::string& text) { str_assign_view(this, text); }
};

template <>
struct Wire<Str> : Wire<str> {};

/// Sets the string to what `write` (std::string&) puts together, in time linear in its length.
/// On failure the string is unchanged.
int str_build(str* self, auto&& write)
{
    return catch_no_memory([&] {
        std::string text;
        write(text);
        Str built;
        if (str_assign_view(&built, text) < 0)
            return -1;
        str_swap(self, &built);
        return 0;
    });
}

} // namespace vek
