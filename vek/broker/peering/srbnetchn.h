// What the two kinds of channel to a peer have in common: reading and writing messages as frames.
//
// A frame holds one message. It is dropped unless its code is one that the channel accepts and its length
// covers the descriptor and the data. That length is itself a claim, so data is held only as it arrives.
#pragma once

#include <vek/broker/server/srbchn.h>
#include <vek/transport/netio.h>

namespace vek {

struct srbnetchn;

struct srbnetchn_ops : srbchn_ops {
    bool (*accepts)(uint16_t code);
    /// Handles `received`, which is complete.
    void (*receive)(srbnetchn* self);
    /// `current` has left. Must call srbchn_written().
    void (*written)(srbnetchn* self);
};

struct srbnetchn : srbchn {
    using Ops = srbnetchn_ops;
    enum class Reading : uint16_t { Nothing, Head, Descriptor, Data };

    netio_user user;
    netio* connection;
    srbman* manager;
    Reading reading;
};

VEK_DECLARE_ABSTRACT_CLASS(srbnetchn);

/// Makes the channel the connection's user, and ready. -1 if either is linked already.
int srbnetchn_link(srbnetchn* self, netio* connection);
void srbnetchn_unlink(srbnetchn* self);

/// Unlinks and destroys the connection's channel, if it has one.
void srbnetchn_end(objctreg* channels, const netio* connection);

bool srbnetchn_islocal();
srbman* srbnetchn_getroot(const srbnetchn* self);
int srbnetchn_transmit(srbnetchn* self, const srbmsgcont* message);

/// The operation table of a subclass, given its own three operations.
constexpr srbnetchn_ops srbnetchn_table(const lightspec& spec, const srbnetchn_ops& own)
{
    const srbchn_ops channel{objct_table(spec, __objct_oninit, adapt<__srbchn_onterm>),
                             adapt<srbnetchn_islocal>, adapt<srbnetchn_getroot>, adapt<srbnetchn_transmit>};
    return extend(channel, own);
}

} // namespace vek
