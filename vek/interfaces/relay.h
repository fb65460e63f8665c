// The two steps of every event: first to the clients of this process, then, if need be, to the others.
//
// A remote client cannot call the server's getter, so the event takes the value along: either the relay reads
// it once for everybody, or each client's proxy reads its own. A failure to send is not reported.
#pragma once

#include <vek/broker/client/srbclt.h>
#include <vek/data/image.h>
#include <vek/data/mrcrd.h>
#include <vek/data/types.h>
#include <vek/interfaces/port.h>

/// The types of value that an event can take along, as X(Name, T).
#define VEK_RELAYED_TYPES(X)                                                                                 \
    X(Int8, int8_t)                                                                                          \
    X(Uint8, uint8_t)                                                                                        \
    X(Int16, int16_t)                                                                                        \
    X(Uint16, uint16_t)                                                                                      \
    X(Int32, int32_t)                                                                                        \
    X(Uint32, uint32_t)                                                                                      \
    X(Int64, int64_t)                                                                                        \
    X(Uint64, uint64_t)                                                                                      \
    X(Double, double)                                                                                        \
    X(Bool, Bool)                                                                                            \
    X(Ptr, void*)                                                                                            \
    X(String, str)                                                                                           \
    X(Strpair, strpair)                                                                                      \
    X(Lpnt, lpnt)                                                                                            \
    X(Lrect, lrect)                                                                                          \
    X(Dpnt, dpnt)                                                                                            \
    X(Drect, drect)                                                                                          \
    X(Spair, spair)                                                                                          \
    X(Lpair, lpair)                                                                                          \
    X(Dpair, dpair)                                                                                          \
    X(Mstr, mstr)                                                                                            \
    X(Mstrpair, mstrpair)                                                                                    \
    X(Mrcrd, mrcrd)                                                                                          \
    X(Image, image)

namespace vek {

/// Calls the callback of one local client, or of all (null). 0 if remote clients have yet to be told, and
/// 1 if that was all. A closed server tells nobody.
int iface_cbLocal(const svrp* port, void* server, cltpctxt* client, CallbackSlot callback);

/// Calls the callback of one client's proxy, or of all proxies, which send their own messages.
void iface_cbRemoteData(const svrp* port, void* server, cltpctxt* client, CallbackSlot callback);

/// Sends one message to one remote client, or to all: without data, or with the value that the getter gives.
void iface_cbRemoteVoid(const svrp* port, void* server, cltpctxt* client, uint16_t mcode);

template <class T>
void iface_cbRemote(const svrp* port, void* server, cltpctxt* client, uint16_t mcode,
                    GetterOp<Stored<T>> getter)
{
    Owned<Stored<T>> value{};
    getter(server, client, &value);
    const msgitem item = item_as<T>(&value);
    srbclt_send_reqSrbSwrite(&g_srbclt, svrp_context(port, server), client, mcode, &item, 1);
}

#define VEK_DECLARE_RELAY(Name, T)                                                                           \
    void iface_cbRemote##Name(const svrp* port, void* server, cltpctxt* client, uint16_t mcode,              \
                              GetterOp<Stored<T>> getter);
// Declares iface_cbRemoteInt8, iface_cbRemoteUint8, iface_cbRemoteInt16, iface_cbRemoteUint16,
// iface_cbRemoteInt32, iface_cbRemoteUint32, iface_cbRemoteInt64, iface_cbRemoteUint64, iface_cbRemoteDouble,
// iface_cbRemoteBool, iface_cbRemotePtr, iface_cbRemoteString, iface_cbRemoteStrpair, iface_cbRemoteLpnt,
// iface_cbRemoteLrect, iface_cbRemoteDpnt, iface_cbRemoteDrect, iface_cbRemoteSpair, iface_cbRemoteLpair,
// iface_cbRemoteDpair, iface_cbRemoteMstr, iface_cbRemoteMstrpair, iface_cbRemoteMrcrd, iface_cbRemoteImage.
VEK_RELAYED_TYPES(VEK_DECLARE_RELAY)
#undef VEK_DECLARE_RELAY

} // namespace vek
