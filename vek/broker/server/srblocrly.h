// The relay to the clients of one process. It keeps a server proxy installed there while it has clients.
//
//     Idle -> Installing -> Initialising -> Operational -> Terminating -> Uninstalling -> released
//               Sinstall       Sinit         (Soperate)       Sterm        Suninstall       or Idle again
//
// Each state but two awaits the answer to the request below it. A relay that is no longer wanted still awaits
// that answer while its sender lives, since only the answer tells what there is to take down. A client that
// joins during the way down waits for its end, and the way up begins again.
#pragma once

#include <vek/broker/server/srbrly.h>

namespace vek {

struct srblocman;

struct srblocrly : srbrly {
    enum class State : uint16_t { Idle, Installing, Initialising, Operational, Terminating, Uninstalling };

    srblocman* manager;
    State state;
};

VEK_DECLARE_CLASS(srblocrly, srbrly_ops);
VEK_DECLARE_PRODUCT(srblocrly);

/// Begins the installation if the relay is idle. 0, or -1 with nothing changed.
int srblocrly_startup(srblocrly* self, const strpair* name);

/// The answers of the clients' process. Both may destroy the relay. -1 if no proxy was made.
int srblocrly_recv_rspSrbSinstall(srblocrly* self, uint32_t sctxt);
void srblocrly_recv_rspSrbSuninstall(srblocrly* self);

bool srblocrly_isdown(const srblocrly* self);

} // namespace vek
