// Byte swaps, for the fields of a peer that announces another byte order than platform_getendian().
#pragma once

#include <cstdint>

namespace vek {

uint16_t endian_conv16(uint16_t value);
uint32_t endian_conv32(uint32_t value);

} // namespace vek
