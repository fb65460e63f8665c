/*
 * Turns values into short texts and back, so that calls and data can be written in a table and
 * compared as strings. split() and join() take lists apart and put them together. The parse() and
 * show() overloads use them for plain structures, and hand other types to the library's own
 * conversions to and from str. A parse() writes through a pointer into a value that the caller has
 * made.
 */
#include "notation.h"

#include <vek/data/text.h>

#include <data/samples.h>

namespace vek::test {

namespace {

// The comma fold runs from left to right, so "1:-2" gives 1 to the first member and -2 to the
// second. Too few parts make at() throw; surplus ones are ignored.
void parse_members(const std::string& text, auto&... members)
{
    const Texts parts = split(text, ':');
    size_t next = 0;
    (parse(parts.at(next++), &members), ...);
}

std::string show_members(const auto&... members)
{
    return join({show(members)...}, ':');
}

template <class T>
void parse_by(int (*reader)(const str*, T*), const Str& text, T* value)
{
    // A failed conversion is reported with its text, but the test goes on with whatever the value
    // then holds.
    EXPECT_EQ(reader(&text, value), 0) << str_text(&text);
}

template <class T>
std::string show_by(int (*writer)(str*, const T*), const T& value)
{
    Str text;
    EXPECT_EQ(writer(&text, &value), 0);
    return show(text);
}

} // namespace

Texts split(const std::string& text, char separator)
{
    // Starting with one part makes an empty text one empty part, and "i;" the two parts "i" and
    // "".
    Texts parts(1);
    for (const char character : text) {
        if (character == separator)
            parts.emplace_back();
        else
            parts.back() += character;
    }
    return parts;
}

std::string join(const Texts& texts, char separator)
{
    std::string all;
    for (const std::string& text : texts)
        all += separator + text;
    // Each text brought a separator with it, so the first one is cut off. With no texts there is
    // nothing to cut, and erase() allows that.
    return all.erase(0, 1);
}

// clang-format off
void parse(const std::string& text, void** value) { *value = reinterpret_cast<void*>(std::stoull(text)); }
void parse(const std::string& text, std::string* value) { *value = text; }
void parse(const std::string& text, str* value) { str_assign_view(value, text); }
void parse(const std::string& text, strpair* value) { parse_members(text, value->first, value->second); }
void parse(const std::string& text, mstr* value) { parse_by(str_to_mstr, text, value); }
void parse(const std::string& text, mstrpair* value) { parse_by(str_to_mstrpair, text, value); }
void parse(const std::string& text, dpair* value) { parse_members(text, value->first, value->second); }
void parse(const std::string& text, dpnt* value) { parse_members(text, value->x, value->y); }
void parse(const std::string& text, drect* value) { parse_by(str_to_drect, text, value); }
void parse(const std::string& text, ymddate* value) { parse_by(str_to_ymddate, text, value); }
void parse(const std::string& text, hmstime* value) { parse_by(str_to_hmstime, text, value); }
void parse(const std::string& text, itouchframeKeyState* value) { parse_members(text, value->key, value->pressed); }

std::string show(void* const& value) { return std::to_string(reinterpret_cast<uintptr_t>(value)); }
std::string show(const std::string& value) { return value; }
std::string show(const str& value) { return str_text(&value); }
std::string show(const strpair& value) { return show_members(value.first, value.second); }
std::string show(const mstr& value) { return show_by(mstr_to_str, value); }
std::string show(const mstrpair& value) { return show_by(mstrpair_to_str, value); }
std::string show(const dpair& value) { return show_members(value.first, value.second); }
std::string show(const dpnt& value) { return show_members(value.x, value.y); }
std::string show(const drect& value) { return show_members(value.left, value.top, value.right, value.bottom); }
std::string show(const ymddate& value) { return show_by(ymddate_to_str, value); }
std::string show(const hmstime& value) { return show_by(hmstime_to_str, value); }
std::string show(const itouchframeKeyState& value) { return show_members(value.key, value.pressed); }
// clang-format on

void parse(const std::string& text, mrcrd* value)
{
    // "n:int16={5}{6}" gives the definition "n:int16" and the records "{5}{6}". Without "=" at(1)
    // throws, while "x:int32=" is a table with no records.
    const Texts parts = split(text, '=');
    const Mrcrd table = table_of(parts.at(0), parts.at(1));
    mrcrd_copy(value, &table);
}

std::string show(const mrcrd& value)
{
    return text_of(value.dscr) + "=" + text_of(value);
}

} // namespace vek::test
