#include <vek/data/text.h>
#include <vek/data/traits.h>

#include <array>
#include <cstring>

namespace vek {

namespace {

constexpr int decimal = 10;
constexpr int base_by_prefix = 0;

/// A narrow integer keeps the low bits of a 32-bit one.
template <class Number>
Number parse(const char* text, int base)
{
    if constexpr (std::is_floating_point_v<Number>)
        return parse_double(text);
    else if constexpr (sizeof(Number) == sizeof(int64_t))
        return std::is_signed_v<Number> ? parse_int64(text, base) : parse_uint64(text, base);
    else
        return std::is_signed_v<Number> ? parse_int32(text, base) : parse_uint32(text, base);
}

/// As wide as ptr_to_str() writes it. A negative number stays within 32 bits, like every unsigned one.
void* parse_pointer(const char* text)
{
    const bool negative = parse_int64(text, base_by_prefix) < 0;
    return reinterpret_cast<void*>(negative ? parse_uint32(text, base_by_prefix)
                                            : parse_uint64(text, base_by_prefix));
}

template <class Number>
NumberText format(Number value, int radix = decimal)
{
    if constexpr (std::is_floating_point_v<Number>)
        return format_double(value);
    else if constexpr (std::is_unsigned_v<Number>)
        return format_unsigned(value, radix);
    else if constexpr (sizeof(Number) == sizeof(int64_t))
        return format_int64(value, radix);
    else
        return format_int32(value, radix);
}

template <class... Number>
int write_numbers(str* text, Number... numbers)
{
    std::array<char, sizeof...(Number) * sizeof "-1.0000000000000000e+000"> line;
    char* end = line.data();
    for (const NumberText& number : {format(numbers)...}) {
        end = std::copy_n(number.text, number.length, end);
        *end++ = ':';
    }
    return str_assign_view(text, {line.data(), end - 1});
}

template <class... Number>
int read_numbers(const str* text, Number&... numbers)
{
    std::array<const char*, sizeof...(Number)> starts{str_text(text)};
    for (size_t i = 1; i < starts.size(); ++i) {
        const char* colon = std::strchr(starts[i - 1], ':');
        if (!colon)
            return -1;
        starts[i] = colon + 1;
    }
    auto start = starts.begin();
    ((numbers = parse<Number>(*start++, decimal)), ...);
    return 0;
}

/// Passes a writer's result on, and leaves no stale text behind a failure.
int or_empty(str* text, int result)
{
    if (result < 0)
        str_clear(text);
    return result;
}

} // namespace

/// The writer and the reader of a type that is neither a number nor a string.
template <class T>
struct CompoundText;

// clang-format off
#define VEK_INTEGER_TEXT(name)                                                                               \
    int name##_to_str(str* text, name##_t value, int radix) { return str_assign_view(text, format(value, radix)); } \
    static_assert(true)

#define VEK_COMPOUND(T)                                                                                      \
    template <>                                                                                              \
    struct CompoundText<T> {                                                                                 \
        static constexpr auto write = T##_to_str;                                                            \
        static constexpr auto read = str_to_##T;                                                             \
    }

/// A value written as these members of `value`, with colons between them.
#define VEK_NUMBERS_TEXT(T, ...)                                                                             \
    int T##_to_str(str* text, const T* value) { return write_numbers(text, __VA_ARGS__); }                   \
    int str_to_##T(const str* text, T* value) { return read_numbers(text, __VA_ARGS__); }                    \
    VEK_COMPOUND(T)

/// A value made of strings, which brings its own text form.
#define VEK_STRINGS_TEXT(T)                                                                                  \
    int T##_to_str(str* text, const T* value) { return or_empty(text, T##_tostr(value, text)); }             \
    int str_to_##T(const str* text, T* value) { return T##_from_str(value, text); }                          \
    VEK_COMPOUND(T)
// clang-format on

VEK_INTEGER_TEXT(int8);
VEK_INTEGER_TEXT(int16);
VEK_INTEGER_TEXT(int32);
VEK_INTEGER_TEXT(int64);
VEK_INTEGER_TEXT(uint8);
VEK_INTEGER_TEXT(uint16);
VEK_INTEGER_TEXT(uint32);
VEK_INTEGER_TEXT(uint64);

VEK_NUMBERS_TEXT(lpnt, value->x, value->y);
VEK_NUMBERS_TEXT(dpnt, value->x, value->y);
VEK_NUMBERS_TEXT(lrect, value->left, value->top, value->right, value->bottom);
VEK_NUMBERS_TEXT(drect, value->left, value->top, value->right, value->bottom);
VEK_NUMBERS_TEXT(spair, value->first, value->second);
VEK_NUMBERS_TEXT(lpair, value->first, value->second);
VEK_NUMBERS_TEXT(rgb24, value->red, value->green, value->blue);
VEK_NUMBERS_TEXT(ymddate, value->year, value->month, value->day);
VEK_NUMBERS_TEXT(hmstime, value->hour, value->minute, value->second);

VEK_STRINGS_TEXT(strpair);
VEK_STRINGS_TEXT(mstr);
VEK_STRINGS_TEXT(mstrpair);

VEK_COMPOUND(dpair);
VEK_COMPOUND(mrcrd);

int bool_to_str(str* text, bool32 value)
{
    return write_numbers(text, value);
}

int double_to_str(str* text, double value)
{
    return write_numbers(text, value);
}

int ptr_to_str(str* text, const void* value)
{
    char line[sizeof "0x" + 2 * sizeof value] = "0x";
    return str_assign(text, std::strcat(line, format_pointer(value).c_str()));
}

int dpair_to_str(str* text, const dpair* value)
{
    return write_numbers(text, value->first, value->second);
}

int str_to_dpair(const str* text, dpair* value)
{
    const char* separator = nullptr;
    value->first = parse_double(str_text(text), &separator);
    value->second = *separator ? parse_double(separator + 1) : 0.0;
    return 0;
}

template <class T>
int Traits<T>::to_text([[maybe_unused]] str* text, [[maybe_unused]] const Type* value)
{
    if constexpr (OneOf<T, image>) {
        return -1;
    } else if constexpr (OneOf<T, str>) {
        str_copy(text, value);
        return 0;
    } else if constexpr (OneOf<T, void*>) {
        return ptr_to_str(text, *value);
    } else if constexpr (std::is_arithmetic_v<Type>) {
        return str_assign_view(text, format(*value));
    } else {
        return CompoundText<T>::write(text, value);
    }
}

template <class T>
int Traits<T>::from_text([[maybe_unused]] const str* text, [[maybe_unused]] Type* value)
{
    if constexpr (OneOf<T, image>)
        return -1;
    else if constexpr (OneOf<T, str>)
        str_copy(value, text);
    else if constexpr (OneOf<T, void*>)
        *value = parse_pointer(str_text(text));
    else if constexpr (OneOf<T, Bool>)
        *value = parse_int32(str_text(text), decimal);
    else if constexpr (std::is_arithmetic_v<T>)
        *value = parse<T>(str_text(text), base_by_prefix);
    else
        return CompoundText<T>::read(text, value);
    return 0;
}

#define VEK_INSTANTIATE(Name, name, T)                                                                       \
    template int Traits<T>::to_text(str*, const Type*);                                                      \
    template int Traits<T>::from_text(const str*, Type*);
VEK_FIELD_TYPES(VEK_INSTANTIATE)

} // namespace vek
