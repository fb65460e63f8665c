/*
 * Implements client port operations for ports with many keyed channels. An mspecctxt inside the
 * client object holds two lists: channels in use, found by key, and a pool of spare ones.
 * Allocation fills the pool, creation moves a channel from it into use, destruction moves it back,
 * and freeing empties the pool. The spec operations find that context from the client's address
 * and add what the mspecctxt functions leave out: the channel's client context and its owner.
 */
#include <vek/broker/client/mcltpspec.h>

namespace vek {

namespace {

cltpchn* cltpchn_construct(cltpchn* self)
{
    self->owner = nullptr;
    return self;
}

// The context lies inside the client: with offset 64, a client at 0x1000 has its channels at
// 0x1040.
mspecctxt* channels_of(const cltpspec* spec, void* client)
{
    return at_offset<mspecctxt>(client, spec->offset);
}

int __mcltpspec_ctxt_init(const mcltpspec* self, const cltp* port, void* client)
{
    // The product is looked up by name at run time. The class test is what allows its objects to
    // be cast to cltpchn later; if it fails, the context is left uninitialised.
    const objcthnd* handler = objcthnd_find(self->product);
    if (!handler || !is_class(self->channel_class, handler->spec))
        return -1;
    mspecctxt_init(channels_of(self, client), handler, port);
    return 0;
}

void* __mcltpspec_channel_create(const cltpspec* self, const cltp* port, void* client, const str* key)
{
    // Null if the pool is empty or the key is null or taken; nothing has changed then.
    auto* channel = static_cast<cltpchn*>(mspecctxt_channel_create(channels_of(self, client), key));
    if (channel) {
        ops(port).chnctxt_init(port, cltp_context(port, channel));
        channel->owner = client;
    }
    return channel;
}

void __mcltpspec_channel_destroy(const cltpspec* self, const cltp* port, void* client, cltpchn* channel)
{
    // Undoes the creation in reverse. The channel can still be written to after it is retired
    // because it goes back to the pool instead of being freed.
    ops(port).chnctxt_term(port, cltp_context(port, channel));
    mspecctxt_channel_destroy(channels_of(self, client), channel);
    channel->owner = nullptr;
}

void __mcltpspec_ctxt_term(const cltpspec* self, const cltp* port, void* client)
{
    mspecctxt* context = channels_of(self, client);
    // Each pass takes the current channel out of the list being walked, so the iteration has to
    // allow for that. Detaching comes before the client context is terminated. Afterwards no
    // channel is in use, and mspecctxt_term has just the pool left to destroy.
    for (cltpchn* channel : elements<cltpchn>(context->channels.objects)) {
        cltp_detach(port, channel);
        __mcltpspec_channel_destroy(self, port, client, channel);
    }
    mspecctxt_term(context);
}

int __mcltpspec_channel_getkey(const cltpspec* self, void* client, void* channel, str* key)
{
    const objcthnd* handler = channels_of(self, client)->channels.handler;
    ops(handler).getkey(handler, channel, key);
    return 0;
}

// Counts channels in use; those in the pool are left out.
uint32_t __mcltpspec_channel_size(const cltpspec* self, void* client)
{
    return channels_of(self, client)->channels.objects.count;
}

void* __mcltpspec_getclt(cltpchn* channel)
{
    return channel->owner;
}

/// A spec operation that is no more than the context's own.
template <auto operation>
constexpr auto on_channels = [](const cltpspec* self, void* client, auto... arguments) {
    // The client pointer is replaced by its channel context, and the other arguments are passed on
    // as they are.
    return operation(channels_of(self, client), arguments...);
};

constexpr cltpspec_ops multi_connection{
    .ctxt_init = adapt<__mcltpspec_ctxt_init>,
    .ctxt_term = __mcltpspec_ctxt_term,
    .channel_create = __mcltpspec_channel_create,
    .channel_destroy = adapt<__mcltpspec_channel_destroy>,
    .channel_find = on_channels<mspecctxt_channel_find>,
    .channel_getkey = __mcltpspec_channel_getkey,
    .channel_size = __mcltpspec_channel_size,
    .channel_first = on_channels<mspecctxt_channel_first>,
    .channel_next = on_channels<mspecctxt_channel_next>,
    .channel_alloc = on_channels<mspecctxt_channel_alloc>,
    .channel_free = on_channels<mspecctxt_channel_free>,
    .getclt = adapt<__mcltpspec_getclt>,
};

} // namespace

VEK_ABSTRACT_CLASS(cltpchn, objct, .construct = adapt<cltpchn_construct>);

constinit const lightspec class_mcltpspec{"mcltpspec", &vspec_mcltpspec, &class_cltpspec};
constinit const cltpspec_ops vspec_mcltpspec = extend(optable{&class_mcltpspec}, multi_connection);

void mspecctxt_init(mspecctxt* self, const objcthnd* handler, const cltp* port)
{
    self->port = port;
    objctreg_init(&self->channels, handler);
    list_init(&self->pool);
}

void mspecctxt_term(mspecctxt* self)
{
    // Destroying a channel merely moves it to the pool, so the pool has to be freed after this
    // loop for the objects to go.
    for (void* channel : elements(self->channels.objects)) {
        cltp_detach(self->port, channel);
        mspecctxt_channel_destroy(self, channel);
    }
    mspecctxt_channel_free(self);
    objctreg_term(&self->channels);
    list_term(&self->pool);
}

void* mspecctxt_channel_create(mspecctxt* self, const str* key)
{
    // All three refusals are decided before anything moves. A second channel with the same key
    // would make lookups by key ambiguous.
    void* channel = element_of(self->pool.first);
    if (!key || !channel || mspecctxt_channel_find(self, key))
        return nullptr;
    objctreg_adopt_objct(&self->channels, &self->pool, channel, key);
    return channel;
}

void mspecctxt_channel_destroy(mspecctxt* self, void* channel)
{
    // The object keeps its memory and can be taken into use again under another key.
    objctreg_retire_objct(&self->channels, channel, &self->pool);
}

void* mspecctxt_channel_find(mspecctxt* self, const str* key)
{
    return objctreg_find_objct(&self->channels, key);
}

bool mspecctxt_channel_first(mspecctxt* self, void** channel)
{
    *channel = objctreg_first_n(&self->channels);
    return *channel;
}

// `*channel` is both input and output: it must hold a channel in use on entry, and is null after
// the last one.
bool mspecctxt_channel_next(mspecctxt* self, void** channel)
{
    *channel = objctreg_next_n(&self->channels, *channel);
    return *channel;
}

// Adds to what the pool already holds. After a failure the channels made so far remain: if the
// third of 3 fails, two stay in reserve until they are used or freed. Keys are left empty because
// creation assigns them.
int mspecctxt_channel_alloc(mspecctxt* self, uint32_t n)
{
    const objcthnd* handler = self->channels.handler;
    const Str no_key;
    for (uint32_t made = 0; made < n; ++made) {
        void* channel = ops(handler).create_obj(handler, &no_key);
        if (!channel)
            return -1;
        list_insert(&self->pool, nullptr, node_of(channel));
    }
    return 0;
}

void mspecctxt_channel_free(mspecctxt* self)
{
    const objcthnd* handler = self->channels.handler;
    for (void* channel : elements(self->pool)) {
        // The list node belongs to the channel, so it is unlinked before the object is destroyed.
        // Channels in use are not touched.
        list_erase(&self->pool, node_of(channel));
        ops(handler).destroy_obj(handler, channel);
    }
}

} // namespace vek
