// Receive handlers: the records by which the owner of a socket hears of its traffic.
//
// Two registries per process lead from a 32-bit value to one handler: pulses by their code, messages by their
// type. Handlers are embedded in their owners and only linked, so registering never allocates. A handler is
// called with its own record, which holds the arguments, and may unregister anything from inside the call.
#pragma once

#include <vek/objects/adapt.h>
#include <vek/objects/list.h>

namespace vek {

template <class Handler>
struct ReceiveHandler : lnode {
    using Function = void (*)(void* context, Handler* handler);

    void* context;
    Function function;
    uint32_t arg1;
    uint32_t arg2;
};

/// The code or type of a handler that is not registered.
inline constexpr int32_t rcvhnd_unregistered = -1;

/// The plain record, which has no registry.
struct rcvhnd : ReceiveHandler<rcvhnd> {};

rcvhnd* rcvhnd_init(rcvhnd* self, void* context, rcvhnd::Function function);
void rcvhnd_term(rcvhnd* self);

struct pulshnd : ReceiveHandler<pulshnd> {
    int32_t code;
};

void pulshnd_init(pulshnd* self, void* context, pulshnd::Function function);

/// 0, or -1 with nothing changed when the code is taken or is -1.
int pulshnd_register(pulshnd* self, int32_t code);

/// Both unregister the handler, if it is registered.
void pulshnd_unregister(pulshnd* self);
void pulshnd_term(pulshnd* self);

/// Calls the handler of that code. 1, or 0 if there is none.
int pulshnd_process(int32_t code, uint32_t arg1, uint32_t arg2);

struct msghnd : ReceiveHandler<msghnd> {
    uint32_t source;
    int32_t type; ///< the default handler finds here the type of the message that it is given
};

/// The handler registered under this type takes the messages that no other does.
inline constexpr int32_t msghnd_default = 0;

void msghnd_init(msghnd* self, void* context, msghnd::Function function);

/// 0, or -1 with nothing changed when the type is taken or is -1.
int msghnd_register(msghnd* self, int32_t type);

/// Both unregister the handler, if it is registered.
void msghnd_unregister(msghnd* self);
void msghnd_term(msghnd* self);

/// Calls the handler of that type, or else the default handler. 1, or 0 if there is neither.
int msghnd_process(uint32_t source, int32_t type, uint32_t arg1, uint32_t arg2);

} // namespace vek
