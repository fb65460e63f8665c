// How a broker's objects are tied together. Each line is one association, named from both of its sides.
//
//                 .------------- srbcnct -------------.
//              srbcrep --------- srbrly ----------- srbsrep
//                 '-- srbchn ----'    '---- srbchn ---'
//               (the clients' end)      (the server's end)
//
// No link owns anything, and an object that is destroyed leaves all of its own. "Is the server still there?"
// is therefore always a question to a link, never to a flag that could have gone stale.
#pragma once

#include <vek/broker/server/srbchn.h>
#include <vek/broker/server/srbcnct.h>
#include <vek/broker/server/srbcrep.h>
#include <vek/broker/server/srbrly.h>
#include <vek/broker/server/srbsrep.h>

/// Defines the two functions that give the descriptor of an association, one from each side. Like
/// the steps below they are inline for speed, and `used` so that the library has them as symbols all the
/// same.
#define VEK_SRB_LINK(First, first_member, first_name, Second, second_member, second_name)                    \
    [[gnu::used]] inline const auto* First##_assocSrb##second_name()                                         \
    {                                                                                                        \
        static constexpr auto link = VEK_ASSOC(First, first_member, Second, second_member);                  \
        return &link;                                                                                        \
    }                                                                                                        \
    [[gnu::used]] inline const auto* Second##_assocSrb##first_name()                                         \
    {                                                                                                        \
        static constexpr auto link = VEK_ASSOC(Second, second_member, First, first_member);                  \
        return &link;                                                                                        \
    }                                                                                                        \
    static_assert(true)

namespace vek {

// These declare srbcnct_assocSrbCrep, srbcrep_assocSrbCnct, srbcnct_assocSrbSrep, srbsrep_assocSrbCnct,
// srbchn_assocSrbCrep, srbcrep_assocSrbChn, srbchn_assocSrbSrep, srbsrep_assocSrbChn, srbchn_assocSrbCrly,
// srbrly_assocSrbCchn, srbchn_assocSrbSrly, srbrly_assocSrbSchn, srbsrep_assocSrbRly, srbrly_assocSrbSrep,
// srbrly_assocSrbCrep, srbcrep_assocSrbRly.
VEK_SRB_LINK(srbcnct, clients, Cnct, srbcrep, point, Crep);
VEK_SRB_LINK(srbcnct, server, Cnct, srbsrep, point, Srep);
VEK_SRB_LINK(srbchn, clients, Chn, srbcrep, channel, Crep);
VEK_SRB_LINK(srbchn, servers, Chn, srbsrep, channel, Srep);
VEK_SRB_LINK(srbchn, client_relays, Cchn, srbrly, client_channel, Crly);
VEK_SRB_LINK(srbchn, server_relays, Schn, srbrly, server_channel, Srly);
VEK_SRB_LINK(srbsrep, relays, Srep, srbrly, server, Rly);
VEK_SRB_LINK(srbrly, clients, Rly, srbcrep, relay, Crep);

// The steps along the links. Each gives null where there is none.

// clang-format off
[[gnu::used]] inline srbsrep* srbcnct_getsrep(const srbcnct* self) { return srbcnct_assocSrbSrep()->partner(self); }
[[gnu::used]] inline srbcnct* srbsrep_getcnct(const srbsrep* self) { return srbsrep_assocSrbCnct()->partner(self); }
[[gnu::used]] inline srbchn* srbsrep_getchn(const srbsrep* self) { return srbsrep_assocSrbChn()->partner(self); }
[[gnu::used]] inline srbsrep* srbrly_getsrep(const srbrly* self) { return srbrly_assocSrbSrep()->partner(self); }
[[gnu::used]] inline srbchn* srbrly_getcchn(const srbrly* self) { return srbrly_assocSrbCchn()->partner(self); }
[[gnu::used]] inline srbchn* srbrly_getschn(const srbrly* self) { return srbrly_assocSrbSchn()->partner(self); }
[[gnu::used]] inline srbcnct* srbcrep_getcnct(const srbcrep* self) { return srbcrep_assocSrbCnct()->partner(self); }
[[gnu::used]] inline srbchn* srbcrep_getchn(const srbcrep* self) { return srbcrep_assocSrbChn()->partner(self); }
[[gnu::used]] inline srbrly* srbcrep_getrly(const srbcrep* self) { return srbcrep_assocSrbRly()->partner(self); }
// clang-format on

/// The server of the client's relay: the one that it is, or is being, connected to.
inline srbsrep* srbcrep_getsrep(const srbcrep* self)
{
    const srbrly* relay = srbcrep_getrly(self);
    return relay ? srbrly_getsrep(relay) : nullptr;
}

} // namespace vek
