// The name client: the half of peering that asks. It broadcasts a beacon every second, and connects to the
// name server of every broker whose beacon names the same domain.
//
// A connection that ends is not retried: the peer's next beacon, if it still lives, brings a new one.
#pragma once

#include <vek/broker/server/srbman.h>
#include <vek/transport/netcnct.h>

namespace vek {

/// As it is sent.
struct Beacon {
    static constexpr size_t longest_domain = 32;

    uint8_t byte_order;
    char domain[longest_domain + 1];
};

/// A datagram socket on which beacons arrive.
struct BeaconSocket {
    sock socket;
    pulshnd handler;
};

struct srbncltman : srbman {
    objctreg channels;
    netcnct_user user;
    netcnct connector;
    BeaconSocket own;       ///< bound to this broker's address, which its beacons must bear
    BeaconSocket broadcast; ///< a socket that is bound to a host's address hears no broadcast
    tmr beacon_timer;
    Beacon beacon;
    uint32_t address;
    uint16_t port;
};

VEK_DECLARE_CLASS(srbncltman, objct_ops);

/// Constructs the manager, which does nothing until it is started. 0 or -1.
int srbncltman_init(srbncltman* self, srbsvr* server);

/// Prints how many channels are left, and ends them.
void srbncltman_term(srbncltman* self);

/// Begins to send and hear beacons. A longer domain is cut. 0, or -1 with nothing changed.
int srbncltman_start(srbncltman* self, uint32_t address, uint16_t port, const char* domain);

/// Stops the beacons. The connections stay.
void srbncltman_finish(srbncltman* self);

} // namespace vek
