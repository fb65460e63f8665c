/*
 * Converts IPv4 addresses between host numbers, dotted text and the network order kept in the
 * structure, and looks up an address for this machine. Byte order is swapped here alone, so
 * callers work with host order.
 */
#include <vek/objects/scope.h>
#include <vek/os/inetaddr.h>

#include <cstring>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>

namespace vek {

// The padding is zeroed as well, which matters because operator== compares it.
void inetaddr_set(inetaddr* self, uint32_t host, uint16_t port)
{
    *self = {.family = AF_INET, .port = htons(port), .host = htonl(host)};
}

int inetaddr_sets(inetaddr* self, const char* dotted, uint16_t port)
{
    const in_addr_t host = inet_addr(dotted);
    // inet_addr gives the same value for an error and for the broadcast address, so the text has
    // to decide.
    if (host == INADDR_NONE && std::strcmp(dotted, "255.255.255.255") != 0)
        return -1;
    inetaddr_set(self, ntohl(host), port);
    return 0;
}

uint32_t inetaddr_host(const inetaddr* self)
{
    return ntohl(self->host);
}

uint16_t inetaddr_port(const inetaddr* self)
{
    return ntohs(self->port);
}

std::array<char, INET_ADDRSTRLEN> inetaddr_text(const inetaddr* self)
{
    std::array<char, INET_ADDRSTRLEN> text{};
    inet_ntop(AF_INET, &self->host, text.data(), text.size());
    return text;
}

uint32_t inetaddr_first_host()
{
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) < 0)
        return inetaddr_loopback;
    const ScopeExit release([&] { freeifaddrs(interfaces); });

    for (const ifaddrs* each = interfaces; each; each = each->ifa_next) {
        // True only with the up flag set and the loopback flag clear.
        const bool usable = (each->ifa_flags & (IFF_UP | IFF_LOOPBACK)) == IFF_UP;
        // An interface may be listed without an address.
        if (usable && each->ifa_addr && each->ifa_addr->sa_family == AF_INET)
            return ntohl(reinterpret_cast<const sockaddr_in*>(each->ifa_addr)->sin_addr.s_addr);
    }
    return inetaddr_loopback;
}

} // namespace vek
