#include <vek/objects/number.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vek {

namespace {

constexpr int largest_precision = 60;

locale_t c_locale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", nullptr);
    return locale;
}

NumberText to_text(auto value, auto... how)
{
    NumberText number;
    char* end = std::to_chars(number.text, std::end(number.text) - 2, value, how...).ptr;
    *end = '\0';
    number.length = static_cast<uint32_t>(end - number.text);
    return number;
}

template <class Int>
NumberText integer_text(Int value, int radix)
{
    radix = std::clamp(radix, 2, 36);
    return radix == 10 ? to_text(value, radix) : to_text(std::make_unsigned_t<Int>(value), radix);
}

} // namespace

NumberText format_int32(int32_t value, int radix)
{
    return integer_text(value, radix);
}

NumberText format_int64(int64_t value, int radix)
{
    return integer_text(value, radix);
}

NumberText format_unsigned(uint64_t value, int radix)
{
    return integer_text(value, radix);
}

NumberText format_double(double value, int precision, std::chars_format format)
{
    // A NaN's sign depends on the processor, so it is not shown.
    NumberText number =
        to_text(std::isnan(value) ? std::abs(value) : value, format, std::min(precision, largest_precision));

    constexpr size_t short_exponent = sizeof "e+00" - 1;
    if (char* exponent = std::strchr(number.text, 'e'); exponent && std::strlen(exponent) == short_exponent) {
        char* digits = exponent + 2;
        std::memmove(digits + 1, digits, sizeof "00");
        *digits = '0';
        ++number.length;
    }
    return number;
}

NumberText format_handle(uint64_t value)
{
    NumberText number;
    number.length = std::snprintf(number.text, sizeof number.text, "%0*llX", value > UINT32_MAX ? 16 : 8,
                                  static_cast<unsigned long long>(value));
    return number;
}

NumberText format_pointer(const void* value)
{
    return format_handle(reinterpret_cast<uintptr_t>(value));
}

int32_t parse_int32(const char* text, int base, const char** end)
{
    return static_cast<int32_t>(std::clamp<int64_t>(parse_int64(text, base, end), INT32_MIN, INT32_MAX));
}

uint32_t parse_uint32(const char* text, int base, const char** end)
{
    const int64_t value = parse_int64(text, base, end);
    return value > UINT32_MAX || value < -int64_t{UINT32_MAX} ? UINT32_MAX : static_cast<uint32_t>(value);
}

int64_t parse_int64(const char* text, int base, const char** end)
{
    return strtoll_l(text, const_cast<char**>(end), base, c_locale());
}

uint64_t parse_uint64(const char* text, int base, const char** end)
{
    return strtoull_l(text, const_cast<char**>(end), base, c_locale());
}

double parse_double(const char* text, const char** end)
{
    return strtod_l(text, const_cast<char**>(end), c_locale());
}

} // namespace vek
