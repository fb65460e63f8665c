// The frame in which a message travels between machines: this header, then the payload of a data frame.
#pragma once

#include <vek/kernel/endian.h>

#include <bit>

namespace vek {

enum class FrameType : uint16_t { KeepAlive = 0, Data = 1 };

/// A frame of any type but Data is a bare header, whatever its length says.
struct [[gnu::packed]] FrameHeader {
    static_assert(std::endian::native == std::endian::little);

    uint16_t big_endian_type;
    uint32_t big_endian_length;

    static FrameHeader of(FrameType type, uint32_t length)
    {
        return {endian_conv16(static_cast<uint16_t>(type)), endian_conv32(length)};
    }

    FrameType type() const { return FrameType{endian_conv16(big_endian_type)}; }
    uint32_t length() const { return endian_conv32(big_endian_length); }
};

} // namespace vek
