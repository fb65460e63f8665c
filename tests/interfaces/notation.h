// Values as short texts, so that a test's table can say "gotoabs(1.5;2)" and be compared with what arrived.
//
// A semicolon parts values, a colon the members of one, and a comma the elements of an array. A table is its
// definition, "=" and its records: "n:int16={5}{6}".
#pragma once

#include <vek/data/mrcrd.h>
#include <vek/data/types.h>
#include <vek/interfaces/devices/touch.h>

#include <sstream>
#include <vector>

namespace vek::test {

using Texts = std::vector<std::string>;

Texts split(const std::string& text, char separator);
std::string join(const Texts& texts, char separator);

#define VEK_NOTATION(T)                                                                                      \
    void parse(const std::string& text, T* value);                                                           \
    std::string show(T const& value)

VEK_NOTATION(void*); ///< as a decimal number
VEK_NOTATION(std::string);
VEK_NOTATION(str);
VEK_NOTATION(strpair);
VEK_NOTATION(mstr);
VEK_NOTATION(mstrpair);
VEK_NOTATION(mrcrd);
VEK_NOTATION(dpair);
VEK_NOTATION(dpnt);
VEK_NOTATION(drect);
VEK_NOTATION(ymddate);
VEK_NOTATION(hmstime);
VEK_NOTATION(itouchframeKeyState);
#undef VEK_NOTATION

template <class T>
concept Number = std::is_arithmetic_v<T>;

template <Number T>
void parse(const std::string& text, T* value)
{
    *value = static_cast<T>(std::stod(text));
}

template <Number T>
std::string show(T value)
{
    return (std::ostringstream() << +value).str();
}

/// The same as show(), but a table without records is nothing, whatever its definition.
template <class T>
std::string show_data(const T& value)
{
    if constexpr (std::is_base_of_v<mrcrd, T>)
        return value.empty() ? "" : show(value);
    else
        return show(value);
}

template <class T>
Owned<T> parsed(const std::string& text)
{
    Owned<T> value{};
    parse(text, static_cast<T*>(&value));
    return value;
}

} // namespace vek::test
