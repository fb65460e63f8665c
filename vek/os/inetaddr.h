// IPv4 addresses. Inside an `inetaddr` they are in network byte order; as plain numbers, in host byte order.
#pragma once

#include <array>
#include <cstdint>

namespace vek {

/// Has the layout of the system's socket address.
struct inetaddr {
    uint16_t family;
    uint16_t port;
    uint32_t host;
    uint8_t padding[8];

    friend bool operator==(const inetaddr&, const inetaddr&) = default;
};

inline constexpr uint32_t inetaddr_loopback = 0x7F000001;
inline constexpr uint32_t inetaddr_broadcast = 0xFFFFFFFF;

void inetaddr_set(inetaddr* self, uint32_t host, uint16_t port);

/// The same from dotted text. 0, or -1 with nothing changed if that is no address.
int inetaddr_sets(inetaddr* self, const char* dotted, uint16_t port);

uint32_t inetaddr_host(const inetaddr* self);
uint16_t inetaddr_port(const inetaddr* self);

/// The host as terminated, dotted text.
std::array<char, sizeof "255.255.255.255"> inetaddr_text(const inetaddr* self);

/// The address of this machine's first interface that is up and is not the loopback; else the loopback's.
uint32_t inetaddr_first_host();

} // namespace vek
