/*
 * Keeps text in counted blocks that handles share until one of them writes. Assigning clears the
 * string, finds room and then publishes the new bytes. Appending works in place if the string has
 * the only share and enough room; otherwise detach() builds a new block. A block counts one share
 * for each handle with text, and none while it is an empty string's spare buffer. The bytes are
 * written before publish(), which sets the share, the length and the terminator.
 */
#include <vek/objects/str.h>

#include <cstdlib>
#include <cstring>

namespace vek {

constinit const srep srep_null{};

namespace {

/// A block for `capacity` characters that keeps what `old` (or null) holds.
srep* reallocate(srep* old, uint64_t capacity)
{
    // Capacities and lengths are 32-bit, so the largest one accepted is UINT32_MAX - 1. The block
    // gets one more byte for the terminator.
    if (capacity >= UINT32_MAX)
        return nullptr;
    auto* rep = static_cast<srep*>(std::realloc(old, sizeof(srep) + capacity + 1));
    if (rep)
        rep->capacity = static_cast<uint32_t>(capacity);
    return rep;
}

/// Gives an empty string a private buffer for `length` characters.
bool make_room(str* self, uint64_t length)
{
    if (self->rep && self->rep->capacity >= length)
        return true;
    // The string must be empty here: its block then has no other owner, and realloc may move it.
    // If that fails, the old buffer stays in place.
    srep* rep = length < UINT32_MAX ? srep_create(static_cast<uint32_t>(length), self->rep) : nullptr;
    if (rep)
        self->rep = rep;
    return rep;
}

/// Makes the first `length` characters of a private buffer the string's text.
void publish(srep* rep, size_t length)
{
    rep->shares = 1;
    rep->length = static_cast<uint32_t>(length);
    rep->text()[length] = '\0';
}

/// Gives a string that is not empty a new block of its own, holding its text followed by `tail`.
int detach(str* self, std::string_view tail)
{
    const std::string_view head = str_view(self);
    srep* rep = reallocate(nullptr, uint64_t{head.size()} + tail.size());
    if (!rep)
        return -1;
    head.copy(rep->text(), head.size());
    tail.copy(rep->text() + head.size(), tail.size());
    // The capacity asked for was exactly the joined length, so it serves as the length.
    publish(rep, rep->capacity);
    // Only now may the old text go, since `tail` can point into it.
    str_term(self);
    self->rep = rep;
    return 0;
}

int find(const str* self, std::string_view wanted, uint32_t from)
{
    if (!self || from >= str_length(self))
        return -1;
    // An empty `wanted` is found at `from` itself.
    const size_t offset = str_view(self).find(wanted, from);
    return offset == std::string_view::npos ? -1 : static_cast<int>(offset);
}

std::string_view view_of(const char* text)
{
    return text ? text : "";
}

} // namespace

srep* srep_create(uint32_t capacity, srep* old)
{
    srep* rep = reallocate(old, capacity);
    if (rep) {
        rep->shares = 0;
        rep->length = 0;
        rep->text()[0] = '\0';
    }
    return rep;
}

void srep_destroy(srep* rep)
{
    std::free(rep);
}

void str_init(str* self)
{
    self->rep = nullptr;
}

void str_term(str* self)
{
    // Below 1 and not equal to 0, because a spare buffer has no shares and drops to -1; it must be
    // freed too.
    if (srep* rep = std::exchange(self->rep, nullptr); rep && --rep->shares < 1)
        srep_destroy(rep);
}

void str_clear(str* self)
{
    if (str_empty(self))
        return;
    // The last owner keeps the block as its spare buffer, with shares at 0 and the bytes
    // untouched; other owners keep theirs.
    if (--self->rep->shares > 0)
        self->rep = nullptr;
    else
        self->rep->length = 0;
}

void str_swap(str* a, str* b)
{
    std::swap(*a, *b);
}

void str_copy(str* self, const str* source)
{
    if (self->rep == source->rep)
        return;
    // An empty source may hold a spare buffer, which belongs to that one handle and must not gain
    // a second.
    if (str_empty(source))
        return str_clear(self);
    str_term(self);
    self->rep = source->rep;
    ++self->rep->shares;
}

int str_equal(const str* a, const str* b)
{
    return a->rep == b->rep || str_view(a) == str_view(b);
}

int str_assign(str* self, const char* text)
{
    return str_assign_view(self, view_of(text));
}

int str_assign_view(str* self, std::string_view text)
{
    // The text may be part of this very string: clearing leaves its bytes, and its buffer is then large
    // enough.
    str_clear(self);
    if (text.empty())
        return 0;
    if (!make_room(self, text.size()))
        return -1;
    std::memmove(self->rep->text(), text.data(), text.size());
    publish(self->rep, text.size());
    return 0;
}

int str_cat(str* self, const str* tail)
{
    if (!str_empty(self))
        return str_cat_view(self, str_view(tail));
    // Nothing to join, so the tail's block is shared instead of copied.
    str_copy(self, tail);
    return 0;
}

int str_ccat(str* self, const char* tail)
{
    return str_cat_view(self, view_of(tail));
}

int str_cat_view(str* self, std::string_view tail)
{
    if (tail.empty())
        return 0;
    if (str_empty(self))
        return str_assign_view(self, tail);

    srep* rep = self->rep;
    // Length never exceeds capacity, so the subtraction cannot wrap as a sum could. With capacity
    // 10 and length 6, a tail of 4 goes in place, while a tail of 5 gets a new block of exactly
    // 11.
    if (rep->shares != 1 || tail.size() > rep->capacity - rep->length)
        return detach(self, tail);
    tail.copy(rep->text() + rep->length, tail.size());
    publish(rep, rep->length + tail.size());
    return 0;
}

int str_extend(str* self, std::string_view tail)
{
    const uint64_t length = uint64_t{str_length(self)} + tail.size();
    // Grows by half beyond the need: 100 characters plus 20 give a capacity of 180, so the next
    // appends stay in place. If that much cannot be had, str_cat_view() still tries with the exact
    // length.
    if (self->rep && self->rep->shares == 1 && self->rep->capacity < length)
        if (srep* larger = reallocate(self->rep, length + length / 2))
            self->rep = larger;
    return str_cat_view(self, tail);
}

int str_substr(const str* self, str* part, uint32_t position, uint32_t count)
{
    // string_view::substr throws for a position past the end; the limit turns that into an empty
    // part.
    return str_assign_view(part, str_view(self).substr(std::min(position, str_length(self)), count));
}

int str_find(const str* self, const str* wanted, uint32_t from)
{
    return find(self, str_view(wanted), from);
}

int str_cfind(const str* self, const char* wanted, uint32_t from)
{
    return find(self, view_of(wanted), from);
}

int str_findchr(const str* self, char wanted, uint32_t from)
{
    const int offset = find(self, {&wanted, 1}, from);
    // The view excludes the terminator, so a search for NUL that finds nothing inside gives the
    // length: in "abc" from 1 the answer is 3, but from 3 it is -1.
    const bool finds_terminator = offset < 0 && wanted == '\0' && self && from < str_length(self);
    return finds_terminator ? static_cast<int>(str_length(self)) : offset;
}

int str_setchar(str* self, uint32_t index, char character)
{
    // Detaching with an empty tail makes a private copy, so the other owners do not see the
    // change.
    if (index >= str_length(self) || (self->rep->shares != 1 && detach(self, {}) < 0))
        return -1;
    self->rep->text()[index] = character;
    return 0;
}

int srep_push(const srep* rep, serport* port)
{
    // An empty string sends its length alone, so the text of srep_null, which has none, is not
    // read.
    const bufseg segments[] = {segment(&rep->length, sizeof rep->length), segment(rep->text(), rep->length)};
    return ops(port).push(port, segments, rep->length ? 2 : 1);
}

int str_push(const str* value, serport* port)
{
    return srep_push(str_empty(value) ? &srep_null : value->rep, port);
}

int str_pull(str* value, serport* port)
{
    str_clear(value);
    uint32_t length = 0;
    if (dword_pull(&length, port) < 0)
        return -1;
    if (length == 0)
        return 0;
    // The length comes from the wire, so the port is asked about it before memory is taken. Until
    // publish() runs the length stays 0, which leaves the string empty if the pull fails halfway.
    if (!serport_holds(port, length, 1) || !make_room(value, length) ||
        serport_pull(port, value->rep->text(), length) < 0)
        return -1;
    publish(value->rep, length);
    return 0;
}

VEK_WIRE_ARRAYS(str, str);

} // namespace vek
