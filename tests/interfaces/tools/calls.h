// Calls as text, so that what has happened can be compared with what should have: "select(2, b)".
#pragma once

#include <vek/data/text.h>

#include <sstream>
#include <vector>

namespace vek::test {

using Calls = std::vector<std::string>;

/// A value in its text form. A pointer stands for what it points at.
template <class T>
std::string shown(const T& value)
{
    Str text;
    if constexpr (std::is_pointer_v<T> && std::is_class_v<std::remove_pointer_t<T>>)
        return shown(*value);
    else if constexpr (std::is_base_of_v<str, T>)
        text = value;
    else if constexpr (std::is_base_of_v<strpair, T>)
        strpair_to_str(&text, &value);
    else if constexpr (std::is_base_of_v<mstr, T>)
        mstr_to_str(&text, &value);
    else if constexpr (std::is_base_of_v<mstrpair, T>)
        mstrpair_to_str(&text, &value);
    else if constexpr (std::is_base_of_v<mrcrd, T>)
        mrcrd_to_str(&text, &value);
    else if constexpr (std::is_same_v<dpair, T>)
        return shown(value.first) + ':' + shown(value.second);
    else
        return (std::ostringstream() << value).str();
    return str_text(&text);
}

std::string call(const std::string& name, const auto&... arguments)
{
    std::string list;
    ((list += ", " + shown(arguments)), ...);
    return name + '(' + list.erase(0, 2) + ')';
}

inline Mstr strings(const Str& text)
{
    Mstr array;
    str_to_mstr(&text, &array);
    return array;
}

} // namespace vek::test
