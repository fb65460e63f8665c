/*
 * Swaps the byte order of 16-bit and 32-bit values: 0x1234 becomes 0x3412.
 */
#include <vek/kernel/endian.h>

namespace vek {

uint16_t endian_conv16(uint16_t value)
{
    return __builtin_bswap16(value);
}

uint32_t endian_conv32(uint32_t value)
{
    return __builtin_bswap32(value);
}

} // namespace vek
