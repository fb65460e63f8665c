// Numbers as text, and doubles as integers.
//
// Configuration files, records and traces must read the same on every machine, so nothing here depends on
// the locale or on the width of `long`. Readers are lenient like the C library's: white space and a sign may
// lead, reading stops at the first character that does not fit, and a text without digits is 0.
#pragma once

#include <algorithm>
#include <charconv>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>
#include <string_view>

namespace vek {

/// The text of one number, held by value.
struct NumberText {
    char text[384];
    uint32_t length;

    const char* c_str() const { return text; }
    operator std::string_view() const { return {text, length}; }
};

/// Lower-case digits in a radix from 2 to 36. Only radix 10 has a minus sign; the others show the bits.
NumberText format_int32(int32_t value, int radix = 10);
NumberText format_int64(int64_t value, int radix = 10);
NumberText format_unsigned(uint64_t value, int radix = 10);

/// Like "%.*e", "%.*f" or "%.*g", for a precision up to 60. An exponent has three digits.
NumberText format_double(double value, int precision = 16,
                         std::chars_format format = std::chars_format::scientific);

/// Eight upper-case hexadecimal digits, or sixteen where eight are too few.
NumberText format_handle(uint64_t value);
NumberText format_pointer(const void* value);

/// Base 0 takes "0x" for hexadecimal and a leading 0 for octal. A number out of range saturates. The unsigned
/// readers take a minus sign as negation, so "-1" is the largest value. `end` receives the first unread
/// character.
int32_t parse_int32(const char* text, int base, const char** end = nullptr);
uint32_t parse_uint32(const char* text, int base, const char** end = nullptr);
int64_t parse_int64(const char* text, int base, const char** end = nullptr);
uint64_t parse_uint64(const char* text, int base, const char** end = nullptr);
double parse_double(const char* text, const char** end = nullptr);

/// Truncates towards zero. A value out of range gives the nearest end, NaN gives 0.
template <std::integral Int>
constexpr Int saturate(double value)
{
    using Limits = std::numeric_limits<Int>;
    if (value >= static_cast<double>(Limits::max()))
        return Limits::max();
    if (value <= static_cast<double>(Limits::min()))
        return Limits::min();
    return value == value ? static_cast<Int>(value) : 0;
}

/// Equal, or closer than the rounding of the larger. NaN equals nothing.
inline bool nearly_equal(double a, double b)
{
    return a == b ||
           std::abs(a - b) < std::max(std::abs(a), std::abs(b)) * std::numeric_limits<double>::epsilon();
}

} // namespace vek
