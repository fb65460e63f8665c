// System modules: the process-wide objects, listed in a table, that start in order and stop in reverse.
#pragma once

#include <vek/objects/class.h>

namespace vek {

struct sysmodule {
    const char* name; ///< for messages
    const objctspec* spec;
    void* storage;
    const void* argument; ///< for the constructors
};

/// Constructs the module and calls its `oninit`. 0, or -1 after a message.
int sysmodule_startup(const sysmodule* self);

/// Calls the module's `onterm` and destructs it.
void sysmodule_shutdown(const sysmodule* self);

/// Starts the modules in order. Gives `end`, or the entry that failed; those before it stay started.
/// This and system_term() print the allocation traces, if there are any, at first and after each module.
const sysmodule* system_init(const sysmodule* begin, const sysmodule* end);

/// Stops the modules, last first.
void system_term(const sysmodule* begin, const sysmodule* end);

} // namespace vek
