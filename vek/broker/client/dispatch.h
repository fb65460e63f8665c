// The broker client's dispatcher: what a process does with each message from its broker.
//
// Messages name contexts by id, and one may still be under way when its context detaches, unregisters or
// dies. Such a message is dropped; but where the broker waits for an answer in order to take something down
// or to give an installation up, it gets one.
#pragma once

namespace vek {

struct srbclt;

/// Reads and handles the message that the client is receiving. Unknown and truncated ones are ignored.
void srbclt_rcv_event(srbclt* self);

} // namespace vek
