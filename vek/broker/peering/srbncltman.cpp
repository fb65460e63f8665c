/*
 * Finds peer brokers by datagram and keeps a channel for each connection made to them. A timer
 * event sends the beacon and arms itself again, while both sockets report to one handler, which
 * filters what it hears and gives the sender's address to the connector. The connector's callbacks
 * then create a channel in the registry and link it, or end it along with its connection.
 * srbncltman_start() sets the address, port and domain that sending and filtering depend on;
 * srbncltman_finish() clears them but leaves the channels alone.
 */
#include <vek/broker/peering/srbncltchn.h>
#include <vek/broker/peering/srbncltman.h>
#include <vek/kernel/platform.h>

namespace vek {

namespace {

constexpr uint32_t beacon_period_ms = 1000;

// Connections

void srbncltman_cbConnect(srbncltman* self, netcnct*, netclt* connection)
{
    // The registry's key is signed, so an address with its top bit set becomes a negative number;
    // a lookup must convert it the same way.
    const auto peer = static_cast<int32_t>(inetaddr_host(&connection->target));
    auto* channel = static_cast<srbncltchn*>(objctreg_create_objct(&self->channels, &peer));
    if (channel) {
        channel->manager = self;
        srbncltchn_netclt_link(channel, connection);
    }
}

void srbncltman_cbAbort(srbncltman* self, netcnct*, netclt* connection)
{
    srbnetchn_end(&self->channels, connection);
}

int srbncltman_cbDisconn(srbncltman* self, netcnct*, netclt* connection)
{
    srbnetchn_end(&self->channels, connection);
    return false;
}

constexpr netcnct_user_ops connector_callbacks{.cbConnect = adapt<srbncltman_cbConnect>,
                                               .cbDisconn = adapt<srbncltman_cbDisconn>,
                                               .cbAbort = adapt<srbncltman_cbAbort>};

// Beacons

void srbncltman_bcasttmr_event(srbncltman* self)
{
    inetaddr everybody;
    inetaddr_set(&everybody, inetaddr_broadcast, self->port);
    // The result is not looked at, since the next beacon follows a second later anyway.
    sock_sendto(&self->own.socket, &self->beacon, sizeof self->beacon, 0, &everybody);
    kernel_timer_arm(&self->beacon_timer);
}

void srbncltman_bcastrcv_event(srbncltman* self, pulshnd* pulse)
{
    // Both sockets share this handler, so the one that has input is found from the pulse handler
    // embedded beside it.
    sock* socket = &owner_of(&BeaconSocket::handler, pulse)->socket;
    Beacon heard{};
    inetaddr sender{};
    if (pulse->arg2 != sock_pulse_input || sock_recvfrom(socket, &heard, sizeof heard, 0, &sender) <= 0)
        return;

    const uint32_t peer = inetaddr_host(&sender);
    // This broker's own broadcasts can come back to it, and without the address check it would
    // connect to itself. The comparison is limited to the 33 bytes of the array, so a domain that
    // arrives without a terminator is not read beyond its end.
    if (peer == 0 || peer == self->address ||
        std::strncmp(heard.domain, self->beacon.domain, sizeof heard.domain) != 0)
        return;
    inetaddr name_server;
    // The sender's port is ignored and this broker's own is used, so the brokers of a domain must
    // all be started with the same port. This point is reached for each matching beacon, also
    // while a connection to that peer already stands.
    inetaddr_set(&name_server, peer, self->port);
    netcnct_install(&self->connector, &name_server, heard.byte_order);
}

int open_socket(BeaconSocket* self, int option, uint32_t host, uint16_t port)
{
    constexpr int on = 1;
    inetaddr address;
    inetaddr_set(&address, host, port);
    // The option is set before binding, because address reuse has no effect on a bind that is
    // already done. A failure may leave the socket half set up; srbncltman_start() then cleans up
    // both.
    const bool opened = sock_startup(&self->socket, SocketType::Datagram, false) >= 0 &&
                        pulshnd_register(&self->handler, self->socket.handle) >= 0 &&
                        sock_setopt(&self->socket, socket_level, option, &on, sizeof on) >= 0 &&
                        sock_bind(&self->socket, &address) >= 0 && sock_inotify(&self->socket) >= 0;
    return opened ? 0 : -1;
}

void forget_domain(srbncltman* self)
{
    // Assigning the whole beacon also zeroes its domain, which srbncltman_start() relies on.
    self->beacon = {.byte_order = static_cast<uint8_t>(platform_getendian())};
    self->address = 0;
    self->port = 0;
}

srbncltman* srbncltman_construct(srbncltman* self)
{
    self->user = {.table = &connector_callbacks, .context = self};
    if (!srbman_registry_init(&self->channels, "srbncltchn") ||
        netcnct_init(&self->connector, &self->user) < 0)
        return nullptr;
    for (BeaconSocket* each : {&self->own, &self->broadcast}) {
        sock_init(&each->socket);
        pulshnd_init(&each->handler, self, adapt<srbncltman_bcastrcv_event>);
    }
    tmr_init(&self->beacon_timer, self, adapt<srbncltman_bcasttmr_event>);
    self->beacon_timer.period = beacon_period_ms;
    forget_domain(self);
    return self;
}

void srbncltman_destruct(srbncltman* self)
{
    // Stops the beacons first, so that none can ask for a new connection while the channels are
    // being ended.
    srbncltman_finish(self);
    for (srbncltchn* channel : elements<srbncltchn>(self->channels.objects))
        srbncltchn_netclt_unlink(channel);
    srbman_registries_term({&self->channels});
    netcnct_term(&self->connector);
}

} // namespace

VEK_CLASS(srbncltman, srbman, .construct = adapt<srbncltman_construct>,
          .destruct = adapt<srbncltman_destruct>);
constinit const objct_ops vspec_srbncltman = objct_table(class_srbncltman);

int srbncltman_init(srbncltman* self, srbsvr* server)
{
    return srbman_init(self, &class_srbncltman, server);
}

void srbncltman_term(srbncltman* self)
{
    destruct(self);
}

int srbncltman_start(srbncltman* self, uint32_t address, uint16_t port, const char* domain)
{
    if (self->own.socket.handle != no_socket)
        return -1;
    if (open_socket(&self->own, socket_broadcast, address, port) < 0 ||
        open_socket(&self->broadcast, socket_reuse_address, inetaddr_broadcast, port) < 0) {
        srbncltman_finish(self);
        return -1;
    }
    self->address = address;
    self->port = port;
    // copy() writes no terminator. At most 32 of the 33 zeroed bytes are filled, so the last
    // remains 0; a domain of 40 characters is sent as its first 32.
    std::string_view(domain).copy(self->beacon.domain, Beacon::longest_domain);
    // Called directly, so the first beacon leaves at once and the timer is armed for the next.
    srbncltman_bcasttmr_event(self);
    return 0;
}

// Also called after half a start, and on destruction of a manager that was never started, so the
// calls here must cope with sockets, handlers and a timer that are not in use.
void srbncltman_finish(srbncltman* self)
{
    for (BeaconSocket* each : {&self->own, &self->broadcast}) {
        pulshnd_unregister(&each->handler);
        sock_close(&each->socket);
    }
    kernel_timer_disarm(&self->beacon_timer);
    forget_domain(self);
}

} // namespace vek
