// Multi-connection client ports: any number of named channels, each with a client context of its own.
//
// Channels are reserved first and taken into use later, so that a change of configuration can fail while it
// is being tested but never while it is being committed.
//
//     constexpr mcltpspec levels = mcltpspec_for(VEK_OFFSETOF(desk, levels), class_ianaoutChn, "ianaoutChn");
#pragma once

#include <vek/broker/client/cltp.h>
#include <vek/objects/objctreg.h>

namespace vek {

/// The base of every interface's channel class, which adds the client context.
struct cltpchn : objct {
    void* owner; ///< the client object, while the channel is in use
};

VEK_DECLARE_ABSTRACT_CLASS(cltpchn);

struct mcltpspec : cltpspec {
    const objctspec* channel_class; ///< what the product's class must be or derive from
    const char* product;            ///< the name of the handler that makes the channels, keyed by a str
};

extern const lightspec class_mcltpspec;
extern const cltpspec_ops vspec_mcltpspec;

/// The spec of a port whose mspecctxt lies at that offset in the client object.
constexpr mcltpspec mcltpspec_for(uint32_t offset, const objctspec& channel_class, const char* product)
{
    return {{{&vspec_mcltpspec}, offset}, &channel_class, product};
}

/// The channels of one port of one client.
struct mspecctxt {
    const cltp* port;
    objctreg channels; ///< those in use
    list pool;         ///< those in reserve
};

// For applications that manage channels themselves. These work like the spec's operations of the same names,
// but leave it to the caller to set a channel's owner and to initialise and release its client context.

void mspecctxt_init(mspecctxt* self, const objcthnd* handler, const cltp* port);

/// Detaches the channels in use, and destroys all.
void mspecctxt_term(mspecctxt* self);

void* mspecctxt_channel_create(mspecctxt* self, const str* key);
void mspecctxt_channel_destroy(mspecctxt* self, void* channel);
void* mspecctxt_channel_find(mspecctxt* self, const str* key);
bool mspecctxt_channel_first(mspecctxt* self, void** channel);
bool mspecctxt_channel_next(mspecctxt* self, void** channel);
int mspecctxt_channel_alloc(mspecctxt* self, uint32_t n);
void mspecctxt_channel_free(mspecctxt* self);

} // namespace vek
