/*
 * Finds the handler for a pulse or a message in a hash table of 256 linked chains and calls it.
 * The handler's own code or type says which chain holds it, so add() and remove() change key and
 * chain together. Registering under the default type sets `dflthnd` instead of using a chain, and
 * msghnd_process() turns to that handler when the lookup finds nothing.
 */
#include <vek/kernel/rcvhnd.h>

namespace vek {

namespace {

/// Handlers by the value of their member `key`. Those are descriptors and handles, which are dealt out in
/// sequence, so they spread evenly over a fixed number of chains.
template <class Handler, int32_t Handler::*key>
class Registry {
public:
    Handler* find(int32_t value)
    {
        for (lnode* node = chain(value).first; node; node = node->next)
            if (static_cast<Handler*>(node)->*key == value)
                return static_cast<Handler*>(node);
        return nullptr;
    }

    int add(Handler* handler, int32_t value)
    {
        if (value == rcvhnd_unregistered || find(value))
            return -1;
        // The old chain is found through the old key, so this has to come before the key changes.
        remove(handler);
        handler->*key = value;
        list_insert(&chain(value), nullptr, handler);
        return 0;
    }

    void remove(Handler* handler)
    {
        // The key alone does not prove that the handler is linked: the default handler's type is
        // overwritten with that of each message it is given, and another handler may since have
        // taken that type.
        if (find(handler->*key) == handler)
            list_erase(&chain(handler->*key), handler);
        handler->*key = rcvhnd_unregistered;
    }

private:
    static constexpr uint32_t chain_count = 256;

    // The cast keeps the index in range for negative values: -2 becomes 4294967294 and goes to
    // chain 254.
    list& chain(int32_t value) { return chains_[static_cast<uint32_t>(value) % chain_count]; }

    list chains_[chain_count];
};

Registry<pulshnd, &pulshnd::code> pulse_handlers;
Registry<msghnd, &msghnd::type> message_handlers;
msghnd* dflthnd = nullptr;

template <class Handler>
int call(Handler* handler, uint32_t arg1, uint32_t arg2)
{
    if (!handler)
        return 0;
    handler->arg1 = arg1;
    handler->arg2 = arg2;
    // Nothing reads the record after this call, so the function may unregister or even release its
    // own handler.
    handler->function(handler->context, handler);
    return 1;
}

} // namespace

rcvhnd* rcvhnd_init(rcvhnd* self, void* context, rcvhnd::Function function)
{
    *self = {{{}, context, function}};
    return self;
}

void rcvhnd_term(rcvhnd*) {}

void pulshnd_init(pulshnd* self, void* context, pulshnd::Function function)
{
    *self = {{{}, context, function}, rcvhnd_unregistered};
}

int pulshnd_register(pulshnd* self, int32_t code)
{
    return self->function ? pulse_handlers.add(self, code) : -1;
}

void pulshnd_unregister(pulshnd* self)
{
    pulse_handlers.remove(self);
}

void pulshnd_term(pulshnd* self)
{
    pulshnd_unregister(self);
}

int pulshnd_process(int32_t code, uint32_t arg1, uint32_t arg2)
{
    return call(pulse_handlers.find(code), arg1, arg2);
}

void msghnd_init(msghnd* self, void* context, msghnd::Function function)
{
    *self = {{{}, context, function}, 0, rcvhnd_unregistered};
}

int msghnd_register(msghnd* self, int32_t type)
{
    if (!self->function)
        return -1;
    if (type != msghnd_default)
        return message_handlers.add(self, type);
    if (dflthnd)
        return -1;
    message_handlers.remove(self);
    self->type = msghnd_default;
    dflthnd = self;
    return 0;
}

void msghnd_unregister(msghnd* self)
{
    if (self == dflthnd)
        dflthnd = nullptr;
    message_handlers.remove(self);
}

void msghnd_term(msghnd* self)
{
    msghnd_unregister(self);
}

int msghnd_process(uint32_t source, int32_t type, uint32_t arg1, uint32_t arg2)
{
    msghnd* handler = message_handlers.find(type);
    if (!handler)
        handler = dflthnd;
    if (handler) {
        handler->source = source;
        // A handler found by its type gets the same value back, so its chain still fits.
        handler->type = type;
    }
    return call(handler, arg1, arg2);
}

} // namespace vek
