/*
 * Converts pairs of strings to and from "first:second" and moves them over the wire, first half
 * first. Both parsers end in strpair_from_view(), and the text form is built by strpair_write().
 */
#include <vek/objects/strpair.h>

namespace vek {

int strpair_from_str(strpair* self, const str* text)
{
    return strpair_from_view(self, str_view(text));
}

int strpair_from_view(strpair* self, std::string_view text)
{
    const size_t colon = text.find(':');
    // "a:b" passes; "ab" has no colon, and in "a:b:c" the first is at 1 and the last at 3. A lone
    // ":" gives two empty halves.
    if (colon == text.npos || colon != text.rfind(':'))
        return -1;

    // Filled aside and swapped in at the end, so a failure on the second half leaves the pair
    // unchanged.
    Strpair halves;
    if (str_assign_view(&halves.first, text.substr(0, colon)) < 0 ||
        str_assign_view(&halves.second, text.substr(colon + 1)) < 0)
        return -1;
    Value<strpair>::swap(self, &halves);
    return 0;
}

int strpair_tostr(const strpair* self, str* text)
{
    return str_build(text, [&](std::string& out) { strpair_write(self, out); });
}

void strpair_write(const strpair* self, std::string& text)
{
    text.append(str_view(&self->first)).append(":").append(str_view(&self->second));
}

int strpair_push(const strpair* value, serport* port)
{
    return push_values(port, &value->first, &value->second) < 0 ? -1 : 0;
}

int strpair_pull(strpair* value, serport* port)
{
    return pull_values(port, &value->first, &value->second);
}

VEK_WIRE_ARRAYS(strpair, strpair);

} // namespace vek
