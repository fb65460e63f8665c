// The name endpoint, at which a process tells whoever connects the port of its listener.
//
// It is the abstract local socket "vek/<name>". Such a name is unique on the machine and goes with its
// process, however that ends, so there is nothing to lock and nothing to clean up.
#pragma once

#include <vek/os/socket.h>

namespace vek {

/// The longest name that fits, in bytes.
inline constexpr size_t endpoint_longest_name = 103;

/// A non-blocking listener under that name, or `no_socket` if the name is taken or too long.
Socket endpoint_open(const char* name);

/// Answers the next waiting connection with the port, and closes it.
void endpoint_answer(Socket endpoint, uint16_t port);

/// Asks the process of that name for its port, and waits for the answer. 0 if there is no such process.
uint16_t endpoint_lookup(const char* name);

} // namespace vek
