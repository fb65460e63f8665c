/*
 * Fills eight 16-bit words with random bytes, fixes the version and variant bits in two of them,
 * and prints the result as hexadecimal groups.
 */
#include <vek/os/uuid.h>

#include <cstdio>

#include <unistd.h>

namespace vek {

int uuid_create(str* text)
{
    constexpr uint16_t version_mask = 0xF000, version_random = 0x4000;
    constexpr uint16_t variant_mask = 0xC000, variant_standard = 0x8000;

    uint16_t words[8];
    if (getentropy(words, sizeof words) < 0)
        return -1;
    // A random 0xABCD becomes 0x4BCD here, and 0xFFFF becomes 0xBFFF on the next line.
    words[3] = (words[3] & ~version_mask) | version_random;
    words[4] = (words[4] & ~variant_mask) | variant_standard;

    char digits[sizeof "01234567-89ab-cdef-0123-456789abcdef"];
    std::snprintf(digits, sizeof digits, "%04x%04x-%04x-%04x-%04x-%04x%04x%04x", words[0], words[1], words[2],
                  words[3], words[4], words[5], words[6], words[7]);
    return str_assign(text, digits);
}

} // namespace vek
