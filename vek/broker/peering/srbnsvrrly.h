// The relay that offers a server of this machine to one peer, which has searched for it.
//
//     Down -> Registering -> Registered -> Unregistering -> Down, and released
//              Register                     Unregister
//
// While it is registered it passes the peer's installation steps to the server and the answers back. It
// unregisters when the peer's last server proxy has gone, when the server has, or when the peer says that
// nobody there wants the server any more and it is not in use.
#pragma once

#include <vek/broker/server/srbrly.h>

namespace vek {

struct srbnsvrman;

struct srbnsvrrly : srbrly {
    enum class State : uint16_t { Down, Registering, Unregistering, Registered };

    srbnsvrman* manager;
    State state;
    uint32_t init_count;     ///< inits that the server has granted, less the terms that it has confirmed
    uint32_t terms_owed;     ///< inits that the server was sent, less the terms that it was sent
    uint32_t active_clients; ///< kept by the clients themselves
};

VEK_DECLARE_CLASS(srbnsvrrly, srbrly_ops);
VEK_DECLARE_PRODUCT(srbnsvrrly);

/// Registers the server with the peer under that name. -1 unless the relay is down, or when memory runs out.
int srbnsvrrly_startup(srbnsvrrly* self, const strpair* name);

/// The peer's answers. Both may destroy the relay. -1 for a refusal. An unregistration answered before it
/// was asked for withdraws a server that is not in use.
int srbnsvrrly_recv_rspSrbRegister(srbnsvrrly* self, uint32_t shndl);
int srbnsvrrly_recv_rspSrbUnregister(srbnsvrrly* self);

/// The peer's requests, on behalf of one of its own relays. -1 unless registered.
int srbnsvrrly_recv_reqSrbSinit(srbnsvrrly* self, uint32_t peer_relay);
int srbnsvrrly_recv_reqSrbSterm(srbnsvrrly* self, uint32_t peer_relay);

bool srbnsvrrly_isoperational(const srbnsvrrly* self);
bool srbnsvrrly_isdown(const srbnsvrrly* self);

} // namespace vek
