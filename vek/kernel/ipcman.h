// The inter-process manager: how the processes of one machine find and reach each other by name.
//
// A named process answers on its name endpoint with the port of a loopback listener. Whoever connects there
// sends requests and waits for each reply (ipcsnd.h, ipcrcv.h). The serving side never speaks unasked, so to
// say that something is waiting it sends a pulse, a small datagram, to the other's pulse port.
#pragma once

#include <vek/objects/str.h>

namespace vek {

/// Where and how to pulse a process.
struct [[gnu::packed]] sigpulse {
    uint16_t port; ///< in network byte order
    uint32_t id;   ///< the code of the pulse handler
    uint16_t arg;  ///< what the handler finds in `arg2`
};

/// Starts the manager. A process with an empty name can reach others but cannot be reached. 0, or -1 with
/// nothing left behind, also when the name is taken or too long.
int ipcman_init(const char* name);

/// Closes every socket of the manager, and tells no handler about it.
void ipcman_term();

const str* ipcman_getname();

/// Fills in the pulse that reaches this process's handler `id`. 0 or -1.
int ipcman_make_sigpulse(sigpulse* pulse, uint32_t id, uint16_t arg);

/// Sends a pulse. The number of bytes sent, or -1.
int ipcman_trigger_sigpulse(const sigpulse* pulse);

/// Pulses are received in batches, and this numbers the one being delivered; 0 outside. All pulses of a batch
/// were sent before the first was delivered, so a handler that does all waiting work at once may skip the
/// others.
uint64_t ipcman_pulse_batch();

} // namespace vek
