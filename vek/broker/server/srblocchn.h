// The channel to one process of this machine, and the dispatcher of all that the process sends.
//
// The process waits for a reply to every message, so each gets exactly one, whatever it holds. A request is
// answered before it is acted on: the process has its handle by the time the first installation step comes.
#pragma once

#include <vek/broker/server/srbchn.h>
#include <vek/transport/msgchn.h>

namespace vek {

struct srblocman;

struct srblocchn : srbchn {
    msgchn_owner owner;
    msgchn* transport;
    srblocman* manager;
};

VEK_DECLARE_CLASS(srblocchn, srbchn_ops);
VEK_DECLARE_PRODUCT(srblocchn);

/// Makes the channel the transport's owner, and ready. -1 if either is linked already.
int srblocchn_msgchn_link(srblocchn* self, msgchn* transport);
void srblocchn_msgchn_unlink(srblocchn* self);

} // namespace vek
