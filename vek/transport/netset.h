// The connections of a server or of a connector.
//
// A connection mostly dies inside one of its own callbacks, where it cannot be destroyed. It is retired to
// the dead list instead, which a kernel event empties.
#pragma once

#include <vek/kernel/cbrec.h>
#include <vek/kernel/timer.h>
#include <vek/objects/objctreg.h>

namespace vek {

struct netio;

struct netset : objctman {
    list active;
    list dead;
    cbrec deadlist_event;
    tmr stand_in; ///< empties the dead list instead when the kernel's queue had no room for the event
};

/// 0, or -1 after a message when no product of that name is registered.
int netset_init(netset* self, const char* product);

/// Destroys every connection. The set can be used again.
void netset_clear(netset* self);

/// Moves a connection to the dead list, unless it is there.
void netset_retire(netset* self, netio* connection);

/// Destroys a connection at once, whether active or dead.
void netset_destroy(netset* self, netio* connection);

} // namespace vek
